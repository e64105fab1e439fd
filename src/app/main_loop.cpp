#include "app/app.h"
#include "app/command_line.h"
#include "app/level_loop.h"
#include "assets/game_tables.h"
#include "assets/picture.h"
#include "audio/music.h"
#include "base/catalogue.h"
#include "hud/status_bar.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "ui/intro.h"
#include "ui/menu.h"
#include "ui/new_game.h"
#include "ui/screens.h"
#include "world/sound_ids.h"
#include "world/play.h"

/* Presses that open the in-game menu from the title: Escape, the right
 * mouse button, the gamepad's guide and misc 1 buttons. */
static bool is_menu_press(int32_t code)
{
    return code == SDLK_ESCAPE || code == -SDL_BUTTON_RIGHT || code == -256 - SDL_GAMEPAD_BUTTON_GUIDE ||
           code == -256 - SDL_GAMEPAD_BUTTON_MISC1;
}

/* Waits on the title picture until a press that is not a menu key, or a
 * menu that ends the title: the result. 0 when the title must start over. */
static int32_t title_wait(const uint8_t *picture)
{
    for (;;) {
        present_frame();
        if (!is_menu_press(wait_for_press(0))) {
            return OUTCOME_EXIT;
        }
        const int32_t result = menu_run(false);
        if (result == MENU_BACK_TO_TITLE) {
            return 0;
        }
        if (result > 0) {
            return result;
        }
        /* The menu drew over the picture. */
        if (picture) {
            raw_picture_blit(picture, 0, 0);
        }
    }
}

static int32_t title_screen()
{
    for (;;) {
        game_state.outcome = OUTCOME_NONE;
        set_screen_mode(1);
        fade_to_black();

        uint8_t *picture = raw_picture_load(STARTUP_PICTURE_ID);
        if (picture) {
            raw_picture_blit(picture, 0, 0);
            present_frame();
        }
        request_title_song();
        fade_to_palette(STARTUP_PALETTE_ID);

        const int32_t result = title_wait(picture);
        SDL_free(picture);
        if (result == 0) {
            continue;
        }
        request_title_song();
        clear_frame();
        present_frame();
        set_palette(GAME_PALETTE_ID);
        return result;
    }
}

static void game_run()
{
    if (game_state.outcome != OUTCOME_LOAD_GAME) {
        new_game_defaults();
    }
    restore_play_screen();
    input.strafe_accum = input.forward_accum = input.turn_accum = 0;
    input.mouse_buttons = 0;
    input.pad_command = 0;
    level_loop();
    SDL_SetWindowRelativeMouseMode(video.window, false);
    music_stop();
}

int stahl_main(int argc, char **argv)
{
    game_state.outcome = OUTCOME_NONE;
    parse_command_line(argc, argv);
    app_startup();
    wait_next_tick();
    SDL_SetWindowRelativeMouseMode(video.window, false);
    status_bar.digit_base = STATUS_DIGITS;
    status_bar.tally_running = false;
    if (game_state.outcome == OUTCOME_NONE && !app.skip_title) {
        intro_run();
    }

    for (;;) {
        if (game_state.outcome == OUTCOME_NONE && !app.skip_title) {
            game_state.outcome = title_screen();
        }
        app.skip_title = false;
        if (game_state.outcome != OUTCOME_NEW_GAME && game_state.outcome != OUTCOME_LOAD_GAME &&
            !new_game_flow()) {
            game_state.outcome = OUTCOME_NONE;
            continue;
        }
        while (game_state.outcome == OUTCOME_NEW_GAME || game_state.outcome == OUTCOME_LOAD_GAME) {
            game_run();
        }
    }
}
