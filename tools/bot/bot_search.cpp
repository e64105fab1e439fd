#include "bot/bot_shared.h"

bool bot_tile_open(int column, int row)
{
    return bot_on_map(column, row) && !(tile_at(column, row) & TILE_SOLID);
}

/* A door the player can pass: open, or one it may open. */
static bool door_passable(uint16_t tile)
{
    const Door &door = world.doors[tile & TILE_AREA_MASK];
    const uint16_t lock = door.kind >> 1;
    return !(tile & TILE_SOLID) || (lock != 1 && lock != 2) || (game_state.keys & lock);
}

/* Whether the search may step from a tile into (column, row) moving
 * along direction d. */
static bool can_enter(int column, int row, int d)
{
    if (!bot_on_map(column, row)) {
        return false;
    }
    const uint16_t tile = tile_at(column, row);
    if (tile & TILE_DOOR) {
        return door_passable(tile);
    }
    if (tile & TILE_PUSHWALL) {
        /* Pushed from this side it slides two tiles on, which must be
         * open floor; none may be moving already. */
        return world.pushwall.tiles_left == 0 && bot_tile_open(column + STEP_X[d], row + STEP_Y[d]) &&
               bot_tile_open(column + 2 * STEP_X[d], row + 2 * STEP_Y[d]);
    }
    return bot_tile_open(column, row);
}

void bot_search(BotSearch &search, int column, int row, const uint8_t avoid[BOT_MAP_SIZE][BOT_MAP_SIZE])
{
    for (auto &line : search.distance) {
        for (int16_t &d : line) {
            d = BOT_NO_PATH;
        }
    }
    if (!bot_on_map(column, row)) {
        return;
    }
    static uint16_t queue[BOT_MAP_SIZE * BOT_MAP_SIZE];
    int head = 0, tail = 0;
    search.distance[row][column] = 0;
    queue[tail++] = (uint16_t)(row * BOT_MAP_SIZE + column);
    while (head < tail) {
        const int index = queue[head++];
        const int c = index % BOT_MAP_SIZE, r = index / BOT_MAP_SIZE;
        /* A secret wall is only ever left the way it was pushed. */
        const bool pushed = (tile_at(c, r) & TILE_PUSHWALL) != 0;
        for (int d = 0; d < 4; d++) {
            const int nc = c + STEP_X[d], nr = r + STEP_Y[d];
            if (pushed && search.from[r][c] != (uint16_t)((r - STEP_Y[d]) * BOT_MAP_SIZE + c - STEP_X[d])) {
                continue;
            }
            if (!can_enter(nc, nr, d) || avoid[nr][nc] || search.distance[nr][nc] != BOT_NO_PATH) {
                continue;
            }
            search.distance[nr][nc] = (int16_t)(search.distance[r][c] + 1);
            search.from[nr][nc] = (uint16_t)index;
            queue[tail++] = (uint16_t)(nr * BOT_MAP_SIZE + nc);
        }
    }
}

int bot_first_step(const BotSearch &search, int column, int row)
{
    if (!bot_on_map(column, row) || search.distance[row][column] <= 0) {
        return BOT_NO_PATH;
    }
    int index = row * BOT_MAP_SIZE + column;
    while (search.distance[index / BOT_MAP_SIZE][index % BOT_MAP_SIZE] > 1) {
        index = search.from[index / BOT_MAP_SIZE][index % BOT_MAP_SIZE];
    }
    return index;
}
