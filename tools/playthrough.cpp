/* playthrough: plays a scenario without a window, pass by pass, with the
 * computer player of tools/bot/ or the commands of a demo file, and prints
 * one line per level played and a hash of the final world.
 *
 *   playthrough --rsrc MAIN [SCENARIO] [--difficulty 1..4] [--god] [--retry]
 *               [--level N] [--levels N] [--mode 0..3] [--tics 1..4] [--max-passes N]
 *               [--frames DIR --every N] [--record FILE | --replay FILE]
 *               [--save-at N FILE]
 *
 * The game runs as the program runs it, one pass of `tics` ticks after
 * another, each pass drawing the view in memory (the guns aim at what the
 * last frame showed). A replayed demo names its scenario, first level,
 * difficulty, god mode, ticks per pass and screen mode, so it plays the
 * same game; without SCENARIO it is looked for as Levels/NAME beside MAIN.
 * --levels stops after that many levels were finished (or lost).
 * --max-passes bounds the passes of one level. With --retry the computer
 * player plays like one with saved games: it saves every so often at a
 * calm moment, and a death takes it back to the last save (or the level's
 * start) to play on a little differently; the demo it records holds only
 * the passes that led on, so it replays without a death.
 * The exit status is 0 when the game was won or the demo played to its end,
 * --save-at writes a saved game, as the game's menu would, just before the
 * Nth pass of the run (counted over all levels), recording the scenario by
 * its absolute path: the real program loads it to start at a chosen moment.
 * 1 when the game was lost or a level was not finished within the passes
 * allowed, 2 for a usage error. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "assets/status_pictures.h"
#include "base/strings.h"
#include "bot/bot.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "runner/checkpoint.h"
#include "state/game_state.h"
#include "world/play.h"
#include "world/actors.h"
#include "state/play_state.h"
#include "state/random.h"
#include "world/death_victory.h"
#include "world/world_hash.h"
#include "world/weapons.h"
#include "state/world.h"
#include "writer/png_writer.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

constexpr const char *DEMO_SIGNATURE = "stahlport demo 1";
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

struct Options {
    std::string rsrc, scenario, frames, record, replay, save_file;
    int difficulty = 1;  /* 1..4 as on the game's command line */
    bool god = false;
    int level = 0;
    int mode = 0;
    int tics = 1;
    int every = 1;
    int levels = 1 << 30;
    bool retry = false;
    long max_passes = 60 * 60 * 15;
    long save_at = 0;
};

static void usage()
{
    std::fprintf(stderr,
                 "usage: playthrough --rsrc MAIN [SCENARIO] [--difficulty 1..4] [--god] [--retry] [--level N] [--levels N]\n"
                 "                   [--mode 0..3] [--tics 1..4] [--max-passes N]\n"
                 "                   [--frames DIR --every N] [--record FILE | --replay FILE] [--save-at N FILE]\n");
    std::exit(2);
}

static int number(const char *text, int low, int high)
{
    char *end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (!*text || *end || v < low || v > high) {
        usage();
    }
    return (int)v;
}

static Options parse_options(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--god") {
            o.god = true;
            continue;
        }
        if (a == "--retry") {
            o.retry = true;
            continue;
        }
        if (a.size() < 2 || a[0] != '-') {
            if (!o.scenario.empty()) {
                usage();
            }
            o.scenario = a;
            continue;
        }
        if (i + 1 >= argc) {
            usage();
        }
        const char *v = argv[++i];
        if (a == "--save-at") {
            if (i + 1 >= argc) {
                usage();
            }
            o.save_at = number(v, 1, 1 << 30);
            o.save_file = argv[++i];
            continue;
        }
        if (a == "--rsrc") o.rsrc = v;
        else if (a == "--frames") o.frames = v;
        else if (a == "--record") o.record = v;
        else if (a == "--replay") o.replay = v;
        else if (a == "--difficulty") o.difficulty = number(v, 1, 4);
        else if (a == "--level") o.level = number(v, 0, 0xFFFE);
        else if (a == "--mode") o.mode = number(v, 0, SCREEN_MODE_COUNT - 1);
        else if (a == "--tics") o.tics = number(v, 1, MAX_TICS);
        else if (a == "--levels") o.levels = number(v, 1, 1 << 30);
        else if (a == "--every") o.every = number(v, 1, 1 << 30);
        else if (a == "--max-passes") o.max_passes = number(v, 1, 1 << 30);
        else usage();
    }
    if (o.rsrc.empty() || (!o.record.empty() && !o.replay.empty())) {
        usage();
    }
    return o;
}

