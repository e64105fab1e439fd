/* The command line, parsed before SDL is initialised. */
#pragma once

#include <cstdint>

struct CommandLine {
    bool has_difficulty;     /* -d was given */
    uint16_t difficulty;     /* already mapped to 0..3 */
    const char *record_path; /* --record, or none; points into argv */
    const char *demo_path;   /* --demo, or none; points into argv */
    char **import_paths;     /* the paths after --import; point into argv */
    int import_count;
};
extern CommandLine command_line;

/* Fills command_line, the main resource file (-r), requested_scenario_path,
 * savegame_path, GameState's outcome and AppState's skip_title. --record
 * needs a scenario and a difficulty and refuses a saved game; --demo goes
 * alone. --import takes every argument after it up to the next switch.
 * Exits with status 0 after --help and 1 after any error. */
void parse_command_line(int argc, char **argv);
