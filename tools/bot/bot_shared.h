/* What the parts of the computer player share, and nothing outside
 * tools/bot sees: its memory of the level, the grid search, the goals it
 * walks to, and the small tests of actors and headings every part makes.
 * The parts are the map knowledge (bot_map: what lies where, which tiles
 * to keep out of), the route (bot_route: what to go for first and the
 * steps there) and the fighting (bot_fight); bot.cpp weighs them each
 * pass. */
#pragma once

#include "bot/bot.h"

#include "renderer/walls.h"
#include "state/game_state.h"
#include "state/world.h"
#include "world/actors.h"

/* --- the grid --- */

constexpr int BOT_MAP_SIZE = 64;
constexpr int BOT_NO_PATH = -1;

/* The step along each direction: north, east, south, west. */
constexpr int STEP_X[4] = {0, 1, 0, -1}, STEP_Y[4] = {-1, 0, 1, 0};

inline bool bot_on_map(int column, int row)
{
    return column >= 0 && column < BOT_MAP_SIZE && row >= 0 && row < BOT_MAP_SIZE;
}

/* One breadth-first search from the player's tile. */
struct BotSearch {
    int16_t distance[BOT_MAP_SIZE][BOT_MAP_SIZE]; /* steps, or BOT_NO_PATH */
    uint16_t from[BOT_MAP_SIZE][BOT_MAP_SIZE];    /* previous tile, row × 64 + column */
};

/* Searches from (column, row): floor, open and openable doors (locked
 * ones only with the key), and secret walls that can be pushed two tiles
 * on; tiles in `avoid` are not entered. */
void bot_search(BotSearch &search, int column, int row, const uint8_t avoid[BOT_MAP_SIZE][BOT_MAP_SIZE]);

/* The first step from the search's start towards (column, row), as a tile
 * index row × 64 + column; the target itself when it is next door. */
int bot_first_step(const BotSearch &search, int column, int row);

/* Whether a tile can be walked on: nothing solid on it (a pushed wall
 * leaves its wall bit behind on the tiles it slid over, and they are
 * floor). Doors and secret walls are the search's. */
bool bot_tile_open(int column, int row);

/* --- its memory --- */

/* Below this health it runs for first aid, and holds a corner when seen. */
constexpr uint16_t CRITICAL_HEALTH = 40;

