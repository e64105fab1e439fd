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
 * difficulty, god mode and screen mode, and gives each pass its ticks, so
 * it plays the same game; without SCENARIO it is looked for as
 * Levels/NAME beside MAIN.
 * --levels stops after that many levels were finished (or lost).
 * --max-passes bounds the passes of one level. With --retry (never with
 * --replay, which plays the demo's passes only) the computer
 * player plays like one with saved games: it saves every so often at a
 * calm moment, and a death takes it back to the last save (or the level's
 * start) to play on a little differently; the demo it records holds only
 * the passes that led on, so it replays without a death.
 * --save-at writes a saved game, as the game's menu would, just before the
 * Nth pass of the run (counted over all levels), recording the scenario by
 * its absolute path: the real program loads it to start at a chosen moment.
 * The exit status is 0 when the game was won or the demo played to its end,
 * 1 when the game was lost, a level was not finished within the passes
 * allowed, or the saved game or a frame asked for was not written, 2 for
 * a usage error. */
#include "assets/game_tables.h"
#include "base/strings.h"
#include "persist/demo_file.h"
#include "persist/savegame_paths.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "runner/run.h"
#include "state/game_state.h"
#include "world/play.h"
#include "world/world_hash.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
static char *absolute_path(const char *path) { return _fullpath(nullptr, path, 0); }
#else
static char *absolute_path(const char *path) { return realpath(path, nullptr); }
#endif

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

/* A replayed demo's header overrides the options it names. */
static bool take_demo(Run &run)
{
    RunOptions &o = run.options;
    std::string error;
    if (!demo_read(o.replay.c_str(), run.demo, error)) {
        std::fprintf(stderr, "playthrough: %s\n", error.c_str());
        return false;
    }
    o.level = run.demo.level;
    o.difficulty = run.demo.difficulty;
    o.god = run.demo.god;
    o.tics = run.demo.tics;
    o.mode = run.demo.screen_mode;
    run.replaying = true;
    if (o.scenario.empty()) {
        o.scenario = folder_of(o.rsrc) + "/Levels/" + run.demo.scenario_name;
    }
    return true;
}

int main(int argc, char **argv)
{
    Run run;
    run.options = parse_run_options(argc, argv);
    RunOptions &o = run.options;
    if (!o.replay.empty() && !take_demo(run)) {
        return 2;
    }
    if (o.scenario.empty()) {
        run_usage();
    }
    if (!run.replaying) {
        run.demo = {2, file_name_of(o.scenario), o.level, o.difficulty, o.god, o.tics, o.mode, {}};
    }
    resources.main_file = resource_file_open(o.rsrc.c_str(), nullptr);
    if (!resources.main_file) {
        std::fprintf(stderr, "playthrough: cannot open %s\n", o.rsrc.c_str());
        return 1;
    }
    scenario_open(o.scenario.c_str());
    load_game_tables();
    char *absolute = absolute_path(o.scenario.c_str());
    replace_string(&savegame_paths.current_scenario_path, absolute ? absolute : o.scenario.c_str());
    std::free(absolute);
    if (!level_entry((uint16_t)o.level)) {
        std::fprintf(stderr, "playthrough: the scenario has no level %d\n", o.level);
        return 1;
    }
    run_configure_frame(o.mode);
    run.palette = run_play_palette();

    game_state.difficulty = (uint16_t)(o.difficulty - 1);
    new_game_defaults();
    game_state.level = (uint16_t)o.level;
    game_state.god_mode = o.god;
    game_state.outcome = OUTCOME_NONE;

    int status = run_play_game(run);
    std::printf("passes %ld\nworld hash %016" PRIx64 "\n", run.total_passes, run.won ? run.won_world : world_hash());
    if (o.save_at && !run.saved) {
        std::fprintf(stderr, "playthrough: no saved game written: the run ended after %ld passes, before pass %ld\n",
                     run.total_passes, o.save_at);
        status = 1;
    }
    std::string error;
    if (!o.record.empty() && !demo_write(o.record.c_str(), run.demo, error)) {
        std::fprintf(stderr, "playthrough: %s\n", error.c_str());
        return 1;
    }
    return status;
}
