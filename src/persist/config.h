/* Player settings and their INI file "stahlport.ini" in SDL's user storage
 * for "stahlport". The file is read once at start-up and rewritten in full
 * after every change. */
#pragma once

#include "state/settings.h"

#include <SDL3/SDL.h>
#include <cstdint>


/* Built-in defaults, including GameState's difficulty and the bindings. */
void settings_defaults();

/* The user storage handle, opened on first use and kept until shutdown. */
struct ConfigState {
    SDL_Storage *storage;
};
extern ConfigState config;

void config_load();
void config_save();
/* inih's per-pair callback; always returns 1 so parsing goes on. */
int config_apply(void *user, const char *section, const char *key, const char *value);
/* Parses INI text in memory through config_apply. */
void config_parse_text(const char *text);
/* Builds the file's text; a new string (free with SDL_free). */
char *config_format();
void config_close();
