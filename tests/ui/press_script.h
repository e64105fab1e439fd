/* The player's presses, played one by one from a timer into SDL's event
 * queue for screens that run their own loops. Each press waits until the
 * screen took the previous one a whole interval ago, so that no two
 * presses reach the same pass, however slowly a screen opens. A loop that
 * never ends ends the test program instead of hanging it. */
#pragma once

#include "platform/video.h"

#include <SDL3/SDL.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <vector>

struct Press {
    enum Kind { KEY, WHEEL, MOUSE, MOTION, PAD } kind;
    int code;     /* scancode, mouse button or gamepad button */
    float wheel;  /* steps, positive upwards */
    int x, y;     /* window point of a mouse press or of the pointer */
    uint8_t clicks = 0;   /* a mouse press's place in a run of clicks (0 as 1) */
    Uint64 timestamp = 0; /* when it was made; 0: as it is played */
};
inline Press key(SDL_Scancode scancode) { return {Press::KEY, scancode, 0, 0, 0}; }
inline Press wheel(float steps) { return {Press::WHEEL, 0, steps, 0, 0}; }
inline Press click(int x, int y, int button = SDL_BUTTON_LEFT) { return {Press::MOUSE, button, 0, x, y}; }
/* The second press of a double-click, whose first press came before. */
inline Press second_click(int x, int y)
{
    Press press = click(x, y);
    press.clicks = 2;
    return press;
}
/* A press made long before it is played, as one left in the queue. */
inline Press early_click(int x, int y)
{
    Press press = click(x, y);
    press.timestamp = 1;
    return press;
}
inline Press point(int x, int y) { return {Press::MOTION, 0, 0, x, y}; }
inline Press pad(SDL_GamepadButton button) { return {Press::PAD, button, 0, 0, 0}; }

struct PressScript {
    std::vector<Press> presses;
    std::atomic<size_t> played;
    std::atomic<int> timer_calls;
    std::atomic<bool> queue_was_idle;
    SDL_TimerID timer;
};
inline PressScript press_script;

constexpr Uint32 PRESS_INTERVAL_MS = 40;
constexpr Uint32 PRESS_SCRIPT_LIMIT_MS = 20000;

inline bool press_pending()
{
    return SDL_HasEvent(SDL_EVENT_KEY_DOWN) || SDL_HasEvent(SDL_EVENT_MOUSE_WHEEL) ||
           SDL_HasEvent(SDL_EVENT_MOUSE_BUTTON_DOWN) || SDL_HasEvent(SDL_EVENT_MOUSE_MOTION) ||
           SDL_HasEvent(SDL_EVENT_GAMEPAD_BUTTON_DOWN);
}

inline SDL_Event press_event(const Press &press)
{
    SDL_Event event = {};
    const SDL_WindowID window = video.window ? SDL_GetWindowID(video.window) : 0;
    switch (press.kind) {
    case Press::KEY:
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.scancode = (SDL_Scancode)press.code;
        event.key.key = SDL_GetKeyFromScancode((SDL_Scancode)press.code, SDL_KMOD_NONE, false);
        event.key.down = true;
        event.key.windowID = window;
        break;
    case Press::WHEEL:
        event.type = SDL_EVENT_MOUSE_WHEEL;
        event.wheel.y = press.wheel;
        event.wheel.windowID = window;
        break;
    case Press::MOUSE:
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.button = (Uint8)press.code;
        event.button.down = true;
        event.button.x = (float)press.x;
        event.button.y = (float)press.y;
        event.button.windowID = window;
        event.button.clicks = press.clicks;
        break;
    case Press::MOTION:
        event.type = SDL_EVENT_MOUSE_MOTION;
        event.motion.x = (float)press.x;
        event.motion.y = (float)press.y;
        event.motion.windowID = window;
        break;
    case Press::PAD:
        event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        event.gbutton.button = (Uint8)press.code;
        event.gbutton.down = true;
        break;
    }
    event.common.timestamp = press.timestamp;
    return event;
}

inline Uint32 play_next_press(void *, SDL_TimerID, Uint32 interval)
{
    PressScript &script = press_script;
    if (++script.timer_calls * interval > PRESS_SCRIPT_LIMIT_MS) {
        std::fprintf(stderr, "the screen did not end after its presses\n");
        std::_Exit(1);
    }
    const bool idle = !press_pending();
    const bool ready = idle && script.queue_was_idle;
    script.queue_was_idle = idle;
    if (!ready || script.played >= script.presses.size()) {
        return interval;
    }
    script.queue_was_idle = false;
    SDL_Event event = press_event(script.presses[script.played++]);
    SDL_PushEvent(&event);
    return interval;
}

inline void press_script_start(const std::vector<Press> &presses)
{
    PressScript &script = press_script;
    script.presses = presses;
    script.played = 0;
    script.timer_calls = 0;
    script.queue_was_idle = false;
    script.timer = SDL_AddTimer(PRESS_INTERVAL_MS, play_next_press, nullptr);
}

/* The number of presses played. */
inline size_t press_script_stop()
{
    SDL_RemoveTimer(press_script.timer);
    return press_script.played;
}
