/* Player settings and their INI file "stahlport.ini" in SDL's user storage
 * for "stahlport". The file is read once at start-up and rewritten in full
 * after every change. */
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

enum SoundFlags : uint16_t { SOUND_EFFECTS = 1, SOUND_MUSIC = 2 };
enum MoveFlags : uint16_t { MOVE_ALWAYS_RUN = 1, MOVE_ALWAYS_STRAFE = 2 };

struct Settings {
    bool mouse;
    uint16_t move_flags;
    bool governor;
    uint16_t sound_flags;
    uint16_t view_size;   /* ScreenMode index for play */
    bool fullscreen;
    uint8_t scale_mode;   /* 0 integer, 1 letterbox, 2 stretch */
    bool filter;
    char *save_dir;       /* remembered folders, owned, or none */
    char *scenario_dir;
};
extern Settings settings;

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
