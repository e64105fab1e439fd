/* The player's settings: built-in defaults, then the configuration file,
 * then the command line; the menus change them. Read by the window, the
 * audio, the controls and the game. */
#pragma once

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
    bool view_detail;     /* the 3D view drawn at the window's own pixels */
    bool widescreen;      /* the 3D view fills the window's shape */
    bool rumble;          /* gamepads rumble at blows and shots */
    char *save_dir;       /* remembered folders, owned, or none */
    char *scenario_dir;
};
extern Settings settings;
