/* What the bot knows of the level's map: which tiles it keeps out of, the
 * search from where it stands, and the nearest of the places it may want
 * to reach (a switch, an enemy, a tile not yet seen, a tile away from the
 * hazards). */
#include "bot/bot_shared.h"

/* The tiles it keeps out of: those it got stuck on, and with `hazards`
 * the tiles around the wandering hazards, which cannot be shot. */
static void mark_avoided(bool hazards)
{
    for (int r = 0; r < BOT_MAP_SIZE; r++) {
        for (int c = 0; c < BOT_MAP_SIZE; c++) {
            bot.avoid[r][c] = bot.avoid_until[r][c] > bot.pass;
        }
    }
    if (!hazards) {
        return;
    }
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (!is_hazard(actor)) {
            continue;
        }
        for (int r = (actor.y >> 8) - 1; r <= (actor.y >> 8) + 1; r++) {
            for (int c = (actor.x >> 8) - 1; c <= (actor.x >> 8) + 1; c++) {
                if (bot_on_map(c, r)) {
                    bot.avoid[r][c] = 1;
                }
            }
        }
    }
}

static void search_from_player_avoiding_marks()
{
    const Actor &p = player();
    bot_search(bot.search, p.x >> 8, p.y >> 8, bot.avoid);
}

void bot_search_past_hazards()
{
    mark_avoided(false);
    search_from_player_avoiding_marks();
}

void bot_search_from_player()
{
    mark_avoided(!game_state.god_mode);
    search_from_player_avoiding_marks();
    const Actor &p = player();
    const int column = p.x >> 8, row = p.y >> 8;
    bool moves = false;
    for (int d = 0; d < 4 && !moves; d++) {
        const int c = column + STEP_X[d], r = row + STEP_Y[d];
        moves = bot_on_map(c, r) && bot.search.distance[r][c] == 1;
    }
    if (!moves) {
        bot_search_past_hazards();
    }
}

bool bot_nearer(int steps, int &best_steps)
{
    if (steps == BOT_NO_PATH || steps >= best_steps) {
        return false;
    }
    best_steps = steps;
    return true;
}

bool bot_boss_guards(const StaticObject &item)
{
    const uint8_t area = area_number(item.area);
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && is_boss(actor) && area_number(actor.area) == area) {
            return true;
        }
    }
    return false;
}

/* The nearest reachable tile for which `wanted(column, row)` holds. */
template <typename Wanted> static bool nearest_tile(Goal &goal, Wanted wanted)
{
    int best = 1 << 30;
    bool found = false;
    for (int row = 0; row < BOT_MAP_SIZE; row++) {
        for (int column = 0; column < BOT_MAP_SIZE; column++) {
            /* The nearness first: `wanted` may cost a look at every actor. */
            const int steps = bot.search.distance[row][column];
            if (steps != BOT_NO_PATH && steps < best && wanted(column, row)) {
                best = steps;
                goal = {column, row, -1};
                found = true;
            }
        }
    }
    return found;
}

bool bot_switch_goal(uint16_t bit, Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int row = 0; row < BOT_MAP_SIZE; row++) {
        for (int column = 0; column < BOT_MAP_SIZE; column++) {
            if (!(tile_at(column, row) & bit)) {
                continue;
            }
            for (int d = 0; d < 4; d++) {
                const int c = column - STEP_X[d], r = row - STEP_Y[d];
                if (bot_on_map(c, r) && bot_nearer(bot.search.distance[r][c], best)) {
                    goal = {c, r, d};
                    found = true;
                }
            }
        }
    }
    return found;
}

bool bot_enemy_goal(Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        const int c = actor.tile_x & 63, r = actor.tile_y & 63;
        if (is_enemy(actor) && bot_nearer(bot.search.distance[r][c], best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

bool bot_explore_goal(Goal &goal)
{
    return nearest_tile(goal, [](int column, int row) { return !bot.visited[row][column]; });
}

/* At least four tiles from every hazard on one axis or the other. */
static bool clear_of_hazards(int column, int row)
{
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &hazard = world.actors[i];
        if (is_hazard(hazard) && absolute((hazard.x >> 8) - column) < 4 && absolute((hazard.y >> 8) - row) < 4) {
            return false;
        }
    }
    return true;
}

/* The nearest tile clear of the hazards, never past one: the tiles the
 * hazards stand on and are headed for are kept out of, and, unless
 * `through_doors`, the closed doors, where it would wait. */
static bool flee_search(Goal &goal, bool through_doors)
{
    mark_avoided(false);
    for (int r = 0; r < BOT_MAP_SIZE; r++) {
        for (int c = 0; c < BOT_MAP_SIZE; c++) {
            if (!through_doors && (tile_at(c, r) & (TILE_DOOR | TILE_SOLID)) == (TILE_DOOR | TILE_SOLID)) {
                bot.avoid[r][c] = 1;
            }
        }
    }
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &hazard = world.actors[i];
        if (is_hazard(hazard)) {
            bot.avoid[(hazard.y >> 8) & 63][(hazard.x >> 8) & 63] = 1;
            bot.avoid[hazard.tile_y & 63][hazard.tile_x & 63] = 1;
        }
    }
    search_from_player_avoiding_marks();
    return nearest_tile(goal, [](int column, int row) {
        return bot.search.distance[row][column] > 0 && clear_of_hazards(column, row);
    });
}

/* First among the tiles reached without waiting at a door, else through
 * doors too. The search it made becomes the one the step is taken from;
 * with nowhere to go the usual search is made again. */
bool bot_flee_goal(Goal &goal)
{
    if (flee_search(goal, false) || flee_search(goal, true)) {
        return true;
    }
    bot_search_from_player();
    return false;
}
