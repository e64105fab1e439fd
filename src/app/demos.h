/* Demos in the window: recording the game started from the command line
 * (--record) and playing a demo file back (--demo). The recorder notes what
 * each pass of the play loop gave the world; the player gives the world
 * those passes again instead of the devices and the clock, at the recorded
 * pace, and does the between-level steps without their screens. */
#pragma once

#include "persist/demo_file.h"

#include <cstdint>
#include <string>

struct DemoSession {
    std::string record_path;   /* --record; empty when not recording */
    bool recording;            /* the recorded game is running */
    DemoFile recorded;
    int recorded_mode;         /* screen mode and Always Run as last written */
    int recorded_run;
    uint32_t weapon_before;    /* pending_weapon before the devices were read */
    bool in_pass;              /* a pass of play began and has not reached its frame */
    uint64_t world_before_pass;  /* the world's hash as that pass began, when logged */
    int pending_cheat_count;   /* cheat words typed since the last pass */
    int8_t pending_cheats[DEMO_MAX_CHEATS_PER_PASS];

    std::string demo_path;     /* --demo */
    std::string demo_scenario_path;  /* -s with --demo; empty to look in the Levels folders */
    bool playing;              /* the world is advanced from `played` */
    DemoFile played;
    size_t next_pass;
    bool over;                 /* the demo ran out or was ended */
    bool won;                  /* the demo's game was won ... */
    uint64_t won_world;        /* ... and its last pass left this world */
};
extern DemoSession demos;

/* --- recording --- */

/* Starts recording the new game GameState holds, when --record asked for
 * it and nothing was recorded yet. */
void demo_record_begin();

/* A cheat word typed while the devices were read, before it is applied:
 * false when the pass being recorded holds as many as it can (the automap
 * is one pass however long it stays open), and the word must not be
 * applied, or the replay would differ. */
bool demo_record_cheat(int word);

/* Takes back the last cheat word `word` noted for the coming pass: one
 * whose effect the game undid before the pass. */
void demo_record_forget_cheat(int word);

/* As a pass of play begins, before its clock and devices are read. A
 * recording that ends within the pass (the menu's Quit, New Game or Open)
 * ends with the world as the pass found it, the last one recorded. */
void demo_record_before_pass();

/* The pass about to be given to the world: its command and motions, ticks
 * and level-clock ticks, and whatever else changed since the last pass. */
void demo_record_pass(uint16_t elapsed);

/* Ends the recording, writing the file; an error box says when it cannot
 * be written. */
void demo_record_finish();

/* --- playing back --- */

/* Plays the --demo file in the window from its first level, then returns;
 * a damaged file or a missing scenario gets an error box. */
void demo_play();

/* Waits the next pass's ticks and gives it to the world. False when the
 * demo is over (ran out, or a press ended it): no pass was given. */
bool demo_playback_pass();

/* After a level of the demo ended (outcome): the between-level step the
 * game takes, without its screens. False when the demo ends here: the game
 * was lost or won, or the demo has no more passes. */
bool demo_between_levels();

/* Logs the world hash at the end of a demo, at debug level: of a won game,
 * the world its last pass left, as the recording logs it. */
void demo_log_world();
