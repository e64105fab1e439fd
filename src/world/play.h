/* The game world's side of the level and play loops: a new game's values,
 * turning the command word into the pass's controls, one pass of the
 * world, and entering and leaving a level (the score is world/score.h).
 * The loops themselves, which pace, present and read devices, are the
 * application's (app/level_loop.h); the headless runner drives these
 * directly. */
#pragma once

#include <cstdint>

/* At most this many ticks of world per pass. */
constexpr uint16_t MAX_TICS = 4;

/* The ticks the world advances in a pass that comes `elapsed` ticks after
 * the previous one: elapsed itself (0 included) with the speed governor
 * on, at most MAX_TICS; always MAX_TICS with it off. */
uint16_t pass_tics(uint16_t elapsed, bool governor);

/* GameState's values for a new game (difficulty is kept). */
void new_game_defaults();

/* play.controls from a PlayerCommand; CMD_AUTOMAP is not a control. */
void controls_from_command(uint16_t command);

/* One pass of the world after the controls are set: doors, the moving
 * pushwall, the player, every actor, the projectiles and the status-bar
 * face, advanced by play.tics. */
void world_pass();

/* The view at the player, where the next frame is drawn from. */
void view_follow_player();

/* One pass as every loop plays it, after the controls are set: the guns
 * aim at the centre column of the last frame drawn, the world advances,
 * and the view follows the player. */
void world_pass_at_view_centre();

/* The status-bar face's blinking, by play.tics. */
void face_animate();

/* Song list entry of a level's music: level + 2 when the list has it, else
 * 0 (no music). */
uint16_t level_song(uint16_t level);

/* After the level's map is loaded and the view set up: the play state of a
 * new level (or the saved world, when outcome is OUTCOME_LOAD_GAME), the
 * whole status bar, and outcome = OUTCOME_PLAYING. False when the saved
 * world does not fit the level (savegame.message says why): the level is
 * released and outcome is OUTCOME_NONE. */
bool level_enter();

/* The level the finished one leads to, by the outcome: the secret exit's
 * level, the level-skip's choice, or the normal exit's. LEVEL_NONE (the
 * game is won) also when the current level has no entry. */
uint16_t following_level();

/* The finished level's time, par and counters added to the game's. */
void add_level_to_game_totals();

/* Releases the level's map and the cached wall and sprite pictures. */
void release_level_caches();

/* Leaving a level for another: the caches, and the keys. */
void level_leave();
