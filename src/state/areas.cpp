#include "state/world.h"

#include <cstring>

/* Depth first, as the order in which areas wake is observable. Each call
 * wakes one more area before it recurses, so the depth is at most
 * AREA_COUNT. */
static void flood_area(uint8_t area, int pair_count)
{
    world.area_awake[area] = 1;
    for (int i = 0; i < pair_count; i++) {
        const AreaPair pair = world.connections[i];
        uint8_t other;
        if (pair.a == area) {
            other = pair.b;
        } else if (pair.b == area) {
            other = pair.a;
        } else {
            continue;
        }
        other &= AREA_COUNT - 1;
        if (!world.area_awake[other]) {
            flood_area(other, pair_count);
        }
    }
}

void mark_awake_areas()
{
    std::memset(world.area_awake, 0, sizeof world.area_awake);
    const int pair_count = world.connection_count < MAX_CONNECTIONS ? world.connection_count : MAX_CONNECTIONS;
    flood_area(area_number(world.actors[0].area), pair_count);
}

uint8_t area_number(uint16_t area_code)
{
    /* The table comes from the map or a saved game: keep it inside the
     * flags. */
    return (uint8_t)(world.area_numbers[area_code & TILE_AREA_MASK] & (AREA_COUNT - 1));
}

bool area_is_awake(uint16_t area_code)
{
    return world.area_awake[area_number(area_code)] != 0;
}
