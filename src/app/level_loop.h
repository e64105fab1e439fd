/* The level loop, which carries a game from level to level, and the play
 * loop, which advances the world in passes paced to the 60 Hz tick and
 * shows each pass. The world itself is world/play.h; these loops add the
 * clock, the devices, the screens and the presentation. */
#pragma once

#include <cstdint>

/* Runs the game GameState holds until it ends (outcome OUTCOME_NONE) or is
 * left (OUTCOME_NEW_GAME, OUTCOME_LOAD_GAME). A saved game that cannot be
 * restored ends it too, with OUTCOME_NONE, so that the title follows. */
void level_loop();

/* One game as the main loop runs it: the new-game values unless a saved
 * game waits to be restored, the play screen, no motion or button carried
 * over from before, the level loop, then the music stopped. */
void game_run();

/* Loads level `level` of GameState, falling back to smaller screen modes
 * when it does not fit, and readies it for play: outcome OUTCOME_PLAYING.
 * With OUTCOME_LOAD_GAME the saved world is restored over it; when the
 * file does not fit the level an "Error" box says why, the level is
 * released and outcome is OUTCOME_NONE. */
void level_start();

/* Passes until outcome leaves OUTCOME_PLAYING. */
void play_loop();

/* The controls of one pass, the automap included: 0 to go on, else an
 * outcome. */
int32_t sample_controls();

/* Logs the hash of what a saved game keeps of the world, "world HASH
 * `when`", at debug level; nothing is hashed when that level is off. */
void log_saved_world(const char *when);

/* The 60 Hz tick count of SDL's clock, truncated to 16 bits. */
uint16_t play_clock_now();
