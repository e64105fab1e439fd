#include "runner/run.h"

#include "assets/level_map.h"
#include "assets/status_pictures.h"
#include "bot/bot.h"
#include "persist/savegame.h"
#include "platform/input.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "runner/checkpoint.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/level_end.h"
#include "world/play.h"
#include "world/replay.h"
#include "world/world_hash.h"
#include "writer/png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

/* With --retry: passes between saved points, the health one needs, and
 * how often a death goes back to the last one and to the level's start. */
constexpr long CHECKPOINT_PASSES = 300;
constexpr uint16_t CHECKPOINT_HEALTH = 60;
constexpr uint16_t CHECKPOINT_AMMO = 20;
/* Retries of one level in all, so that a level the bot cannot finish
 * ends in a report. */
constexpr int RETRIES_PER_LEVEL = 400;
constexpr int RETRIES_PER_POINT = 5;
constexpr int RETRIES_AT_LEVEL_START = 20;

/* --- the frame in memory --- */

static std::vector<uint8_t> frame_pixels;

void run_configure_frame(int mode)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    frame_pixels.assign((size_t)m.width * FRAME_MAX_HEIGHT, 0);
    render_to_memory(frame_pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)mode);
    status_pictures_load(m);
}

/* Entry 0 white, as the game applies it. */
std::vector<uint8_t> run_play_palette()
{
    std::vector<uint8_t> colors(768, 0);
    if (ResourceEntry *entry = game_data_load(PLAY_PALETTE_ID)) {
        if (entry->length >= 768) {
            std::memcpy(colors.data(), entry->data, 768);
        }
        game_data_release(PLAY_PALETTE_ID);
    }
    colors[0] = colors[1] = colors[2] = 255;
    return colors;
}

static std::string frame_path(const std::string &folder, long pass)
{
    char name[32];
    std::snprintf(name, sizeof name, "/pass%07ld.png", pass);
    return folder + name;
}

/* A frame that cannot be written ends the run: a folder missing frames
 * is no picture of the game. */
