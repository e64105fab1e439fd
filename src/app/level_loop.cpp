/*
 * Drives a game from level to level and each level pass by pass: level_loop loads a level, runs
 * play_loop until the outcome leaves OUTCOME_PLAYING, then chooses death, victory, the next level
 * with its tally, or a return to the caller. play_loop takes each pass either from a demo being
 * played back or from the clock and the devices, noting the latter for a recording, then advances
 * the world and draws it. game_run wraps one whole game, from clearing carried-over input to
 * stopping the music.
 */
#include "app/level_loop.h"

#include "app/between_levels.h"
#include "app/demos.h"
#include "app/play_input.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "audio/music.h"
#include "base/fatal.h"
#include "persist/savegame.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "state/world.h"
#include "ui/error_box.h"
#include "ui/screens.h"
#include "world/automap.h"
#include "world/play.h"
#include "world/sound_ids.h"
#include "world/world_hash.h"

/* Ticks the screen stays still between two levels. */
static constexpr int LEVEL_PAUSE_TICKS = 31;

void log_saved_world(const char *when)
{
    // The priority check keeps the world from being hashed when debug logging is off.
    if (SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION) <= SDL_LOG_PRIORITY_DEBUG) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "world %016llx %s", (unsigned long long)saved_world_hash(), when);
    }
}

uint16_t play_clock_now()
{
    const unsigned __int128 ns = SDL_GetTicksNS();
    // Nanoseconds times 60 over a billion gives 60 Hz ticks, so 1.5 s is 90; the 128-bit product
    // cannot overflow, and the 16-bit result wraps, which elapsed-time differences absorb.
    return (uint16_t)(ns * 60 / 1000000000u);
}

void level_start()
{
    music_request(level_song(game_state.level));
    if (!load_level_map(game_state.level)) {
        release_level_caches();
        music_stop();
        // Each failed attempt frees the caches and drops to the next smaller screen mode;
        // set_screen_mode returns the view size actually set, and with none smaller left the
        // program stops.
        while (!load_level_map(game_state.level)) {
            release_level_caches();
            if (settings.view_size == 0) {
                fatal_error("Failed to load map file");
            }
            settings.view_size = set_screen_mode((uint16_t)(settings.view_size - 1));
        }
        /* The song was stopped to give its memory back for the retries. */
        music_request(level_song(game_state.level));
    }
    view_setup((int16_t)settings.view_size);
    if (!level_enter()) {
        show_error_box(savegame.message);
    }
}

int32_t sample_controls()
{
    int32_t r = sample_play_input();
    if (r != 0) {
        return r;
    }
    if (input.player_command & CMD_AUTOMAP) {
        r = automap_run();
        if (r != 0) {
            return r;
        }
    }
    controls_from_command(input.player_command);
    return 0;
}

void play_loop()
{
    // Starting the clock here makes the first pass's elapsed time count from the level's start,
    // not from whatever came before.
    play.play_clock = play_clock_now();
    do {
        if (demos.playing) {
            if (!demo_playback_pass()) {
                break;
            }
        } else {
            wait_next_tick();
            demo_record_before_pass();
            const uint16_t now = play_clock_now();
            // Unsigned 16-bit subtraction gives the right count across the clock's wrap: from
            // 65530 to 4 is 10 ticks.
            const uint16_t elapsed = (uint16_t)(now - play.play_clock);
            game_state.level_time += elapsed;
            play.play_clock = now;
            play.tics = pass_tics(elapsed, settings.governor);
            const int32_t r = sample_controls();
            // A menu or automap outcome ends the level before the pass is recorded or given to the
            // world.
            if (r != 0) {
                game_state.outcome = r;
                break;
            }
            demo_record_pass(elapsed);
        }
        world_pass_at_view_centre();
        render_view();
        demos.in_pass = false;
    } while (game_state.outcome == OUTCOME_PLAYING);
    music_stop();
}

/* Nothing is drawn; events still reach the system filter. */
static void pause_between_levels()
{
    for (int tick = 0; tick < LEVEL_PAUSE_TICKS; tick++) {
        wait_next_tick();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            filter_system_event(&event);
        }
    }
}

void level_loop()
{
    for (;;) {
        show_loading_screen();
        // Read before level_start, which turns OUTCOME_LOAD_GAME into OUTCOME_PLAYING.
        const bool restoring = game_state.outcome == OUTCOME_LOAD_GAME;
        level_start();
        if (game_state.outcome != OUTCOME_PLAYING) {
            return;  /* the saved game could not be restored: back to the title */
        }
        if (restoring) {
            log_saved_world("restored");
        }
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "level %u started", game_state.level);
        SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
        set_palette(GAME_PALETTE_ID);
        play_loop();
        if (demos.playing && demos.over) {
            return;  /* the demo ran out or was ended in the middle of a level */
        }

        GameState &g = game_state;
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "level %u ended: %s", g.level, outcome_name(g.outcome));
        if (g.outcome == OUTCOME_NEW_GAME || g.outcome == OUTCOME_LOAD_GAME) {
            return;
        }
        if (demos.playing) {
            if (!demo_between_levels()) {
                return;
            }
            continue;
        }
        if (g.outcome == OUTCOME_DIED) {
            // Death replays the same level, since g.level is left as it was; losing the last life
            // returns OUTCOME_NONE so the title follows.
            g.lives--;
            death_sequence();
            if (g.lives != 0) {
                continue;
            }
            g.outcome = OUTCOME_NONE;
            return;
        }
        /* A level the table does not hold is corrupt data, never read. */
        g.next_level = following_level();
        if (g.next_level == LEVEL_NONE) {
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "victory");
            /* The recording ends with the world its last pass left, which
             * every replay reaches; the tally below may be cut short. */
            demo_record_finish();
            victory_sequence();
            release_level_caches();
            fade_to_black();
            intermission();
            add_level_to_game_totals();
            restore_play_screen();
            g.outcome = OUTCOME_NONE;
            return;
        }
        if (!level_entry(g.next_level)) {
            fatal_error("Game data is corrupted");
        }
        level_leave();
        pause_between_levels();
        // A warp skips the tally and its bonus, and the level's counts are not added to the game
        // totals.
        if (g.outcome != OUTCOME_WARP) {
            fade_to_black();
            intermission();
            add_level_to_game_totals();
            restore_play_screen();
        }
        g.level = g.next_level;
    }
}

void game_run()
{
    if (game_state.outcome != OUTCOME_LOAD_GAME) {
        new_game_defaults();
    }
    restore_play_screen();
    // Motion and buttons left from before the game would otherwise be applied in its first pass.
    input.strafe_accum = input.forward_accum = input.turn_accum = 0;
    input.mouse_buttons = 0;
    input.pad_command = 0;
    demo_record_begin();
    level_loop();
    demo_record_finish();
    SDL_SetWindowRelativeMouseMode(video.window, false);
    music_stop();
}
