/*
 * Starts and stops the whole program. app_startup installs the fatal-error handlers before
 * anything can fail. It then brings up SDL and the gamepads, applies defaults, saved settings and
 * the command line, opens resources and audio, and loads the game tables, from a requested
 * scenario when there is one. Last, it shows a first frame. app_shutdown closes every subsystem
 * and frees the settings strings, then exits without returning. app_quit is the orderly way out,
 * since it finishes a demo recording first.
 */
#include "app/app.h"
#include "app/command_line.h"
#include "app/demos.h"
#include "app/import_run.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "audio/audio.h"
#include "audio/music.h"
#include "audio/sound_table.h"
#include "audio/synth.h"
#include "base/fatal.h"
#include "persist/config.h"
#include "persist/locations.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "ui/error_box.h"
#include "ui/screens.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

// Program-wide state shared by the app files; wait_next_tick keeps its tick counter here.
AppState app;

/* The box and the orderly shutdown that every fatal error ends in. */
static void show_fatal_error(const char *message)
{
    // The window may not exist yet when the failure comes early; when it does, relative mouse mode
    // is left so the pointer can reach the box.
    if (video.window) {
        SDL_SetWindowRelativeMouseMode(video.window, false);
    }
    show_message_box(SDL_MESSAGEBOX_ERROR, "Fatal Error", message);
    app_shutdown(1);
}

void app_startup()
{
    // Installed first, so every fatal_error below already ends through these handlers.
    fatal_install_handlers({show_fatal_error, app_quit});
    if (!SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMEPAD | SDL_INIT_EVENTS)) {
        fatal_error("SDL_Init: %s", SDL_GetError());
    }
    SDL_SetAppMetadata("Stahlgard Keep", "1.0", "StahlPort");
    gamepads_open_all();

    settings_defaults();
    // Saved settings overwrite the defaults, and a difficulty from the command line then overrides
    // both.
    config_load();
    if (command_line.has_difficulty) {
        game_state.difficulty = command_line.difficulty;
    }

    import_from_command_line();
    locate_main_resource_file();
    load_instruments();
    audio_open();
    // Set before load_game_tables, which only calls the hook when it is set, so the very first
    // sound list reaches the sound-table builder.
    sound_list_changed = build_sound_table;
    view_tables_alloc();
    level_map.progress = loading_progress;

    if (savegame_paths.requested_scenario_path) {
        game_tables_change_scenario(savegame_paths.requested_scenario_path);
        // The requested path becomes the current one only when a new game follows; ownership
        // moves, the old string is freed, and the request is cleared so it is never freed twice.
        if (game_state.outcome == OUTCOME_NEW_GAME) {
            SDL_free(savegame_paths.current_scenario_path);
            savegame_paths.current_scenario_path = savegame_paths.requested_scenario_path;
            savegame_paths.requested_scenario_path = nullptr;
        }
    }
    load_game_tables();

    set_screen_mode(2);
    clear_frame();
    present_frame();

    /* A saved game named on the command line that cannot be read starts
     * the program at the title; one that does not even open is only
     * reported here, the box being for saved games that are damaged. */
    if (game_state.outcome == OUTCOME_LOAD_GAME && !savegame_read(savegame_paths.savegame_path)) {
        if (savegame.message[0] == '\0') {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Saved game not opened: %s: %s", savegame_paths.savegame_path,
                         std::strerror(errno));
        }
        show_error_box(savegame.message);
        // The failed load falls back to the title instead of starting play.
        game_state.outcome = OUTCOME_NONE;
    }
}

void app_shutdown(int status)
{
    gamepads_close_all();
    audio_close();
    music_stop();
    close_synth();
    video_close();
    locations_free();
    resources_close_all();
    sound_table_free();
    config_close();
    SDL_Quit();
    savegame_paths_free();
    // These strings are freed with SDL_free, so they are emptied here as well as after SDL_Quit.
    SDL_free(settings.save_dir);
    SDL_free(settings.scenario_dir);
    settings.save_dir = settings.scenario_dir = nullptr;
    std::exit(status);
}

void app_quit()
{
    // The recording is finished before shutdown, because app_shutdown exits and never returns.
    demo_record_finish();
    app_shutdown(0);
}
