/* The game's own screens around the window: choosing a screen mode (with
 * its status pictures and the fall-back to a smaller mode), returning to
 * the play screen, and the level-loading plaque with its bar. */
#pragma once

#include <cstdint>

/* Sets screen mode `index` (a larger index is treated as the largest
 * mode) and returns the mode obtained: a mode whose status pictures are
 * missing or broken is tried once more, then smaller modes are; when none
 * is left the program stops with "Game data is corrupted". */
uint16_t set_screen_mode(uint16_t index);

/* Back to play after a full-screen picture or a menu: the game palette,
 * a cleared frame, the play screen mode and the mouse as set. */
void restore_play_screen();

/* Clears the frame, shows the loading plaque and applies the play
 * palette; the bar starts empty. */
void show_loading_screen();

/* Draws the bar at `steps` of the level loader's steps and presents. */
void loading_progress(int steps);
