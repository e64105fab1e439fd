/*
 * Loads the current screen mode's status picture set and indexes it. status_pictures_index checks
 * every picture against the block and records its address. status_pictures_load keeps the block
 * only after every picture passes.
 */
#include "assets/status_pictures.h"

#include "base/byte_order.h"
#include "resources/game_data.h"

#include <SDL3/SDL.h>

StatusPictures status_pictures;

bool status_pictures_index(const uint8_t *block, uint32_t length, int count, const uint8_t **pictures)
{
    // Sizes are 64-bit, so offset + 8 + 2 * area cannot wrap.
    const uint64_t size = length;
    if (!block || size < 4ull * (uint64_t)count) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        const uint64_t offset = read_be32(block + 4 * i);
        const bool weapon = i >= STATUS_WEAPON_FIRST && i <= STATUS_WEAPON_LAST;
        if (offset + 4 > size || (weapon && offset + 8 > size)) {
            return false;
        }
        const uint8_t *picture = block + offset + (weapon ? 4 : 0);
        const uint64_t area = (uint64_t)read_be16(picture) * read_be16(picture + 2);
        // A weapon picture has 4 offset bytes and a 4-byte size, then width x height pixels and as
        // many mask bytes: at offset 100, a 10 x 20 picture needs 508 bytes.
        const uint64_t needed = weapon ? offset + 8 + 2 * area : offset + 4 + area;
        if (needed > size) {
            return false;
        }
        pictures[i] = block + offset;
    }
    return true;
}

void status_pictures_release()
{
    SDL_free(status_pictures.block);
    status_pictures = {};
}

bool status_pictures_load(const ScreenMode &mode)
{
    // The old set is released first, so a failed load leaves no set held.
    status_pictures_release();
    uint32_t length = 0;
    uint8_t *block = game_data_load_unpacked(mode.picture_set_id, &length);
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    if (!status_pictures_index(block, length, mode.picture_count, pictures)) {
        SDL_free(block);
        return false;
    }
    status_pictures.block = block;
    SDL_memcpy(status_pictures.pictures, pictures, sizeof pictures);
    return true;
}
