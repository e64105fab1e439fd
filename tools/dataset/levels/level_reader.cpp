/*
 * Unpacks a level map resource into a ReadLevel. The tile bytes and area numbers sit at fixed
 * offsets, and a little-endian header places the object and partition-record lists. Wall tiles set
 * a texture table first; pushwall objects then fill only the gaps, so a wall keeps its own
 * texture.
 */
#include "dataset/levels/level_reader.h"

#include "base/byte_order.h"

#include <cstring>

static void build_wall_rows(ReadLevel &level)
{
    // 0xFF marks a tile with no texture.
    std::memset(level.wall_rows, 0xFF, sizeof level.wall_rows);
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const uint8_t b = level.tile(x, y);
            if (tile_is_wall(b)) {
                // Wall byte 0x83 gives pair 2, textures 4 and 5; rows 64 + x hold the second
                // texture by column.
                const int pair = (b & 0x3F) - 1;
                level.wall_rows[y][x] = (uint8_t)(2 * pair);
                level.wall_rows[64 + x][y] = (uint8_t)(2 * pair + 1);
            }
        }
    }
}

/* A pushwall paints its texture on its own tile and the tiles up to two
 * steps along its row and column that have none, in object order. */
static void paint_pushwall(ReadLevel &level, const MapObjectRecord &object)
{
    static const int STEPS[9][2] = {{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}, {0, 1}, {0, 2}, {0, -1}, {0, -2}};
    for (const auto &step : STEPS) {
        const int x = object.x + step[0], y = object.y + step[1];
        // Both halves are always written together, so checking one is enough; tiles with a texture
        // keep it.
        if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE || level.wall_rows[64 + x][y] != 0xFF) {
            continue;
        }
        level.wall_rows[y][x] = (uint8_t)(2 * object.pair - 2);
        level.wall_rows[64 + x][y] = (uint8_t)(2 * object.pair - 1);
    }
}

bool read_level_map(const Bytes &map, ReadLevel &level, std::string &error)
{
    level.objects.clear();
    level.bsp.clear();
    level.objects_complete = false;
    if (map.size() < MAP_MIN_LENGTH) {
        error = "shorter than " + std::to_string(MAP_MIN_LENGTH) + " bytes";
        return false;
    }
    std::memcpy(level.tiles, map.data(), MAP_TILE_BYTES);
    std::memcpy(level.area_numbers, map.data() + MAP_AREA_NUMBERS_AT, AREA_COUNT);
    const uint8_t *header = map.data() + MAP_HEADER_AT;
    const size_t object_count = read_le16(header), object_offset = read_le16(header + 2);
    const size_t bsp_count = read_le16(header + 4), bsp_offset = read_le16(header + 6);
    // The counts and offsets are 16-bit, so these sums cannot overflow. The object bound assumes 3
    // bytes each, and the 4-byte pushwall records are checked one by one below.
    if (map.size() < object_count * 3 + object_offset || map.size() < bsp_offset + 6 * bsp_count) {
        error = "objects or partition records lie outside the resource";
        return false;
    }
    build_wall_rows(level);

    size_t at = object_offset;
    // A record cut off at the end marks the list incomplete rather than failing the read.
    level.objects_complete = true;
    for (size_t i = 0; i < object_count; i++) {
        if (at + 3 > map.size() || (map[at + 2] == OBJECT_PUSHWALL && at + 4 > map.size())) {
            level.objects_complete = false;
            break;
        }
        MapObjectRecord object{map[at], map[at + 1], map[at + 2], 0};
        at += 3;
        if (object.type == OBJECT_PUSHWALL) {
            object.pair = map[at++];
            paint_pushwall(level, object);
        }
        level.objects.push_back(object);
    }
    for (size_t i = 0; i < bsp_count; i++) {
        const uint8_t *r = map.data() + bsp_offset + 6 * i;
        level.bsp.push_back(BspRecord{r[0], r[1], r[2], r[3], r[4], r[5]});
    }
    return true;
}