static void save_frame(const std::string &folder, long pass, const std::vector<uint8_t> &palette)
{
    const FrameBuffer &frame = frame_buffer;
    const std::string path = frame_path(folder, pass);
    if (!write_file(path, png_encode_indexed(frame.pixels, frame.view_width, frame.frame_height, frame.pitch,
                                             palette.data()))) {
        std::fprintf(stderr, "playthrough: cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

void run_forget_frames(const RunOptions &options, long kept_passes, long played_passes)
{
    if (options.frames.empty()) {
        return;
    }
    for (long pass = kept_passes + 1; pass <= played_passes; pass++) {
        if (pass % options.every == 0) {
            std::remove(frame_path(options.frames, pass).c_str());
        }
    }
}

/* --- playing --- */

static void runner_set_mode(int mode)
{
    run_configure_frame(mode);
    view_setup((int16_t)frame_buffer.screen_mode);
}

static constexpr ReplayScreen RUNNER_SCREEN = {runner_set_mode, render_frame};

static void start_level()
{
    if (!load_level_map(game_state.level)) {
        std::fprintf(stderr, "playthrough: level %u does not load\n", game_state.level);
        std::exit(1);
    }
    view_setup((int16_t)frame_buffer.screen_mode);
    level_enter();
    /* No frame yet, as in the game: the first pass aims at nothing. */
    view_follow_player();
    bot_level_start();
}

/* One pass: the controls from the bot or the demo, the world, the frame.
 * False when a replayed demo has no more passes. */
static bool play_one_pass(Run &run)
{
    DemoPass pass;
    if (run.replaying) {
        if (run.next_demo_pass >= run.demo.passes.size()) {
            return false;
        }
        pass = run.demo.passes[run.next_demo_pass++];
    } else {
        const BotCommand cmd = bot_think();
        pass = demo_pass(cmd.command, cmd.turn, cmd.strafe, cmd.forward, (uint8_t)run.options.tics);
        if (!run.options.record.empty()) {
            run.demo.passes.push_back(pass);
        }
    }
    if (run.total_passes + 1 == run.options.save_at) {
        if (savegame_write(run.options.save_file.c_str()) != SAVEGAME_WRITTEN) {
            std::fprintf(stderr, "playthrough: %s\n", savegame.message);
            std::exit(1);
        }
        run.saved = true;
    }
    replay_pass(pass, RUNNER_SCREEN);
    world_pass_at_view_centre();
    render_frame();
    run.total_passes++;
    if (std::getenv("PLAYTHROUGH_TRACE")) {
        std::fprintf(stderr, "%ld %u,%u a%u h%u w%u b%u k%u %s %04x r%u f%u\n", run.total_passes,
                     world.actors[0].x >> 8, world.actors[0].y >> 8, game_state.angle, game_state.health,
                     game_state.weapon, game_state.ammo, game_state.kills, bot_activity(), pass.command,
                     game_state.rockets, game_state.fuel);
    }
    if (!run.options.frames.empty() && run.total_passes % run.options.every == 0) {
        save_frame(run.options.frames, run.total_passes, run.palette);
    }
    return true;
}

static void report_level(long passes, const char *outcome)
{
    const GameState &g = game_state;
    std::printf("level %u: %ld passes, kills %u/%u, treasures %u/%u, secrets %u/%u, health %u, %s\n", g.level, passes,
                g.kills, g.kills_total, g.treasures_found, g.treasures_total, g.secrets_found, g.secrets_total,
                g.health, outcome);
}

/* Whether the moment is a fair one to save at: healthy, and no awake
 * enemy has the player in sight. */
static bool calm_moment()
{
    if (game_state.health < CHECKPOINT_HEALTH || (game_state.ammo < CHECKPOINT_AMMO && game_state.fuel == 0)) {
        return false;
    }
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if ((actor.flags & (ACTOR_DEAD | ACTOR_AWAKE)) == ACTOR_AWAKE && actor.kind <= LAST_ENEMY_KIND &&
            can_see_player(actor)) {
            return false;
        }
    }
    return true;
}

/* The saved points of --retry within one level. */
struct Retries {
    Checkpoint level_start_point, latest_point;
    int rollbacks = 0;
    uint32_t variant = 0;
};

static void retry_level_start(Run &run, Retries &r, long passes)
{
    checkpoint_save(r.level_start_point, run.demo.passes.size(), run.total_passes, passes);
    r.latest_point.valid = false;
    /* A level begun badly hurt is better lost: the next life starts it
     * whole. */
    if (!calm_moment()) {
        r.level_start_point.retries = RETRIES_AT_LEVEL_START;
    }
}

/* After a pass: a death goes back to the last saved point, or to the
 * level's start when that keeps failing, like a player with saved games;
 * a calm moment now and then is saved. */
static void retry_after_pass(Run &run, Retries &r, long &passes)
{
    if (game_state.outcome != OUTCOME_DIED) {
        if (passes % CHECKPOINT_PASSES == 0 && calm_moment()) {
            checkpoint_save(r.latest_point, run.demo.passes.size(), run.total_passes, passes);
        }
        return;
    }
    Checkpoint *back = nullptr;
    if (r.rollbacks >= RETRIES_PER_LEVEL) {
        /* Played out: the death stands. */
    } else if (r.latest_point.valid && r.latest_point.retries < RETRIES_PER_POINT) {
        back = &r.latest_point;
    } else if (r.level_start_point.retries < RETRIES_AT_LEVEL_START) {
        back = &r.level_start_point;
        r.latest_point.valid = false;
    }
    if (!back) {
        return;
    }
    if (std::getenv("PLAYTHROUGH_TRACE")) {
        std::fprintf(stderr, "retry: died at %u,%u (%s), back to pass %ld\n", world.actors[0].x >> 8,
                     world.actors[0].y >> 8, bot_activity(), back->level_passes);
    }
    back->retries++;
    r.rollbacks++;
    checkpoint_restore(*back, ++r.variant);
    run_forget_frames(run.options, back->total_passes, run.total_passes);
    run.demo.passes.resize(back->demo_passes);
    run.total_passes = back->total_passes;
    passes = back->level_passes;
}

int run_play_game(Run &run)
{
    GameState &g = game_state;
    static Retries retries;
    for (int played = 1;; played++) {
        start_level();
        long passes = 0;
        retries.rollbacks = 0;
        retries.variant = 0;
        if (run.options.retry) {
            retry_level_start(run, retries, passes);
        }
        while (g.outcome == OUTCOME_PLAYING) {
            if (passes >= run.options.max_passes) {
                char why[96];
                std::snprintf(why, sizeof why, "not finished (%s)", bot_activity());
                report_level(passes, why);
                return 1;
            }
            if (!play_one_pass(run)) {
                report_level(passes, "end of demo");
                return 0;
            }
            passes++;
            if (run.options.retry) {
                retry_after_pass(run, retries, passes);
            }
        }
        if (retries.rollbacks) {
            char outcome[64];
            std::snprintf(outcome, sizeof outcome, "%s after %d retries", outcome_name(g.outcome), retries.rollbacks);
            report_level(passes, outcome);
        } else {
            report_level(passes, outcome_name(g.outcome));
        }
        /* A demo that ends with a level ends there, before the next one
         * is loaded, as the recording did. */
        const bool demo_over = run.replaying && run.next_demo_pass >= run.demo.passes.size();
        const bool stop = played >= run.options.levels || demo_over;
        if (g.outcome == OUTCOME_DIED) {
            if (!level_end_death()) {
                std::printf("game over\n");
                return 1;
            }
            if (stop) {
                return demo_over ? 0 : 1;
            }
            continue;
        }
        const uint64_t last_pass_world = world_hash();
        switch (level_end_finished()) {
        case LEVEL_END_VICTORY:
            std::printf("game won\n");
            run.won = true;
            run.won_world = last_pass_world;
            return 0;
        case LEVEL_END_BROKEN:
            std::fprintf(stderr, "playthrough: the level table leads to level %u, which does not exist\n",
                         g.next_level);
            return 1;
        case LEVEL_END_NEXT_LEVEL:
            if (stop) {
                return 0;
            }
            level_end_go_on();
            break;
        }
    }
}
