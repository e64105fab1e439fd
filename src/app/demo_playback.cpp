#include "app/demos.h"

#include "app/level_loop.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "audio/music.h"
#include "base/catalogue.h"
#include "base/fatal.h"
#include "hud/status_bar.h"
#include "persist/locations.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/file_io.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/error_box.h"
#include "ui/screens.h"
#include "world/level_end.h"
#include "world/play.h"
#include "world/replay.h"
#include "world/world_hash.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstring>

void demo_log_world()
{
    const DemoSession &d = demos;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "world %016llx end of demo",
                 (unsigned long long)(d.won ? d.won_world : world_hash()));
}

static void show_demo_error(char *message)
{
    show_error_box(message);
    SDL_free(message);
}

/* The demo's scenario: the file -s gave, or the one of its name in the
 * first Levels folder that has it. An owned path, or none after an error
 * box. */
static char *find_demo_scenario(const DemoFile &demo, const std::string &given)
{
    if (!given.empty()) {
        FILE *file = file_open_read(given.c_str());
        if (!file) {
            show_demo_error(format_alloc("The demo's scenario %s cannot be opened: %s", given.c_str(), strerror(errno)));
            return nullptr;
        }
        std::fclose(file);
        return format_alloc("%s", given.c_str());
    }
    char *path = find_in_scenario_folders(demo.scenario_name.c_str());
    if (!path) {
        const char *folders[2];
        scenario_folder_bases(folders);
        show_demo_error(format_alloc("The demo's scenario \"%s\" is not in a Levels folder (%s" LEVELS_FOLDER
                                     "%s%s%s); give its path with -s.",
                                     demo.scenario_name.c_str(), folders[0] ? folders[0] : "", folders[1] ? " or " : "",
                                     folders[1] ? folders[1] : "", folders[1] ? LEVELS_FOLDER : ""));
    }
    return path;
}

/* The demo's scenario checked as a saved game's is, then made current;
 * false after an error box. A file that is no scenario, or whose first
 * level would not load, must not reach the scenario switch's fatal end. */
static bool open_demo_scenario(const DemoFile &demo, const std::string &given)
{
    const char *name = demo.scenario_name.c_str();
    char *path = find_demo_scenario(demo, given);
    if (!path) {
        return false;
    }
    ResourceFile *scenario = resource_file_open(path, nullptr);
    uint16_t bsp_count = 0;
    if (!scenario || !scenario_level_loads(scenario, (uint16_t)demo.level, &bsp_count)) {
        show_demo_error(scenario ? format_alloc("The demo starts on level %d, which its scenario \"%s\" cannot load.",
                                                demo.level, name)
                                 : format_alloc("The demo's scenario \"%s\" is not a scenario file.", name));
        resource_file_close(scenario);
        SDL_free(path);
        return false;
    }
    game_tables_use_scenario(scenario);
    SDL_free(savegame_paths.current_scenario_path);
    savegame_paths.current_scenario_path = path;
    return true;
}

/* The player's own game, which a demo borrows: its difficulty and its
 * scenario, kept open. */
struct PlayersGame {
    uint16_t difficulty;
    char *scenario_path;
    ResourceFile *scenario_file;
};

static PlayersGame set_players_game_aside()
{
    PlayersGame kept = {game_state.difficulty, savegame_paths.current_scenario_path, resources.scenario_file};
    savegame_paths.current_scenario_path = nullptr;
    /* The tables came from the player's scenario, which stays open. */
    release_game_tables();
    resources.scenario_file = nullptr;
    return kept;
}

static void restore_players_game(const PlayersGame &kept)
{
    release_level_caches();
    release_game_tables();
    resource_file_close(resources.scenario_file);
    resources.scenario_file = kept.scenario_file;
    SDL_free(savegame_paths.current_scenario_path);
    savegame_paths.current_scenario_path = kept.scenario_path;
    load_game_tables();
    game_state.difficulty = kept.difficulty;
}

void demo_play()
{
    DemoSession &d = demos;
    std::string error;
    if (!demo_read(d.demo_path.c_str(), d.played, error)) {
        show_error_box(error.c_str());
        return;
    }
    const PlayersGame kept = set_players_game_aside();
    if (!open_demo_scenario(d.played, d.demo_scenario_path)) {
        restore_players_game(kept);
        return;
    }
    /* The demo's screen mode and Always Run are the demo's, for its length
     * only: the settings file is not written. */
    const uint16_t view_size = settings.view_size;
    const uint16_t move_flags = settings.move_flags;
    settings.view_size = (uint16_t)d.played.screen_mode;
    settings.move_flags &= (uint16_t)~MOVE_ALWAYS_RUN;

    GameState &g = game_state;
    g.difficulty = (uint16_t)(d.played.difficulty - 1);
    new_game_defaults();
    g.level = (uint16_t)d.played.level;
    g.god_mode = d.played.god;
    g.outcome = OUTCOME_NEW_GAME;
    restore_play_screen();
    input.strafe_accum = input.forward_accum = input.turn_accum = 0;
    d.playing = true;
    d.next_pass = 0;
    d.over = false;
    d.won = false;
    level_loop();
    demo_log_world();
    d.playing = false;
    settings.view_size = view_size;
    settings.move_flags = move_flags;
    SDL_SetWindowRelativeMouseMode(video.window, false);
    music_stop();
    g.outcome = OUTCOME_NONE;
    restore_players_game(kept);
}

/* Waits `tics` ticks, at least one; false when a key, button or click
 * came. */
static bool wait_without_press(int tics)
{
    for (int tick = 0; tick < SDL_max(tics, 1); tick++) {
        wait_next_tick();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!filter_system_event(&event) && event_is_press(event)) {
                return false;
            }
        }
    }
    return true;
}

/* As the screen size dialog changes the size in play. */
static void window_set_mode(int mode)
{
    settings.view_size = set_screen_mode((uint16_t)mode);
    view_setup((int16_t)settings.view_size);
    set_palette(PLAY_PALETTE_ID);
    status_bar_draw();
}

static constexpr ReplayScreen WINDOW_SCREEN = {window_set_mode, render_view};

bool demo_playback_pass()
{
    DemoSession &d = demos;
    /* At the pace it was played: the time the pass took, which the level
     * clock kept, not the world's ticks (always 4 with the governor off). */
    if (d.over || d.next_pass >= d.played.passes.size() || !wait_without_press(d.played.passes[d.next_pass].elapsed)) {
        d.over = true;
        return false;
    }
    replay_pass(d.played.passes[d.next_pass++], WINDOW_SCREEN);
    return true;
}

bool demo_between_levels()
{
    DemoSession &d = demos;
    const bool ran_out = d.next_pass >= d.played.passes.size();
    if (game_state.outcome == OUTCOME_DIED) {
        if (!level_end_death()) {
            return false;
        }
    } else {
        /* A won game ends with the world its last pass left, as the
         * recording ends it: before the tally. */
        const uint64_t last_pass_world = world_hash();
        switch (level_end_finished()) {
        case LEVEL_END_VICTORY:
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "victory");
            d.won_world = last_pass_world;
            d.won = true;
            return false;
        case LEVEL_END_BROKEN:
            fatal_error("Game data is corrupted");
        case LEVEL_END_NEXT_LEVEL:
            if (!ran_out) {
                level_end_go_on();
            }
            break;
        }
    }
    d.over = ran_out;
    return !ran_out;
}
