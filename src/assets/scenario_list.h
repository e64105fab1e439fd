/* The scenario files a folder offers, with their display names and the
 * preview picture each one carries, for the scenario picker. */
#pragma once

#include <SDL3/SDL.h>

struct ScenarioInfo {
    SDL_Surface *preview;  /* 'PICT' 1 of the file, or none */
    char *name;            /* display name from the file name */
    char *path;            /* directory + file name */
};

/* Grown by scenario_probe; the picker owns, sorts and frees it. */
struct ScenarioList {
    ScenarioInfo *items;
    int count;
    int capacity;
};

/* Directory-enumeration callback; user data is a ScenarioList. Appends each
 * file that opens as a resource file and always asks to continue. */
SDL_EnumerationResult SDLCALL scenario_probe(void *list, const char *directory, const char *file_name);

/* Display name of a scenario file: a new string (free with SDL_free). */
char *scenario_display_name(const char *file_name);

int SDLCALL scenario_name_compare(const void *a, const void *b);

void scenario_list_free(ScenarioList *list);