struct BotMemory {
    BotSearch search;
    /* Which of its ways of playing it uses: a retry from a saved point
     * plays a little differently. */
    uint32_t variant;
    uint8_t avoid[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint32_t avoid_until[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint8_t visited[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint32_t ignore_until[MAX_ACTORS];
    uint32_t pass;
    uint16_t last_x, last_y;
    uint32_t still_since;
    bool used_last_pass, attacked_last_pass, switched_last_pass;
    int fight_target;
    uint16_t fight_hit_points;
    uint32_t fight_since;
    /* The last tile where no enemy could see it: where it falls back to
     * when several come at once, so they come round the corner singly. */
    int safe_column, safe_row;
    bool strafe_right;
    uint32_t strafe_since;
    bool moved;  /* since the last pass */
    uint32_t hold_until;
    uint32_t flee_until;
    uint16_t enemy_x, enemy_y;  /* where it last fought one */
    const char *activity;
};
extern BotMemory bot;

/* A goal of the search: a tile to reach and, for a switch, the direction
 * to face there and use. */
struct Goal {
    int column, row;
    int face;  /* 0..3, or −1 */
};

/* --- small tests every part makes --- */

inline const Actor &player()
{
    return world.actors[0];
}

inline int absolute(int v)
{
    return v < 0 ? -v : v;
}

/* Heading from the player to a point, to the nearest unit. The view stands
 * where the player stood when the last frame was drawn, which is where it
 * stands now. */
inline int heading_to(uint16_t x, uint16_t y)
{
    return ((point_to_angle(x, y) + 64) >> 7) & 511;
}

/* The turn from the player's heading to `heading`, −256..255, positive to
 * the left. */
inline int turn_towards(int heading)
{
    int d = (heading - game_state.angle) & 511;
    return d >= 256 ? d - 512 : d;
}

/* Headings per pass the bot turns at most. */
inline int clamp_turn(int d)
{
    constexpr int MAX_TURN = 24;
    return d > MAX_TURN ? MAX_TURN : d < -MAX_TURN ? -MAX_TURN : d;
}

inline bool is_hazard(const Actor &actor)
{
    return actor.kind > LAST_ENEMY_KIND && actor.kind < ACTOR_KIND_COUNT;
}

/* A hazard in a sleeping area stands frozen and touches nobody. */
inline bool is_active_hazard(const Actor &actor)
{
    return is_hazard(actor) && ((actor.flags & ACTOR_AWAKE) || area_is_awake(actor.area));
}

/* Kinds 5 to 11; the double (12) only looks like a zealot. */
inline bool is_boss(const Actor &actor)
{
    return actor.kind >= 5 && actor.kind <= 11;
}

/* The sorcerer and the cyborg, whose missiles are dodged, not stood in. */
inline bool is_thrower(const Actor &actor)
{
    constexpr int32_t KIND_CYBORG = 9;
    return actor.kind == KIND_SORCERER || actor.kind == KIND_CYBORG;
}

inline bool is_enemy(const Actor &actor)
{
    return actor.kind <= LAST_ENEMY_KIND && (actor.flags & (ACTOR_DEAD | ACTOR_SHOOTABLE)) == ACTOR_SHOOTABLE;
}

/* --- map knowledge (bot_map.cpp) --- */

/* Searches from the player's tile, around the hazards when it can. */
void bot_search_from_player();
/* Searches from the player's tile keeping out only of the tiles it got
 * stuck on, past the hazards too. */
void bot_search_past_hazards();
/* Whether `steps` is a way there and shorter than `best_steps`, which it
 * then becomes. */
bool bot_nearer(int steps, int &best_steps);
/* The nearest reachable item for which `wanted(item, steps)` holds. */
template <typename Wanted> bool bot_nearest_item(Goal &goal, Wanted wanted)
{
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &item = world.statics[i];
        const int c = item.x >> 8, r = item.y >> 8;
        const int steps = bot.search.distance[r & 63][c & 63];
        if (wanted(item, steps) && bot_nearer(steps, best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}
/* Whether a live boss stands in the area of an item's tile. */
bool bot_boss_guards(const StaticObject &item);
/* The reachable floor tile next to a switch with `bit`, nearest first. */
bool bot_switch_goal(uint16_t bit, Goal &goal);
/* The nearest live enemy it can reach. */
bool bot_enemy_goal(Goal &goal);
/* The nearest tile it has not stood on. */
bool bot_explore_goal(Goal &goal);
/* The nearest tile well away from every hazard, searched for anew. */
bool bot_flee_goal(Goal &goal);

/* --- the route (bot_route.cpp) --- */

/* Where to go when there is nothing to fight, naming the activity. */
bool bot_choose_goal(Goal &goal);
/* The better weapons it lacks, and before a missile thrower its stock. */
bool bot_weapon_goal(Goal &goal);
/* Bullets when it has nothing left to shoot. */
bool bot_ammo_goal(Goal &goal);
/* First aid when badly hurt. */
bool bot_first_aid_goal(Goal &goal);
/* Walks to the goal along the search, opening what is in the way. */
void bot_go_to(BotCommand &cmd, const Goal &goal);

/* --- fighting (bot_fight.cpp) --- */

/* The nearest enemy in sight worth a shot, or −1. */
int bot_enemy_to_fight();
/* The weapon for a fight with `enemy` (−1 for none). */
uint32_t bot_weapon_for(int enemy);
void bot_fight(BotCommand &cmd, int index, bool mobile);
/* Fires when the last frame showed an enemy under the sights. */
void bot_shoot_what_is_aimed_at(BotCommand &cmd);
/* The nearest active hazard in sight it can burn, or −1. */
int bot_hazard_to_burn();
/* Turns on the hazard and burns it; returns the weapon for that. */
uint32_t bot_burn(BotCommand &cmd, int hazard);
void bot_dodge_missiles(BotCommand &cmd);
/* Awake enemies within range that can see the player. */
int bot_enemies_seeing_player();
bool bot_any_enemy_in_sight();
bool bot_enemy_close();
bool bot_boss_alive();
bool bot_thrower_alive();
/* A wandering hazard within `distance`. */
bool bot_hazard_near(int distance);
