#include "app/demos.h"

#include "app/level_loop.h"
#include "assets/game_tables.h"
#include "audio/music.h"
#include "base/fatal.h"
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
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "world %016llx end of demo", (unsigned long long)world_hash());
}

/* The demo's scenario: the file -s gave, or the one of its name in the
 * first Levels folder that has it. An owned path, or none after an error
 * box. */
static char *find_demo_scenario(const DemoFile &demo, const std::string &given)
{
    if (!given.empty()) {
        FILE *file = file_open_read(given.c_str());
        if (!file) {
            char *message = format_alloc("The demo's scenario %s cannot be opened: %s", given.c_str(), strerror(errno));
            show_error_box(message);
            SDL_free(message);
            return nullptr;
        }
        std::fclose(file);
        return format_alloc("%s", given.c_str());
    }
    char *path = find_in_scenario_folders(demo.scenario_name.c_str());
    if (!path) {
        const char *folders[2];
        scenario_folder_bases(folders);
        char *message = format_alloc("The demo's scenario \"%s\" is not in a Levels folder (%s" LEVELS_FOLDER
                                     "%s%s%s); give its path with -s.",
                                     demo.scenario_name.c_str(), folders[0] ? folders[0] : "", folders[1] ? " or " : "",
                                     folders[1] ? folders[1] : "", folders[1] ? LEVELS_FOLDER : "");
        show_error_box(message);
        SDL_free(message);
    }
    return path;
}

/* The demo's scenario made current and its first level checked; false
 * after an error box. */
static bool open_demo_scenario(const DemoFile &demo, const std::string &given)
{
    char *path = find_demo_scenario(demo, given);
    if (!path) {
        return false;
    }
    game_tables_change_scenario(path);
    SDL_free(savegame_paths.current_scenario_path);
    savegame_paths.current_scenario_path = path;
    load_game_tables();
    if (!level_entry((uint16_t)demo.level)) {
        char *message = format_alloc("The demo starts on level %d, which its scenario does not have.", demo.level);
        show_error_box(message);
        SDL_free(message);
        return false;
    }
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

bool demo_playback_pass()
{
    DemoSession &d = demos;
    if (d.over || d.next_pass >= d.played.passes.size() || !wait_without_press(d.played.passes[d.next_pass].tics)) {
        d.over = true;
        return false;
    }
    const DemoPass &pass = d.played.passes[d.next_pass++];
    if (pass.screen_mode != DEMO_UNCHANGED && pass.screen_mode != frame_buffer.screen_mode) {
        settings.view_size = set_screen_mode((uint16_t)pass.screen_mode);
        view_setup((int16_t)settings.view_size);
    }
    replay_pass(pass);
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
        switch (level_end_finished()) {
        case LEVEL_END_VICTORY:
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "victory");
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
