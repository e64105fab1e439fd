/* The paths saved games and scenario choices pass between the command line,
 * the menus and start-up. Each is an owned string or none. */
#pragma once

struct SavegamePaths {
    char *savegame_path;
    char *requested_scenario_path;
    char *current_scenario_path;
};
extern SavegamePaths savegame_paths;

void savegame_paths_free();
