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
#include "ui/screens.h"
#include "world/sound_ids.h"
#include "world/play.h"

/* A press as the title screen sees it: a keycode, -(mouse button) or
 * -256 - (gamepad button); 0 for anything else. */
static int32_t press_code(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN: return (int32_t)event.key.key;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: return -(int32_t)event.button.button;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: return -256 - (int32_t)event.gbutton.button;
    default: return 0;
    }
}

static int32_t wait_for_title_press()
{
    present_frame();
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (filter_system_event(&event)) {
                continue;
            }
            const int32_t code = press_code(event);
            if (code != 0) {
                return code;
            }
        }
        wait_next_tick();
    }
}

/* The first song of the list, or 0 (silence) when the list is empty. */
static void request_title_song()
{
    music_request(game_tables.song_count > 0 ? game_tables.song_list[0] : 0);
}

static int32_t title_screen()
{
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

    /* Escape, the right mouse button and the guide and misc pads open the
     * in-game menu once it exists; every other press starts a new game. */
    wait_for_title_press();
    SDL_free(picture);
    request_title_song();
    clear_frame();
    present_frame();
    set_palette(GAME_PALETTE_ID);
    return OUTCOME_EXIT;
}

/* Until the scenario picker and difficulty choice exist: a new game of the
 * scenario already open, at the configured difficulty, when it has levels. */
static bool new_game_flow()
{
    if (!game_tables.level_table || game_tables.level_table->level_count == 0) {
        return false;
    }
    game_state.outcome = OUTCOME_NEW_GAME;
    return true;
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
    /* The intro plays here once, when that screen exists. */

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
