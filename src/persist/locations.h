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
/* The search itself: pref_folder first, then base_folder (may be none).
 * Sets the main resource file or ends the program; the not-found message
 * names pref_folder. */
void locate_main_resource_in(const char *pref_folder, const char *base_folder);
/* The two folders whose Levels/ subfolders hold scenarios, the
 * preferences folder's first; either may be none. */
void scenario_folder_bases(const char *folders[2]);
void enumerate_scenario_folders(SDL_EnumerateDirectoryCallback callback, void *user_data);
/* The path of the regular file `name` in the first scenario folder that
 * holds one, in the order enumerate_scenario_folders goes; an owned string,
 * or none. */
char *find_in_scenario_folders(const char *name);
void locations_free();
