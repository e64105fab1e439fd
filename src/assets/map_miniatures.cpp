/*
 * Builds the automap's miniature block, which the caller owns. Each wall-texture slot gets a 16 x
 * 16 sample of its texture, or zeros when the slot is empty. The extra miniatures from game data
 * follow. A full extra resource is copied as it is. One holding at least one miniature, but not
 * all of them, has its first miniature repeated into every extra slot. Anything shorter leaves the
 * extra slots zeroed.
 */
#include "assets/level_map.h"
#include "base/fatal.h"
#include "resources/game_data.h"
#include "state/level_view.h"

#include <SDL3/SDL.h>

constexpr int MINIATURE_SIDE = 16;
/* Every eighth texel of a 128-texel side. */
constexpr int MINIATURE_STEP = WALL_TEXTURE_SIZE / MINIATURE_SIDE;
// 1280 / 256 = 5 extra miniatures.
constexpr int MINIATURE_COPIES = MINIATURE_EXTRA_BYTES / MINIATURE_BYTES;

uint8_t *build_map_miniatures()
{
    uint8_t *block = (uint8_t *)alloc_or_die(MINIATURES_SIZE);
    // Zeroed so that empty texture slots and missing extras come out as colour 0.
    SDL_memset(block, 0, MINIATURES_SIZE);
    for (int t = 0; t < WALL_TEXTURE_COUNT; t++) {
        const uint8_t *texture = level_view.wall_textures[t];
        if (!texture) {
            continue;
        }
        // Slot t starts at t * 256; texture 3's miniature begins at byte 768.
        uint8_t *miniature = block + t * MINIATURE_BYTES;
        for (int j = 0; j < MINIATURE_SIDE; j++) {
            // Row j and column k of the miniature sample texel row j * 8 of column k * 8. For j =
            // 1 and k = 2, that is texture byte 2 * 8 * 128 + 8 = 2056.
            for (int k = 0; k < MINIATURE_SIDE; k++) {
                /* Textures are stored column by column. */
                miniature[j * MINIATURE_SIDE + k] = texture[k * MINIATURE_STEP * WALL_TEXTURE_SIZE + j * MINIATURE_STEP];
            }
        }
    }
    const ResourceEntry *extra = game_data_load(MINIATURES_ID);
    if (!extra) {
        return block;
    }
    uint8_t *out = block + WALL_TEXTURE_COUNT * MINIATURE_BYTES;
    if (extra->length >= MINIATURE_EXTRA_BYTES) {
        SDL_memcpy(out, extra->data, MINIATURE_EXTRA_BYTES);
    } else if (extra->length >= MINIATURE_BYTES) {
        for (int i = 0; i < MINIATURE_COPIES; i++) {
            SDL_memcpy(out + i * MINIATURE_BYTES, extra->data, MINIATURE_BYTES);
        }
    }
    // Released only on this path, since the block was loaded.
    game_data_release(MINIATURES_ID);
    return block;
}
