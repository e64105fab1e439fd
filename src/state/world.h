/* The run-time level: the tile map and the lists of actors, static objects,
 * doors and projectiles, the moving pushwall and the area tables. The map
 * loader rebuilds all of it at every level start; the game world changes
 * it during play, and the renderer, the status bar and saved games read it
 * in place. Saved games write the records as they lie in memory, so their
 * layouts are a file format. */
#pragma once

#include "state/actor.h"

#include <cstddef>
#include <cstdint>

constexpr int MAP_SIZE = 64;
constexpr int MAX_STATICS = 400;
constexpr int MAX_DOORS = 64;
constexpr int MAX_PROJECTILES = 32;
constexpr int AREA_COUNT = 64;
/* One pair for every door that is not closed. */
constexpr int MAX_CONNECTIONS = MAX_DOORS;

/* Bits of a tile word. A floor tile keeps its area code in the low six
 * bits; a door tile keeps its door number there instead. */
enum TileBit : uint16_t {
    TILE_AREA_MASK = 0x003F,
    TILE_SOLID = 0x0080,
    TILE_EXIT = 0x0100,
    TILE_PUSHWALL = 0x0200,
    TILE_DOOR = 0x0400,
    TILE_ACTOR = 0x0800,
    TILE_ITEMS = 0x1000,
    TILE_WALL = 0x2000,
    TILE_BODY = 0x4000,
    TILE_SECRET_EXIT = 0x8000,
};

/* An item or decoration lying on a tile; `type` is also its sprite. */
struct StaticObject {
    uint16_t x, y;   /* tile centre, 1/256 tile */
    uint16_t type;
    uint16_t area;
};
static_assert(sizeof(StaticObject) == 8);
static_assert(offsetof(StaticObject, type) == 4);
static_assert(offsetof(StaticObject, area) == 6);

enum DoorState : uint16_t {
    DOOR_OPEN, DOOR_CLOSED, DOOR_OPENING, DOOR_CLOSING, DOOR_HELD_OPEN,
};

struct Door {
    uint16_t tile_x, tile_y;
    uint16_t state;      /* DoorState */
    uint16_t position;   /* 0 closed .. 255 open */
    uint16_t kind;       /* bit 0: joins south and north; kind >> 1: the lock */
    uint16_t timer;      /* ticks it has stood open */
    uint16_t side_a;     /* area code west (or south) of it */
    uint16_t side_b;     /* area code east (or north) of it */
};
static_assert(sizeof(Door) == 16);
static_assert(offsetof(Door, state) == 4);
static_assert(offsetof(Door, position) == 6);
static_assert(offsetof(Door, kind) == 8);
static_assert(offsetof(Door, timer) == 10);
static_assert(offsetof(Door, side_a) == 12);
static_assert(offsetof(Door, side_b) == 14);

/* The one pushwall that can be moving. */
struct PushwallState {
    uint16_t tiles_left;   /* 0: none moving */
    uint16_t progress;     /* into the current tile, 1/256 tile */
    uint16_t from_x, from_y;
    uint16_t to_x, to_y;
    uint16_t direction;    /* 0 north, 1 east, 2 south, 3 west */
    int16_t offset_x, offset_y;  /* drawing offset from `from` */
};
static_assert(sizeof(PushwallState) == 18);
static_assert(offsetof(PushwallState, from_x) == 4);
static_assert(offsetof(PushwallState, to_x) == 8);
static_assert(offsetof(PushwallState, direction) == 12);
static_assert(offsetof(PushwallState, offset_x) == 14);
static_assert(offsetof(PushwallState, offset_y) == 16);

struct Projectile {
    uint16_t x, y;
    uint16_t shape;
    uint16_t area;
    uint16_t kind;    /* flying: what it is; bursting: ticks left to show */
    uint16_t flags;   /* 0 bursting; bit 0 hurts the player, bit 1 actors */
    int16_t dx, dy;   /* per tick */
};
static_assert(sizeof(Projectile) == 16);
static_assert(offsetof(Projectile, area) == 6);
static_assert(offsetof(Projectile, kind) == 8);
static_assert(offsetof(Projectile, flags) == 10);
static_assert(offsetof(Projectile, dx) == 12);
static_assert(offsetof(Projectile, dy) == 14);

/* Two area numbers joined by a door that is not closed. */
struct AreaPair {
    uint8_t a, b;
};
static_assert(sizeof(AreaPair) == 2);

struct WorldState {
    uint16_t tiles[MAP_SIZE][MAP_SIZE];   /* [row][column] */
    Actor actors[MAX_ACTORS];             /* 0 is the player */
    uint16_t actor_count;
    uint16_t static_count;
    StaticObject statics[MAX_STATICS];
    uint16_t door_count;
    Door doors[MAX_DOORS];
    uint16_t projectile_count;
    Projectile projectiles[MAX_PROJECTILES];
    PushwallState pushwall;
    /* Area code to area number, from the map; every value is below
     * AREA_COUNT so it can index area_awake. */
    uint8_t area_numbers[AREA_COUNT];
    uint16_t connection_count;
    AreaPair connections[MAX_CONNECTIONS];
    uint8_t area_awake[AREA_COUNT];
};
extern WorldState world;

/* The tile word at a column and row, both below MAP_SIZE. */
inline uint16_t &tile_at(int column, int row) { return world.tiles[row][column]; }

/* Clears the awake flags, then floods from the player's area through the
 * connection list. */
void mark_awake_areas();
/* The area number of an area code, below AREA_COUNT whatever the tables
 * hold. */
uint8_t area_number(uint16_t area_code);
/* Whether the area of an area code is awake. */
bool area_is_awake(uint16_t area_code);
