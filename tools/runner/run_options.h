/* The headless runner's command line. */
#pragma once

#include <string>

struct RunOptions {
    std::string rsrc, scenario, frames, record, replay, save_file;
    int difficulty = 1;  /* 1..4 as on the game's command line */
    bool god = false;
    int level = 0;
    int mode = 0;
    int tics = 1;
    int every = 1;
    int levels = 1 << 30;
    bool retry = false;
    long max_passes = 60 * 60 * 15;
    long save_at = 0;
};

/* The options of argv; prints the usage and exits with status 2 on any
 * mistake. */
RunOptions parse_run_options(int argc, char **argv);

/* Prints the usage and exits with status 2. */
[[noreturn]] void run_usage();
