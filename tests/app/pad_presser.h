/* What the level-loop tests share to run whole games unattended: a level
 * with the player facing west among guards, one with the player facing an
 * exit switch, and a timer that presses and
 * releases the pad's east button (bound to Use) for the screens that wait
 * for a press. */
#pragma once

#include "assets/map_objects.h"
#include "writer/level_writer.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

/* The player at (5, 5) facing west; with `guards`, six guards a few tiles
 * round about. */
inline Bytes guarded_level_map(bool guards)
{
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 3);
    for (int i = 0; guards && i < 6; i++) {
        add_map_object(plan, 8 + i, 3 + i % 4, OBJECT_ACTOR_FIRST);
    }
    plan.bsp = single_segment_tree();
    return encode_level_map(plan);
}

/* The player at (5, 5) facing east, a switch of `exit_type` at (6, 5). */
inline Bytes exit_map(uint8_t exit_type)
{
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
    add_map_object(plan, 6, 5, exit_type);
    plan.bsp = single_segment_tree();
    return encode_level_map(plan);
}

/* The timer's state: reset `ticks` before adding the timer. Past
 * `limit_ms` the process ends with `why`, so a game that never ends fails
 * its test instead of hanging it. */
struct PadPresser {
    std::atomic<int> ticks{0};
    Uint32 limit_ms;
    const char *why;
};

/* An SDL timer callback; `userdata` is the PadPresser. */
inline Uint32 press_use(void *userdata, SDL_TimerID, Uint32 interval)
{
    PadPresser *presser = static_cast<PadPresser *>(userdata);
    const int tick = ++presser->ticks;
    if (tick * interval > presser->limit_ms) {
        std::fprintf(stderr, "%s\n", presser->why);
        std::_Exit(1);
    }
    SDL_Event event = {};
    event.type = tick % 2 ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
    event.gbutton.button = SDL_GAMEPAD_BUTTON_EAST;
    event.gbutton.down = tick % 2 != 0;
    SDL_PushEvent(&event);
    return interval;
}
