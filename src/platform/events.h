/* The 60 Hz tick clock, the system-event filter every event loop passes
 * events through, and the gamepads it opens and renumbers. Main thread
 * only. */
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

/* One tick of the game clock. Tick n begins at n * TICK_NS of SDL's
 * monotonic clock; 16666666, not 16666667, so that tick numbers match. */
constexpr uint64_t TICK_NS = 16666666;

struct EventLoopState {
    uint32_t last_tick;     /* number of the last tick that has begun */
    int32_t gamepad_count;  /* next player index to hand out */
};
extern EventLoopState event_loop;

/* Blocks until the next tick boundary. A caller that fell behind does not
 * sleep and does not get a burst of catch-up ticks. */
void wait_next_tick();

/* Files dropped onto the window, kept until a screen that takes them asks
 * (owned strings). A drop is complete once SDL says so. */
constexpr int MAX_DROPPED_FILES = 64;
struct DropState {
    char *paths[MAX_DROPPED_FILES];
    int count;
    bool complete;
};
extern DropState drops;

/* Whether a complete drop waits. */
bool drop_waiting();
/* Frees the dropped paths and forgets the drop. */
void drop_clear();

/* Handles quit, resize, drop and gamepad events, and the screenshot key (whose
 * presses and releases no loop sees). True means the event was consumed
 * and the caller must ignore it. Does not return on a quit. */
bool filter_system_event(const SDL_Event *event);

/* A press, what ends a waiting screen: a key down with a key code, a mouse
 * button down with a button number, or any gamepad button down. */
bool event_is_press(const SDL_Event &event);

/* Blocks, pumping events and ticking, until a press. */
void wait_for_any_press();

/* Gamepads: all opened at start-up (which also connects their rumble) and
 * closed at shutdown; the event filter opens pads plugged in later and
 * renumbers after an unplug. */
void gamepads_open_all();
void gamepads_close_all();
void gamepad_added(SDL_JoystickID id);
void gamepad_removed(SDL_JoystickID id);
