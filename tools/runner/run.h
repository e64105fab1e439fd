/* The headless runner's game: levels played pass by pass by the computer
 * player or from a demo, each pass drawing the view in memory (the guns aim
 * at what the last frame showed), with the between-level steps the game
 * does, and with --retry the saved points a player with saved games would
 * go back to. */
#pragma once

#include "persist/demo_file.h"
#include "runner/run_options.h"

#include <cstdint>
#include <vector>

struct Run {
    RunOptions options;
    DemoFile demo;           /* the demo replayed, or the one being recorded */
    bool replaying = false;
    size_t next_demo_pass = 0;
    long total_passes = 0;
    bool saved = false;      /* --save-at's game was written */
    bool won = false;        /* the game was won ... */
    uint64_t won_world = 0;  /* ... and its last pass left this world, as the game's recording ends it */
    std::vector<uint8_t> palette;
};

/* Draws frames in screen mode `mode` from now on. */
void run_configure_frame(int mode);

/* The play palette as the game applies it, for the frames written. */
std::vector<uint8_t> run_play_palette();

/* Removes the frames --frames wrote of passes after `kept_passes` up to
 * `played_passes`: passes a retry took back. */
void run_forget_frames(const RunOptions &options, long kept_passes, long played_passes);

/* Plays levels from GameState's until the game is won or lost, the demo
 * ends, the levels asked for were played or a level takes too long,
 * printing a line per level; returns the exit status. */
int run_play_game(Run &run);
