/*
 * Gives a writable reference to a map byte, row-major by MAP_SIZE, or a zeroed scratch byte.
 */
#include "world/object_layer.h"

#include "assets/level_map.h"
#include "state/world.h"

uint8_t &object_at(int column, int row)
{
    static uint8_t scratch;
    if (!level_map.map) {
        scratch = 0;
        return scratch;
    }
    return level_map.map[row * MAP_SIZE + column];
}
