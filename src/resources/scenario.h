/* The current scenario file. */
#pragma once

#define DEFAULT_SCENARIO_PATH "Levels/Outer Vaults (30 Levels).bin"

/* Replaces the current scenario; a file that does not open is fatal
 * ("MountMapFile: %s: %s"). None means DEFAULT_SCENARIO_PATH. Closing the
 * old file frees every block still loaded from it: whoever holds one
 * releases it first (game_tables_change_scenario does so for the game
 * tables). */
void scenario_open(const char *path);
