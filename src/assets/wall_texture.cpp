/*
 * Looks up wall texture t in the scenario's wall-texture list, loads its packed resource and
 * unpacks it into a new texel block. When the list entry carries the remap flag and a table is
 * given, each texel's colour is also remapped.
 */
#include "assets/wall_texture.h"

#include "assets/game_tables.h"
#include "resources/game_data.h"
#include "resources/packed.h"
#include "state/level_view.h"

static_assert(UNPACKED_WALL_TEXTURE_SIZE == WALL_TEXTURE_BYTES, "a packed texture unpacks to one texture slot");

uint8_t *wall_texture_unpack(int t, const uint8_t *remap)
{
    // The list holds wall_texture_count entries and t reads entry t + 1, so t must stay below
    // count - 1; a count of 5 allows t from 0 to 3.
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
    // Each texel byte is used as an index into the remap table, which is why the table must hold
    // 256 bytes.
    if ((entry & TEXTURE_ENTRY_REMAP) && remap) {
        for (uint32_t i = 0; i < UNPACKED_WALL_TEXTURE_SIZE; i++) {
            texels[i] = remap[texels[i]];
        }
    }
    // The packed resource is released as soon as it has been unpacked; only the unpacked texels
    // are returned.
    game_data_release(id);
    return texels;
}
