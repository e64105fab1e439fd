/*
 * Drives each actor through the shared state table. step_actor counts down tics_left; when it runs
 * out the actor enters the row's next state, that state's action runs once, and its think runs on
 * every pass. Routines are chosen by number from two tables, so their order must match the
 * ThinkRoutine and ActionRoutine enums. think_stand turns noise or sight into a delayed wake-up,
 * and think_chase spends the actor's speed tile by tile, choosing a direction at each tile.
 */
#include "world/actors.h"

#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/sound_ids.h"

ActorsState actors_state;

using ActorRoutine = void (*)(Actor &);

/* Indexed by ThinkRoutine and ActionRoutine; entry 0 is "none". */
static const ActorRoutine THINK_ROUTINES[] = {nullptr, think_stand, think_chase};
static const ActorRoutine ACTION_ROUTINES[] = {
    nullptr,     check_attack, shoot,     bite,         launch_missile, launch_and_shoot,
    shed_armour, footstep,     end_level, death_scream, body_fall,      touch,
};
constexpr int32_t THINK_ROUTINE_COUNT = sizeof(THINK_ROUTINES) / sizeof(THINK_ROUTINES[0]);
constexpr int32_t ACTION_ROUTINE_COUNT = sizeof(ACTION_ROUTINES) / sizeof(ACTION_ROUTINES[0]);
// These check only the table lengths, not that each routine sits at its enum value.
static_assert(THINK_ROUTINE_COUNT == THINK_CHASE + 1);
static_assert(ACTION_ROUTINE_COUNT == ACTION_TOUCH + 1);

/* The four alert calls the random alert code chooses from. */
static const uint16_t RANDOM_ALERTS[4] = {7, 8, 34, 35};

static void run_routine(const ActorRoutine *table, int32_t count, int32_t index, Actor &actor)
{
    // Index 0 and any out-of-range number run nothing.
    if (index > 0 && index < count) {
        table[index](actor);
    }
}

void enter_state(Actor &actor, int32_t state)
{
    actor.state = state;
    actor.tics_left = actor_states[state].tics;
    actor.shape = actor_states[state].shape;
}

void step_actor(Actor &actor)
{
    /* A restored game could hold any state or kind number. */
    if (actor.state < 0 || actor.state >= ACTOR_STATE_COUNT || actor.kind < 0 || actor.kind >= ACTOR_KIND_COUNT) {
        return;
    }
    // A sleeping actor in a sleeping area is frozen, and its tics do not count down.
    if (!(actor.flags & ACTOR_AWAKE) && !area_is_awake(actor.area)) {
        return;
    }
    // With 5 left and 3 tics, 2 remain and the current state thinks; with 3 left the state
    // changes. Leftover tics are not carried into the new state.
    if (actor.tics_left > play.tics) {
        actor.tics_left -= play.tics;
    } else {
        enter_state(actor, actor_states[actor.state].next);
        // Taken before the action runs, since the action may change actor.state.
        const int32_t entered = actor.state;
        run_routine(ACTION_ROUTINES, ACTION_ROUTINE_COUNT, actor_states[entered].action, actor);
        /* The entered state thinks even when its action has moved the
         * actor on (into an attack, say). */
        run_routine(THINK_ROUTINES, THINK_ROUTINE_COUNT, actor_states[entered].think, actor);
        return;
    }
    run_routine(THINK_ROUTINES, THINK_ROUTINE_COUNT, actor_states[actor.state].think, actor);
}

void wake_actor(Actor &actor)
{
    const ActorKind &kind = actor_kinds[actor.kind];
    uint16_t alert = kind.alert_sound;
    if (alert == SOUND_CODE_ALERT_RANDOM) {
        alert = RANDOM_ALERTS[take_random_byte() & 3];
    }
    // The exclusive bit silences any copy of this alert already playing.
    request_sound(alert | EXCLUSIVE_SOUND);
    enter_state(actor, kind.chase_state);
    actor.flags |= ACTOR_AWAKE;
}

void think_stand(Actor &actor)
{
    // A non-zero reaction counts down the delay between noticing the player and waking.
    if (actor.reaction != 0) {
        if (actor.reaction > play.tics) {
            actor.reaction -= play.tics;
            return;
        }
        if ((actor.flags & ACTOR_AMBUSH) && !can_see_player(actor)) {
            // At 1, an ambusher that still cannot see the player rechecks sight on every pass.
            actor.reaction = 1;
            return;
        }
        actor.flags &= ~ACTOR_AMBUSH;
        wake_actor(actor);
        actor.reaction = 0;
    }
    if (play.noise == 0 && !can_see_player(actor)) {
        return;
    }
    // Never 0, so the countdown starts: mask 3 and byte 6 give (6 & 3) * 4 + 1 = 9.
    actor.reaction = (uint16_t)((take_random_byte() & actor_kinds[actor.kind].reaction_mask) * 4 + 1);
}

static void choose_direction(Actor &actor)
{
    if (actor.flags & ACTOR_SEES_PLAYER) {
        select_dodge_dir(actor);
    } else {
        select_chase_dir(actor);
    }
}

void think_chase(Actor &actor)
{
    if (actor.flags & ACTOR_NO_DIRECTION) {
        if (actor.flags & ACTOR_WAITING_AT_DOOR) {
            try_step(actor);
        } else {
            choose_direction(actor);
        }
        // Still blocked, or still waiting at a door, so the actor stays put this pass.
        if (actor.flags & ACTOR_NO_DIRECTION) {
            return;
        }
    }
    // The budget for this pass, wrapping at 16 bits.
    uint16_t move = (uint16_t)(play.tics * actor.speed);
    while (move != 0) {
        // With distance 256, speed 40 and 3 tics, the actor moves 120 and 136 remain.
        if (move < actor.distance) {
            const uint16_t x = actor_step_x(actor, move), y = actor_step_y(actor, move);
            if (too_close_to_player(actor, x, y)) {
                return;
            }
            actor.x = x;
            actor.y = y;
            actor.distance -= move;
            return;
        }
        const uint16_t distance = actor.distance;
        const uint16_t x = actor_step_x(actor, distance), y = actor_step_y(actor, distance);
        // When the tile's end would crowd the player the move is skipped, but a new direction is
        // still chosen and the budget is still charged.
        if (!too_close_to_player(actor, x, y)) {
            actor.x = x;
            actor.y = y;
            actor.distance = 0;
        }
        choose_direction(actor);
        move -= distance;
        if (actor.flags & ACTOR_NO_DIRECTION) {
            return;
        }
    }
}
