/*
 * Records a new game as a demo. demo_record_begin fills the header from the game state, and
 * demo_record_before_pass and demo_record_pass bracket each pass of play, adding that pass's input
 * with any weapon, cheat, screen mode or Always Run change. demo_record_finish writes the file.
 * Cheats arrive through demo_record_cheat and wait in pending_cheats until the next recorded pass
 * takes them; demo_record_forget_cheat can withdraw one first.
 */
#include "app/demos.h"

#include "base/fatal.h"
#include "persist/locations.h"
#include "persist/savegame_paths.h"
#include "platform/input.h"
#include "renderer/frame.h"
#include "resources/file_io.h"
#include "resources/file_replace.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "ui/error_box.h"
#include "world/world_hash.h"

#include <SDL3/SDL.h>
#include <cstdio>

#include <algorithm>

DemoSession demos;

/* Where a recording goes that cannot go where --record said. */
static char *fallback_name(int attempt, const void *folder)
{
    // Attempt 0 gives recording.demo in folder, attempt 2 gives recording-2.demo.
    return attempt == 0 ? format_alloc("%srecording.demo", (const char *)folder)
                        : format_alloc("%srecording-%d.demo", (const char *)folder, attempt);
}

void demo_record_begin()
{
    DemoSession &d = demos;
    // Only the first new game of a run is recorded: once begun, version stays non-zero after
    // finishing too.
    if (d.record_path.empty() || d.recorded.version != 0 ||
        game_state.outcome != OUTCOME_NEW_GAME) {
        return;
    }
    const char *scenario = savegame_paths.current_scenario_path ? savegame_paths.current_scenario_path : "";
    // The difficulty is stored from 1, as playback subtracts one; recorded_mode -1 marks that no
    // pass has set the header's screen mode yet.
    d.recorded = {2, demo_scenario_name_of(scenario), game_state.level, game_state.difficulty + 1, game_state.god_mode != 0,
                  1, 0, {}};
    d.recorded_mode = -1;
    d.recorded_run = 0;
    d.pending_cheat_count = 0;
    d.recording = true;
}

bool demo_record_cheat(int word)
{
    DemoSession &d = demos;
    if (!d.recording) {
        return true;
    }
    // False tells the caller this pass has no room for another cheat; when not recording nothing
    // is refused.
    if (d.pending_cheat_count == DEMO_MAX_CHEATS_PER_PASS) {
        return false;
    }
    d.pending_cheats[d.pending_cheat_count++] = (int8_t)word;
    return true;
}

void demo_record_forget_cheat(int word)
{
    DemoSession &d = demos;
    // Removes the newest matching entry and shifts later ones down: [3, 5, 3] forgetting 3 becomes
    // [3, 5].
    for (int i = d.pending_cheat_count - 1; i >= 0; i--) {
        if (d.pending_cheats[i] == word) {
            std::copy(d.pending_cheats + i + 1, d.pending_cheats + d.pending_cheat_count, d.pending_cheats + i);
            d.pending_cheat_count--;
            return;
        }
    }
}

void demo_record_before_pass()
{
    DemoSession &d = demos;
    d.weapon_before = game_state.pending_weapon;
    d.in_pass = true;
    // The hash is taken only when debug logging is on, as only demo_record_finish's debug line
    // reads it.
    if (d.recording && SDL_GetLogPriority(SDL_LOG_CATEGORY_APPLICATION) <= SDL_LOG_PRIORITY_DEBUG) {
        d.world_before_pass = world_hash();
    }
}

void demo_record_pass(uint16_t elapsed)
{
    DemoSession &d = demos;
    if (!d.recording) {
        return;
    }
    // At the cap the demo is written and recording stops, so later passes are dropped.
    if (d.recorded.passes.size() == DEMO_MAX_PASSES) {
        demo_record_finish();
        return;
    }
    DemoPass pass = demo_pass(input.player_command, input.turn_accum, input.strafe_accum, input.forward_accum,
                              (uint8_t)play.tics);
    pass.elapsed = elapsed;
    if (game_state.pending_weapon != d.weapon_before) {
        pass.weapon = (int8_t)game_state.pending_weapon;
    }
    for (int i = 0; i < d.pending_cheat_count; i++) {
        pass.cheats[pass.cheat_count++] = d.pending_cheats[i];
    }
    d.pending_cheat_count = 0;
    const int mode = frame_buffer.screen_mode;
    // The first pass sets the header's mode and later ones carry only changes: modes 1, 1, 2 leave
    // 1 in the header and 2 on the third pass.
    if (d.recorded_mode < 0) {
        d.recorded.screen_mode = mode;
    } else if (mode != d.recorded_mode) {
        pass.screen_mode = (int8_t)mode;
    }
    d.recorded_mode = mode;
    const int run = (settings.move_flags & MOVE_ALWAYS_RUN) != 0;
    // recorded_run starts at 0, so the first pass carries Always Run only when it is on.
    if (run != d.recorded_run) {
        pass.always_run = (int8_t)run;
        d.recorded_run = run;
    }
    d.recorded.passes.push_back(pass);
}

void demo_record_finish()
{
    DemoSession &d = demos;
    if (!d.recording) {
        return;
    }
    d.recording = false;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "world %016llx end of recording",
                 (unsigned long long)(d.in_pass ? d.world_before_pass : world_hash()));
    std::string error;
    if (demo_write(d.record_path.c_str(), d.recorded, error)) {
        return;
    }
    /* The game is over and cannot be played again: the recording goes where
     * this program may always write. */
    char *fallback = nullptr;
    // The fallback file is created first to claim a free name, then written by demo_write; if that
    // fails it is removed and both messages are shown. The error box appears in every failure
    // case.
    if (FILE *file = file_create_first_free(fallback_name, get_pref_path(), FILE_REPLACE_TEMP_ATTEMPTS, &fallback)) {
        std::fclose(file);
        std::string second;
        if (demo_write(fallback, d.recorded, second)) {
            error += "\nThe recording was written to " + std::string(fallback) + " instead.";
        } else {
            SDL_RemovePath(fallback);
            error += "\n" + second;
        }
    }
    SDL_free(fallback);
    show_error_box(error.c_str());
}
