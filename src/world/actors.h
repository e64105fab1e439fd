/* What actors do: the per-pass step through the state table, the think
 * routines that notice the player and walk the tile grid, the action
 * routines that attack, scream and fall, and the damage rules in both
 * directions. Every random choice takes the next byte of the world's
 * random table, in the order the routines below describe, so that order
 * is part of the game's behaviour. */
#pragma once

#include "state/actor.h"

#include <cstdint>

/* Largest axis distance at which a chaser stops short of the player, and
 * at which bites and touches reach. */
constexpr int ACTOR_KEEP_AWAY = 191;
constexpr int ACTOR_CLOSE_RANGE = 350;

/* Sound codes (request_sound) and sound ids (play_sound) the actors use. */
constexpr uint16_t SOUND_CODE_ALERT_RANDOM = 7;
constexpr uint16_t SOUND_CODE_DEATH_RANDOM = 9;
constexpr uint16_t SOUND_CODE_ENEMY_GUN = 15;
constexpr uint16_t SOUND_CODE_BOSS_GUN = 32;
constexpr uint16_t SOUND_CODE_MISSILE = 19;
constexpr uint16_t SOUND_CODE_FOOTSTEP = 42;
constexpr uint16_t SOUND_CODE_PLAYER_HURT = 27;
constexpr uint16_t SOUND_BITE = 132;
constexpr uint16_t SOUND_BODY_FALL = 138;
constexpr uint16_t SOUND_PAIN = 139;
constexpr uint16_t SOUND_ARMOUR_BREAKS = 150;
/* Ticks during which a second pain sound is not started. */
constexpr uint16_t PAIN_SOUND_GAP = 30;

/* The state an armoured lord enters when its armour breaks, and the
 * hit points at or below which it does. */
constexpr int32_t STATE_ARMOUR_BREAKS = 152;
constexpr uint16_t ARMOUR_HIT_POINTS = 250;
constexpr int32_t KIND_HOUND = 3;
constexpr int32_t KIND_SORCERER = 6;
constexpr int32_t KIND_ARMOURED_LORD = 10;
constexpr int32_t KIND_LORD = 11;

/* What the actors remember between passes; none of it is saved. */
struct ActorsState {
    /* Where the blow that killed the player came from, for the death
     * sequence to turn towards. */
    uint16_t killer_x, killer_y;
    /* play_clock when the last pain sound started, and whether one has. */
    uint16_t pain_sound_clock;
    bool pain_sound_played;
};
extern ActorsState actors_state;

/* The play loop's step of one actor (1 .. count − 1): nothing unless the
 * actor is awake or stands in an awake area; then at most one state
 * change, the entered state's action, and the state's think routine. */
void step_actor(Actor &actor);

/* Sets state, tics_left and shape from state row `state` without running
 * its action. */
void enter_state(Actor &actor, int32_t state);

/* Think routines. */
void think_stand(Actor &actor);
void think_chase(Actor &actor);

/* Action routines, run once on entering a state. */
void check_attack(Actor &actor);
void shoot(Actor &actor);
void bite(Actor &actor);
void launch_missile(Actor &actor);
void launch_and_shoot(Actor &actor);
void shed_armour(Actor &actor);
void footstep(Actor &actor);
void end_level(Actor &actor);
void death_scream(Actor &actor);
void body_fall(Actor &actor);
void touch(Actor &actor);

/* Column and row steps of each Direction; none is (0, 0). */
extern const int8_t DIRECTION_DX[9];
extern const int8_t DIRECTION_DY[9];
/* The actor's position moved `distance` along its `dir` (diagonals move
 * the full distance on both axes), wrapping at 16 bits. */
uint16_t actor_step_x(const Actor &actor, uint16_t distance);
uint16_t actor_step_y(const Actor &actor, uint16_t distance);

/* Starts a step from the actor's tile along its `dir`: true when it now
 * walks into the next tile, or when it opened a door and waits at it
 * (flags 0x60 set). A tile off the map is solid. */
bool try_step(Actor &actor);
/* Chooses `dir` towards the player without seeing it; none and flag 0x40
 * when every way is blocked. */
void select_chase_dir(Actor &actor);
/* Chooses `dir` with the player in sight, preferring diagonals. */
void select_dodge_dir(Actor &actor);
/* Line of sight through the tile grid from the actor to the player; walls
 * block it, decorations do not. */
bool can_see_player(const Actor &actor);

/* The larger of the two axis distances between the actor and the player. */
int distance_to_player(const Actor &actor);
/* Whether an actor whose area is awake must not stand at (x, y): the
 * player is within ACTOR_KEEP_AWAY on both axes. */
bool too_close_to_player(const Actor &actor, uint16_t x, uint16_t y);
/* Plays the kind's alert sound, enters its chase state and marks it awake. */
void wake_actor(Actor &actor);

/* Damage from the player's weapons and projectiles: wakes the actor (double
 * damage unless at the hardest difficulty), then kills or hurts it. */
void damage_actor(uint16_t amount, Actor &actor);
/* Points, the dropped item, the kill count, the body and the death states. */
void kill_actor(Actor &actor);
/* Damage to the player from a source at (source_x, source_y). */
void damage_player(uint16_t amount, uint16_t source_x, uint16_t source_y);
