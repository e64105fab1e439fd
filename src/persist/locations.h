/* Where the main resource file and the scenario folders are looked for. */
#pragma once

#include <SDL3/SDL.h>

#define LEVELS_FOLDER "Levels/"

struct LocationState {
    char *pref_path;  /* cached, owned, freed at shutdown */
};
extern LocationState locations;

const char *get_pref_path();
/* Searches the 48 candidates unless -r already opened the main file; a
 * fruitless search is fatal with one of the two guiding messages. */
void locate_main_resource_file();
void enumerate_scenario_folders(SDL_EnumerateDirectoryCallback callback, void *user_data);
void locations_free();
