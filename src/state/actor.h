/* Actors: the player (index 0, kind 12), the enemies and the wandering
 * hazards, each driven by rows of the state table. Saved games write the
 * Actor records as they lie in memory, so their layout is a file format. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int MAX_ACTORS = 128;
constexpr int ACTOR_KIND_COUNT = 17;
constexpr int ACTOR_STATE_COUNT = 173;
constexpr int32_t PLAYER_KIND = 12;
/* Kinds up to this one are enemies: shootable and counted as kills. */
constexpr int32_t LAST_ENEMY_KIND = 12;

enum ActorFlag : uint16_t {
    ACTOR_SHOOTABLE = 0x01,
    ACTOR_AWAKE = 0x02,
    ACTOR_SEES_PLAYER = 0x04,
    ACTOR_AMBUSH = 0x10,
    ACTOR_WAITING_AT_DOOR = 0x20,
    ACTOR_NO_DIRECTION = 0x40,
    ACTOR_DEAD = 0x80,
};

enum Direction : uint16_t {
    DIR_EAST, DIR_NORTH_EAST, DIR_NORTH, DIR_NORTH_WEST,
    DIR_WEST, DIR_SOUTH_WEST, DIR_SOUTH, DIR_SOUTH_EAST,
    DIR_NONE,
};

struct Actor {
    uint16_t x, y;          /* 1/256 tile */
    uint16_t shape;         /* sprite drawn */
    uint16_t area;          /* area code of its tile */
    uint16_t tics_left;
    uint8_t unused[2];
    int32_t kind;           /* row of actor_kinds */
    int32_t state;          /* row of actor_states */
    uint16_t flags;         /* ActorFlag bits */
    uint16_t distance;      /* units left to the centre of the tile it enters */
    uint16_t dir;           /* Direction */
    uint16_t hit_points;
    uint16_t speed;         /* units per tick */
    uint16_t tile_x, tile_y;
    uint16_t reaction;      /* ticks until a standing actor reacts */
};
static_assert(sizeof(Actor) == 36);
static_assert(offsetof(Actor, shape) == 4);
static_assert(offsetof(Actor, area) == 6);
static_assert(offsetof(Actor, tics_left) == 8);
static_assert(offsetof(Actor, kind) == 12);
static_assert(offsetof(Actor, state) == 16);
static_assert(offsetof(Actor, flags) == 20);
static_assert(offsetof(Actor, distance) == 22);
static_assert(offsetof(Actor, dir) == 24);
static_assert(offsetof(Actor, hit_points) == 26);
static_assert(offsetof(Actor, speed) == 28);
static_assert(offsetof(Actor, tile_x) == 30);
static_assert(offsetof(Actor, tile_y) == 32);
static_assert(offsetof(Actor, reaction) == 34);

struct ActorKind {
    uint16_t alert_sound;   /* sound code; 7: one of four at random */
    uint16_t death_sound;   /* sound code; 9: 9 or 10 at random */
    int32_t chase_state;
    int32_t stand_state;
    int32_t attack_state;
    int32_t pain_state;     /* 0: the kind shows no pain */
    int32_t death_state;
    uint16_t points;
    uint16_t speed;
    uint16_t reaction_mask;
    uint16_t hit_points;
};

/* Indexes into the think and action routine tables of the game world. */
enum ThinkRoutine : int32_t {
    THINK_NONE, THINK_STAND, THINK_CHASE,
};
enum ActionRoutine : int32_t {
    ACTION_NONE, ACTION_CHECK_ATTACK, ACTION_SHOOT, ACTION_BITE, ACTION_LAUNCH_MISSILE,
    ACTION_LAUNCH_AND_SHOOT, ACTION_SHED_ARMOUR, ACTION_FOOTSTEP, ACTION_END_LEVEL,
    ACTION_DEATH_SCREAM, ACTION_BODY_FALL, ACTION_TOUCH,
};

struct ActorState {
    uint16_t shape;   /* sprite shown */
    uint16_t tics;    /* duration; 0 moves on at every pass */
    int32_t think;    /* ThinkRoutine */
    int32_t action;   /* ActionRoutine, run once on entering */
    int32_t next;     /* state that follows */
};

extern const ActorKind actor_kinds[ACTOR_KIND_COUNT];
extern const ActorState actor_states[ACTOR_STATE_COUNT];
