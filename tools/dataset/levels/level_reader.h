/* Reading a level map resource back the way the game's loader does: the
 * tile bytes, the area table, the map objects, the partition-tree records
 * and the wall-texture rows the loader derives from tiles and pushwalls.
 * The compiler checks its own output with it, and the tests check every
 * shipped level with it. */
#pragma once

#include "dataset/levels/level_format.h"
#include "writer/byte_writer.h"

#include <string>
#include <vector>

struct MapObjectRecord {
    uint8_t x, y, type;
    uint8_t pair;  /* pushwalls: the 1-based wall pair; else 0 */
};

struct ReadLevel {
    uint8_t tiles[MAP_TILE_BYTES];
    uint8_t area_numbers[AREA_COUNT];
    std::vector<MapObjectRecord> objects;
    std::vector<BspRecord> bsp;
    /* Rows 0..63 by tile row (indexed by column), 64..127 by tile column
     * (indexed by row); 0xFF where no wall is. */
    uint8_t wall_rows[128][MAP_SIZE];
    /* Every object record was whole and lay inside the resource. */
    bool objects_complete;

    uint8_t tile(int x, int y) const { return tiles[y * MAP_SIZE + x]; }
};

/* False with `error` set when the resource breaks the loader's length
 * rules (minimum length, object and record bounds). */
bool read_level_map(const Bytes &map, ReadLevel &level, std::string &error);
