/*
 * Runs the program: it reads the command line, starts up, plays a --demo file or the intro, then
 * loops forever between the title screen and games. An outcome of OUTCOME_NEW_GAME or
 * OUTCOME_LOAD_GAME runs games back to back without the title; any other title result goes through
 * new_game_flow, and when that declines, the title comes back.
 */
#include "app/app.h"
#include "app/command_line.h"
#include "app/demos.h"
#include "app/level_loop.h"
#include "app/title_screen.h"
#include "hud/status_bar.h"
#include "platform/events.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "ui/new_game.h"
#include "ui/screens.h"
#include "world/sound_ids.h"
#include "world/play.h"

int stahl_main(int argc, char **argv)
{
    game_state.outcome = OUTCOME_NONE;
    parse_command_line(argc, argv);
    app_startup();
    wait_next_tick();
    SDL_SetWindowRelativeMouseMode(video.window, false);
    status_bar.digit_base = STATUS_DIGITS;
    status_bar.tally_running = false;
    if (command_line.record_path) {
        demos.record_path = command_line.record_path;
    }
    if (command_line.demo_path) {
        demos.demo_path = command_line.demo_path;
        demos.demo_scenario_path = command_line.demo_scenario_path ? command_line.demo_scenario_path : "";
        demo_play();
    } else if (game_state.outcome == OUTCOME_NONE && !app.skip_title) {
        intro_run();
    }

    for (;;) {
        if (game_state.outcome == OUTCOME_NONE && !app.skip_title) {
            game_state.outcome = title_screen();
        }
        // Skipping the title applies to the first round only.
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
