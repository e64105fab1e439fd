/*
 * Runs the new-game flow: the scenario list, unless a scenario is already requested, and then the
 * difficulty screen. Backing out of the difficulty screen drops the requested scenario, then
 * reopens the list when it was shown and otherwise cancels. Choosing a difficulty moves the
 * requested path to the current one, reloads the game tables and forgets the saved-game path.
 * Cancelling restores the screen mode, view and palette of the game that was running.
 */
#include "ui/new_game.h"

#include "assets/game_tables.h"
#include "audio/audio.h"
#include "base/catalogue.h"
#include "hud/status_bar.h"
#include "persist/config.h"
#include "persist/savegame_paths.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/picker_screen.h"
#include "ui/screens.h"

static bool game_in_progress()
{
    return game_state.outcome == OUTCOME_PLAYING || game_state.outcome == OUTCOME_AUTOMAP;
}

/* Back to the screen the flow was started from. */
static bool flow_cancelled()
{
    // With no game running only the screen mode is set; there is no view or palette to restore.
    if (!game_in_progress()) {
        set_screen_mode(2);
        return false;
    }
    // The view size is stored back as `set_screen_mode` returns it before the view is set up with
    // it.
    settings.view_size = set_screen_mode(settings.view_size);
    view_setup((int16_t)settings.view_size);
    if (game_state.outcome == OUTCOME_PLAYING) {
        set_palette(PLAY_PALETTE_ID);
        status_bar_draw();
    }
    return false;
}

static bool start_new_game(int32_t difficulty)
{
    play_sound(SOUND_PICKER_DONE);
    game_state.difficulty = (uint16_t)difficulty;
    config_save();  /* the next start preselects it */
    SavegamePaths &paths = savegame_paths;
    // The requested path's ownership passes to `current_scenario_path`, and the request is cleared
    // so it is not freed twice or reused.
    SDL_free(paths.current_scenario_path);
    paths.current_scenario_path = paths.requested_scenario_path;
    paths.requested_scenario_path = nullptr;
    clear_frame();
    present_frame();
    game_tables_change_scenario(paths.current_scenario_path);
    load_game_tables();
    game_state.outcome = OUTCOME_NEW_GAME;
    // A new game has no file yet, so the next Save asks for one rather than overwriting the
    // previous game's save.
    SDL_free(paths.savegame_path);
    paths.savegame_path = nullptr;
    return true;
}

bool new_game_flow()
{
    play_sound(SOUND_PICKER_OPEN);
    bool list_shown = false;
    for (;;) {
        if (!savegame_paths.requested_scenario_path) {
            if (!scenario_list_run()) {
                return flow_cancelled();
            }
            list_shown = true;
        }
        const int32_t difficulty = difficulty_run();
        if (difficulty >= 0) {
            return start_new_game(difficulty);
        }
        // The scenario is dropped when backing out so the next pass shows the list instead of
        // skipping it.
        SDL_free(savegame_paths.requested_scenario_path);
        savegame_paths.requested_scenario_path = nullptr;
        if (!list_shown) {
            return flow_cancelled();
        }
    }
}