/* --- demo files --- */

struct DemoPass {
    uint16_t command;
    int32_t turn, strafe, forward;
};

struct Demo {
    std::string scenario_name;
    std::vector<DemoPass> passes;
};

static std::string file_name_of(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

static std::string folder_of(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

static bool header_value(std::FILE *file, const char *key, std::string &value)
{
    char line[1024];
    if (!std::fgets(line, sizeof line, file)) {
        return false;
    }
    line[std::strcspn(line, "\r\n")] = 0;
    const size_t length = std::strlen(key);
    if (std::strncmp(line, key, length) != 0 || line[length] != ' ') {
        return false;
    }
    value = line + length + 1;
    return true;
}

/* Reads a demo; its header overrides the options it names. */
static bool read_demo(const std::string &path, Options &o, Demo &demo)
{
    std::FILE *file = std::fopen(path.c_str(), "r");
    if (!file) {
        std::fprintf(stderr, "playthrough: cannot open %s\n", path.c_str());
        return false;
    }
    char line[256];
    std::string level, difficulty, god, tics, mode;
    bool ok = std::fgets(line, sizeof line, file) && std::strncmp(line, DEMO_SIGNATURE, std::strlen(DEMO_SIGNATURE)) == 0 &&
              header_value(file, "scenario", demo.scenario_name) && header_value(file, "level", level) &&
              header_value(file, "difficulty", difficulty) && header_value(file, "god", god) &&
              header_value(file, "tics", tics) && header_value(file, "mode", mode);
    if (ok) {
        o.level = number(level.c_str(), 0, 0xFFFE);
        o.difficulty = number(difficulty.c_str(), 1, 4);
        o.god = number(god.c_str(), 0, 1) != 0;
        o.tics = number(tics.c_str(), 1, MAX_TICS);
        o.mode = number(mode.c_str(), 0, SCREEN_MODE_COUNT - 1);
        DemoPass pass;
        unsigned command;
        while (std::fgets(line, sizeof line, file)) {
            if (std::sscanf(line, "%x %" SCNd32 " %" SCNd32 " %" SCNd32, &command, &pass.turn, &pass.strafe,
                            &pass.forward) != 4 ||
                command > 0xFFFF) {
                ok = false;
                break;
            }
            pass.command = (uint16_t)command;
            demo.passes.push_back(pass);
        }
    }
    std::fclose(file);
    if (!ok) {
        std::fprintf(stderr, "playthrough: %s is not a demo file\n", path.c_str());
    }
    return ok;
}

static bool write_demo(const std::string &path, const Options &o, const Demo &demo)
{
    std::FILE *file = std::fopen(path.c_str(), "w");
    if (!file) {
        std::fprintf(stderr, "playthrough: cannot write %s\n", path.c_str());
        return false;
    }
    std::fprintf(file, "%s\nscenario %s\nlevel %d\ndifficulty %d\ngod %d\ntics %d\nmode %d\n", DEMO_SIGNATURE,
                 demo.scenario_name.c_str(), o.level, o.difficulty, o.god ? 1 : 0, o.tics, o.mode);
    for (const DemoPass &p : demo.passes) {
        std::fprintf(file, "%04x %" PRId32 " %" PRId32 " %" PRId32 "\n", p.command, p.turn, p.strafe, p.forward);
    }
    return std::fclose(file) == 0;
}

/* --- the frame in memory --- */

static std::vector<uint8_t> frame_pixels;

static void configure_frame(int mode)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    frame_pixels.assign((size_t)m.width * FRAME_MAX_HEIGHT, 0);
    render_to_memory(frame_pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)mode);
    status_pictures_load(m);
}

