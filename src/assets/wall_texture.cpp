#include "assets/wall_texture.h"

#include "assets/game_tables.h"
#include "assets/packed.h"
#include "resources/game_data.h"

uint8_t *wall_texture_unpack(int t, const uint8_t *remap)
{
    if (t < 0 || (uint32_t)t + 1 >= game_tables.wall_texture_count) {
        return nullptr;
    }
    const uint16_t entry = game_tables.wall_texture_list[t + 1];
    const uint16_t id = entry & TEXTURE_ENTRY_ID_MASK;
    if (id == 0) {
        return nullptr;
    }
    const ResourceEntry *packed = game_data_load(id);
    if (!packed) {
        return nullptr;
    }
    uint8_t *texels = unpack_wall_texture(packed->data, packed->length);
    if ((entry & TEXTURE_ENTRY_REMAP) && remap) {
        for (uint32_t i = 0; i < WALL_TEXTURE_SIZE; i++) {
            texels[i] = remap[texels[i]];
        }
    }
    game_data_release(id);
    return texels;
}
