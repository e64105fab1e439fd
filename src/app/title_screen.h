/* The title screen between the intro and the new-game flow, with the
 * in-game menu a few presses open from it. */
#pragma once

#include <cstdint>

/* Escape, the right mouse button and the gamepad's guide and misc 1
 * buttons, as press codes (ui/intro.h). */
bool is_title_menu_press(int32_t code);

/* Presents the frame and waits: a menu key runs the menu (its result ends
 * the wait when positive; 0 copies `picture`, when there is one, back and
 * waits again), any other press gives OUTCOME_EXIT. 0 when the menu asked
 * for the title to start over. */
int32_t title_wait(const uint8_t *picture);

/* The whole title screen; its result becomes `outcome`. */
int32_t title_screen();