/* The play palette as the game applies it: entry 0 white. */
static std::vector<uint8_t> play_palette()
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

static void save_frame(const std::string &folder, long pass, const std::vector<uint8_t> &palette)
{
    char name[32];
    std::snprintf(name, sizeof name, "/pass%07ld.png", pass);
    const FrameBuffer &frame = frame_buffer;
    if (!write_file(folder + name, png_encode_indexed(frame.pixels, frame.view_width, frame.frame_height,
                                                        frame.pitch, palette.data()))) {
        std::fprintf(stderr, "playthrough: cannot write %s%s\n", folder.c_str(), name);
    }
}

/* --- playing --- */

struct Run {
    Options options;
    Demo demo;
    bool replaying = false;
    size_t next_demo_pass = 0;
    long total_passes = 0;
    std::vector<uint8_t> palette;
};

static void start_level()
{
    if (!load_level_map(game_state.level)) {
        std::fprintf(stderr, "playthrough: level %u does not load\n", game_state.level);
        std::exit(1);
    }
    view_setup((int16_t)frame_buffer.screen_mode);
    level_enter();
    view.view_x = world.actors[0].x;
    view.view_y = world.actors[0].y;
    view.view_heading = game_state.angle;
    render_frame();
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
        pass = {cmd.command, cmd.turn, cmd.strafe, cmd.forward};
        if (!run.options.record.empty()) {
            run.demo.passes.push_back(pass);
        }
    }
    if (run.total_passes + 1 == run.options.save_at && savegame_write(run.options.save_file.c_str()) != SAVEGAME_WRITTEN) {
        std::fprintf(stderr, "playthrough: %s\n", savegame.message);
        std::exit(1);
    }
    play.tics = (uint16_t)run.options.tics;
    play.play_clock = (uint16_t)(play.play_clock + play.tics);
    game_state.level_time += play.tics;
    input.player_command = pass.command;
    input.turn_accum = pass.turn;
    input.strafe_accum = pass.strafe;
    input.forward_accum = pass.forward;
    controls_from_command(pass.command);
    weapons.aim_column = (uint16_t)(frame_buffer.view_width / 2);
    world_pass();
    view.view_x = world.actors[0].x;
    view.view_y = world.actors[0].y;
    view.view_heading = game_state.angle;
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

/* Plays levels until the game is won or lost, the demo ends or a level
 * takes too long; returns the exit status. */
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

