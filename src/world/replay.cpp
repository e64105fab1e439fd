/*
 * Feeds one recorded demo pass into the game state before the world runs it. First comes any
 * screen mode change, drawn at once, then cheats, the weapon and Always Run, then the tics, the
 * clocks and the recorded input. The static_asserts tie the demo file's sizes to the game's, so a
 * change to either one fails to compile.
 */
#include "world/replay.h"

#include "base/catalogue.h"
#include "platform/input.h"
#include "renderer/frame.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "world/cheats.h"
#include "world/play.h"
#include "world/weapons.h"

static_assert(DEMO_MAX_TICS == MAX_TICS);
static_assert(DEMO_CHEAT_WORDS == CHEAT_COUNT);
static_assert(DEMO_WEAPONS == WEAPON_COUNT);
static_assert(DEMO_SCREEN_MODES == SCREEN_MODE_COUNT);

void replay_pass(const DemoPass &pass, const ReplayScreen &screen)
{
    // DEMO_UNCHANGED means the recording left this setting alone. A mode equal to the current one
    // draws nothing.
    if (pass.screen_mode != DEMO_UNCHANGED && pass.screen_mode != frame_buffer.screen_mode) {
        screen.set_mode(pass.screen_mode);
        screen.draw_frame();
    }
    for (int i = 0; i < pass.cheat_count; i++) {
        cheat_apply(pass.cheats[i]);
    }
    if (pass.weapon != DEMO_UNCHANGED) {
        // Only the pending weapon is set. update_weapons switches to it when no attack is running.
        game_state.pending_weapon = (uint16_t)pass.weapon;
    }
    if (pass.always_run != DEMO_UNCHANGED) {
        settings.move_flags = pass.always_run ? (uint16_t)(settings.move_flags | MOVE_ALWAYS_RUN)
                                              : (uint16_t)(settings.move_flags & ~MOVE_ALWAYS_RUN);
    }
    play.tics = pass.tics;
    play.play_clock = (uint16_t)(play.play_clock + pass.elapsed);
    game_state.level_time += pass.elapsed;
    // The command and accumulators are overwritten, not added to, so the pass moves exactly as
    // recorded.
    input.player_command = pass.command;
    input.turn_accum = pass.turn;
    input.strafe_accum = pass.strafe;
    input.forward_accum = pass.forward;
    controls_from_command(pass.command);
}
