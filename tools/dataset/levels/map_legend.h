/* What a character of a text map stands for: the names players write in
 * a map's legend ("wall red-brick", "door gold", "pushwall east",
 * "guard ambush", "medkit") and the legend every map starts with. */
#pragma once

#include "dataset/levels/level_format.h"

#include <string>

enum CellKind : uint8_t {
    CELL_ROCK,        /* a wall of the map's fill texture */
    CELL_FLOOR,
    CELL_WALL,
    CELL_DOOR,
    CELL_PUSHWALL,
    CELL_EXIT,        /* a wall holding the exit switch */
    CELL_SECRET_EXIT, /* a wall holding the secret exit switch */
};

enum ThingKind : uint8_t {
    THING_NONE,
    THING_START,
    THING_STATIC,
    THING_ACTOR,
};

/* Compass directions in the game's push-direction order. */
enum MapDirection : uint8_t {
    MAP_NORTH = 0,
    MAP_EAST = 1,
    MAP_SOUTH = 2,
    MAP_WEST = 3,
};
constexpr int MAP_STEP_DX[4] = {0, 1, 0, -1};
constexpr int MAP_STEP_DY[4] = {-1, 0, 1, 0};

constexpr int PAIR_UNSET = -1; /* a pushwall that looks like the walls beside it */

struct TileMeaning {
    CellKind cell = CELL_ROCK;
    int8_t pair = PAIR_UNSET;   /* walls, switches, pushwalls */
    MapDoorLock lock = MAP_LOCK_PLAIN;  /* doors */
    MapDirection direction = MAP_NORTH;  /* pushwall travel, start facing */
    ThingKind thing = THING_NONE;     /* on floor cells */
    uint8_t thing_kind = 0;           /* static kind 0..36 or actor kind 0..16 */
    bool ambush = false;
};

/* Parses a meaning such as "wall red-brick" or "officer ambush"; on
 * failure `error` says what is wrong. */
bool parse_tile_meaning(const std::string &text, TileMeaning &meaning, std::string &error);
/* Parses a wall texture: a pair name or its number 0..28. */
bool parse_wall_pair(const std::string &word, int &pair);

const char *wall_pair_name(int pair);
const char *static_kind_name(int kind);
const char *actor_kind_name(int kind);
const char *direction_name(MapDirection direction);

/* The characters every map knows before its own "tile" lines. Characters
 * 0..127; undefined ones have defined = false. */
struct Legend {
    TileMeaning meanings[128];
    bool defined[128] = {};
};
Legend default_legend();