static int play_game(Run &run)
{
    GameState &g = game_state;
    static Checkpoint level_start_point, latest_point;
    for (int played = 1;; played++) {
        start_level();
        long passes = 0;
        int rollbacks = 0;
        uint32_t variant = 0;
        if (run.options.retry) {
            checkpoint_save(level_start_point, run.demo.passes.size(), run.total_passes, passes);
            latest_point.valid = false;
            /* A level begun badly hurt is better lost: the next life
             * starts it whole. */
            if (!calm_moment()) {
                level_start_point.retries = RETRIES_AT_LEVEL_START;
            }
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
            if (!run.options.retry) {
                continue;
            }
            if (g.outcome == OUTCOME_DIED) {
                /* Like a player with saved games: back to the last saved
                 * point, or to the level's start when that keeps failing. */
                Checkpoint *back = nullptr;
                if (rollbacks >= RETRIES_PER_LEVEL) {
                    /* Played out: the death stands. */
                } else if (latest_point.valid && latest_point.retries < RETRIES_PER_POINT) {
                    back = &latest_point;
                } else if (level_start_point.retries < RETRIES_AT_LEVEL_START) {
                    back = &level_start_point;
                    latest_point.valid = false;
                }
                if (back) {
                    if (std::getenv("PLAYTHROUGH_TRACE")) {
                        std::fprintf(stderr, "retry: died at %u,%u (%s), back to pass %ld\n", world.actors[0].x >> 8,
                                     world.actors[0].y >> 8, bot_activity(), back->level_passes);
                    }
                    back->retries++;
                    rollbacks++;
                    checkpoint_restore(*back, ++variant);
                    run.demo.passes.resize(back->demo_passes);
                    run.total_passes = back->total_passes;
                    passes = back->level_passes;
                }
            } else if (passes % CHECKPOINT_PASSES == 0 && calm_moment()) {
                checkpoint_save(latest_point, run.demo.passes.size(), run.total_passes, passes);
            }
        }
        if (rollbacks) {
            char outcome[64];
            std::snprintf(outcome, sizeof outcome, "%s after %d retries", outcome_name(g.outcome), rollbacks);
            report_level(passes, outcome);
        } else {
            report_level(passes, outcome_name(g.outcome));
        }
        /* A demo that ends with a level ends there, before the next one
         * is loaded, as the recording did. */
        const bool demo_over = run.replaying && run.next_demo_pass >= run.demo.passes.size();
        const bool stop = played >= run.options.levels || demo_over;
        if (g.outcome == OUTCOME_DIED) {
            g.lives--;
            death_lower_weapon();
            if (g.lives == 0) {
                std::printf("game over\n");
                return 1;
            }
            death_refill();
            if (stop) {
                return demo_over ? 0 : 1;
            }
            continue;
        }
        g.next_level = following_level();
        add_level_to_game_totals();
        if (g.next_level == LEVEL_NONE) {
            std::printf("game won\n");
            return 0;
        }
        if (!level_entry(g.next_level)) {
            std::fprintf(stderr, "playthrough: the level table leads to level %u, which does not exist\n",
                         g.next_level);
            return 1;
        }
        if (stop) {
            return 0;
        }
        level_leave();
        g.level = g.next_level;
    }
}

static std::string demo_scenario_path(const Options &o, const Demo &demo)
{
    return folder_of(o.rsrc) + "/Levels/" + demo.scenario_name;
}

int main(int argc, char **argv)
{
    Run run;
    run.options = parse_options(argc, argv);
    Options &o = run.options;
    if (!o.replay.empty()) {
        if (!read_demo(o.replay, o, run.demo)) {
            return 2;
        }
        run.replaying = true;
        if (o.scenario.empty()) {
            o.scenario = demo_scenario_path(o, run.demo);
        }
    }
    if (o.scenario.empty()) {
        usage();
    }
    run.demo.scenario_name = file_name_of(o.scenario);
    resources.main_file = resource_file_open(o.rsrc.c_str(), nullptr);
    if (!resources.main_file) {
        std::fprintf(stderr, "playthrough: cannot open %s\n", o.rsrc.c_str());
        return 1;
    }
    scenario_open(o.scenario.c_str());
    load_game_tables();
    char *absolute = realpath(o.scenario.c_str(), nullptr);
    replace_string(&savegame_paths.current_scenario_path, absolute ? absolute : o.scenario.c_str());
    std::free(absolute);
    if (!level_entry((uint16_t)o.level)) {
        std::fprintf(stderr, "playthrough: the scenario has no level %d\n", o.level);
        return 1;
    }
    configure_frame(o.mode);
    run.palette = play_palette();

    game_state.difficulty = (uint16_t)(o.difficulty - 1);
    new_game_defaults();
    game_state.level = (uint16_t)o.level;
    game_state.god_mode = o.god;
    game_state.outcome = OUTCOME_NONE;

    const int status = play_game(run);
    std::printf("passes %ld\nworld hash %016" PRIx64 "\n", run.total_passes, world_hash());
    if (!o.record.empty() && !write_demo(o.record, o, run.demo)) {
        return 1;
    }
    return status;
}
