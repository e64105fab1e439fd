/* The play sampler: one pass of the player's devices turned into the
 * PlayerCommand and the motion accumulators of platform/input.h, with the
 * game's own reactions to what was typed: the cheat words, the weapon keys
 * and wheel, and the in-game menu. It sits above the game world because it
 * applies those reactions to it. */
#pragma once

#include <cstdint>

/* One pass of play controls: drains the event queue through the system
 * filter, follows the cheat words and the weapon keys, and builds
 * player_command and the motion accumulators from the keyboard state, the
 * mouse, the gamepad and raw joystick buttons and the sticks. Returns 0 to
 * go on playing, or the non-zero result of the in-game menu, which the
 * Escape key, the guide and misc pad buttons and losing focus open. */
int32_t sample_play_input();

/* The part of sample_play_input after the events: `keys` is the keyboard
 * state (key_count entries by scancode), `mouse_x` the horizontal mouse
 * motion of the pass. Returns without sampling when the AutoMap key came
 * in this pass. */
void input_finish_play_command(const bool *keys, int key_count, int32_t mouse_x);

/* What the keyboard, the mouse buttons (with mouse control) and the
 * triggers hold now, as the play command bits they set; the pass that sees
 * the AutoMap key returns before reading them. */
uint16_t held_play_controls();
