/* What the intro and the title screen share: their presses, their waits
 * and the title song. */
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

/* The letter that, pressed during the intro's second wait (either case),
 * shows the hidden picture. */
constexpr SDL_Keycode HIDDEN_PICTURE_KEY = SDLK_K;

/* A press as the title screens see it: the keycode of a key down (repeats
 * included), -(button) for a mouse button, -256 - (button) for a gamepad
 * button; 0 for any other event. */
int32_t press_code(const SDL_Event &event);

/* What wait_for_press gives when files were dropped onto the window. */
constexpr int32_t DROP_PRESS = INT32_MIN;

/* Waits for a press that filter_system_event leaves alone, or a complete
 * drop, up to `max_ticks` ticks (0: no limit). The press, DROP_PRESS, or 0
 * when the time ran out. */
int32_t wait_for_press(uint32_t max_ticks);

/* The first song of the scenario's list, or 0 (silence) when it is empty. */
void request_title_song();
