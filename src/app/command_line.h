/* The command line, parsed before SDL is initialised. */
#pragma once

#include <cstdint>

struct CommandLine {
    bool has_difficulty;     /* -d was given */
    uint16_t difficulty;     /* already mapped to 0..3 */
    const char *record_path; /* --record, or none; points into argv */
    const char *demo_path;   /* --demo, or none; points into argv */
    const char *demo_scenario_path;  /* -s with --demo: the demo's scenario, or none */
    char **import_paths;     /* the paths after --import; point into argv */
    int import_count;
};
extern CommandLine command_line;

/* Fills command_line, the main resource file (-r), requested_scenario_path,
 * savegame_path, GameState's outcome and AppState's skip_title. --record
 * needs a scenario and a difficulty, refuses a saved game, and is refused
 * when its file could not be written or the scenario's name recorded;
 * --demo goes alone or with -s. --import takes every argument after it up
 * to the next switch. Exits with status 0 after --help and 1 after any
 * error. */
void parse_command_line(int argc, char **argv);
