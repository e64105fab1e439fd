/* Demo playback on SDL's dummy drivers: a pass waits as long as the
 * recorded pass took, whatever ticks of world it ran; a game recorded to
 * its victory plays back to the world its recording logged; and the
 * headless runner, which aims through frames of its own, reaches the world
 * the window's playback does. */
#include "app/app.h"
#include "app/demos.h"
#include "app/game_fixture.h"
#include "app/level_loop.h"
#include "app/pad_presser.h"
#include "base/strings.h"
#include "platform/input.h"
#include "state/random.h"
#include "world/cheats.h"
#include "world/weapons.h"
#include "support/run_program.h"
#include "writer/startup_set.h"

#include <filesystem>

#include <gtest/gtest.h>

#include <string>

namespace {

std::string app_log;

void keep_log(void *, int, SDL_LogPriority, const char *message)
{
    app_log += message;
    app_log += '\n';
}

/* The hash in the log line "world HASH `when`". */
std::string logged_hash(const std::string &when)
{
    const size_t at = app_log.find(" " + when);
    return at == std::string::npos || at < 16 ? "" : app_log.substr(at - 16, 16);
}

const std::string RUNNER = std::filesystem::path(STAHL_BINARY).parent_path().string() + "/tools/playthrough";

/* The player at (5, 5) facing east, a guard `distance` tiles ahead. */
Bytes guard_ahead_map(int distance)
{
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
    add_map_object(plan, 5 + distance, 5, OBJECT_ACTOR_FIRST);
    plan.bsp = single_segment_tree();
    return encode_level_map(plan);
}

DemoPass pass_of(uint16_t command)
{
    return demo_pass(command, 0, 0, 0, 1);
}

class DemoPlayback : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        app_log.clear();
        SDL_SetLogOutputFunction(keep_log, nullptr);
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    void TearDown() override
    {
        SDL_ResetLogPriorities();
        SDL_SetLogOutputFunction(SDL_GetDefaultLogOutputFunction(), nullptr);
        demos = {};
        GameFixture::TearDown();
    }

    /* The main file, and a scenario of `maps` as Levels/Shots.bin. */
    std::string open_scenario(const std::vector<Bytes> &maps)
    {
        open_main_file(startup_resources());
        std::vector<ForkResource> list = level_test_resources((uint16_t)maps.size());
        for (size_t n = 0; n < maps.size(); n++) {
            list.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), maps[n]});
        }
        const std::string scenario = folder.write("Levels/Shots.bin", compose_resource_fork(list));
        game_tables_change_scenario(scenario.c_str());
        load_game_tables();
        input = {};
        input_default_bindings();
        return scenario;
    }

    /* The world hash the window's playback of `demo` ends with. */
    static std::string window_hash(const DemoFile &demo)
    {
        DemoSession &d = demos;
        d.played = demo;
        d.next_pass = 0;
        d.over = d.won = false;
        d.playing = true;
        fresh_start();
        game_state.difficulty = (uint16_t)(demo.difficulty - 1);
        new_game_defaults();
        game_state.level = (uint16_t)demo.level;
        game_state.god_mode = demo.god;
        game_state.outcome = OUTCOME_NEW_GAME;
        settings.view_size = (uint16_t)demo.screen_mode;
        restore_play_screen();
        app_log.clear();
        level_loop();
        demo_log_world();
        d.playing = false;
        return logged_hash("end of demo");
    }

    /* The world hash the runner's replay of `demo` ends with. */
    std::string runner_hash(const DemoFile &demo, const std::string &scenario)
    {
        std::string error;
        const std::string path = folder.path + "replayed.demo";
        if (!demo_write(path.c_str(), demo, error)) {
            return error;
        }
        const ProgramResult result =
            run_program(RUNNER, {"--rsrc", folder.path + "main", scenario, "--replay", path}, {}, 60);
        const size_t at = result.out.find("world hash ");
        return at == std::string::npos ? "runner: " + result.out + result.err : result.out.substr(at + 11, 16);
    }

    /* As a fresh program starts a game or a demo. */
    static void fresh_start()
    {
        random_state = {};
        input = {};
        input_default_bindings();
        settings.move_flags &= (uint16_t)~MOVE_ALWAYS_RUN;
    }

    static void new_game()
    {
        fresh_start();
        game_state.difficulty = 1;
        new_game_defaults();
        game_state.outcome = OUTCOME_NEW_GAME;
    }
};

TEST_F(DemoPlayback, APassWaitsTheTimeItTookNotItsTicks)
{
    /* With the speed governor off every pass runs 4 ticks of world,
     * one tick apart. */
    constexpr int PASSES = 40;
    DemoSession &d = demos;
    d.played = {2, "x", 0, 1, false, 1, 0, {}};
    for (int i = 0; i < PASSES; i++) {
        DemoPass pass = demo_pass(0, 0, 0, 0, 4);
        pass.elapsed = 1;
        d.played.passes.push_back(pass);
    }
    wait_next_tick();
    const uint32_t start = event_loop.last_tick;
    for (int i = 0; i < PASSES; i++) {
        ASSERT_TRUE(demo_playback_pass()) << "pass " << i;
    }
    /* Four times as slow is 160 ticks at the least. */
    EXPECT_LT(event_loop.last_tick - start, (uint32_t)PASSES * 5 / 2);
    EXPECT_FALSE(demo_playback_pass()) << "the demo is over";
}

TEST_F(DemoPlayback, AWonGameEndsWithTheWorldItsRecordingLogged)
{
    /* One level, the player facing its exit: the victory's screens and
     * tally follow the recording's last pass and release the level. */
    std::vector<ForkResource> list = startup_resources();
    for (const ForkResource &r : level_test_resources(1)) {
        list.push_back(r);
    }
    list.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, exit_map(OBJECT_EXIT)});
    open_main_file(list);
    input = {};
    input_default_bindings();

    DemoSession &d = demos;
    d.record_path = folder.path + "won.demo";
    replace_string(&savegame_paths.current_scenario_path, "Won.bin");
    new_game();
    demo_record_begin();
    ASSERT_TRUE(d.recording);
    static PadPresser presser = {{0}, 30000, "the recorded game did not end"};
    const SDL_TimerID timer = SDL_AddTimer(40, press_use, &presser);
    level_loop();
    SDL_RemoveTimer(timer);
    demo_record_finish();
    const std::string recorded = logged_hash("end of recording");
    ASSERT_EQ(recorded.size(), 16u) << app_log;

    std::string error;
    ASSERT_TRUE(demo_read(d.record_path.c_str(), d.played, error)) << error;
    ASSERT_FALSE(d.played.passes.empty());
    new_game();
    d.playing = true;
    level_loop();
    demo_log_world();
    d.playing = false;
    EXPECT_TRUE(d.won) << app_log;
    EXPECT_EQ(logged_hash("end of demo"), recorded) << app_log;
}

TEST_F(DemoPlayback, AShotUnderWayAsALevelEndsHitsAsInTheWindow)
{
    /* The game draws no frame before a level's first pass, so a shot
     * whose firing frame falls there finds nothing to aim at, even with
     * a guard ahead; the exit is used a few passes after the trigger, so
     * that the firing frame falls on the next level's first pass in one
     * of them. */
    ASSERT_TRUE(std::filesystem::exists(RUNNER)) << "build the tools first";
    const std::string scenario = open_scenario({exit_map(OBJECT_EXIT), guard_ahead_map(3)});
    for (int use_at = 1; use_at < 10; use_at++) {
        SCOPED_TRACE("exit used " + std::to_string(use_at) + " passes after the trigger");
        DemoFile demo = {2, "Shots.bin", 0, 1, false, 1, 0, {}};
        for (int i = 0; i < use_at; i++) {
            demo.passes.push_back(pass_of(CMD_ATTACK));
        }
        demo.passes.push_back(pass_of(CMD_ATTACK | CMD_ACTION));
        for (int i = 0; i < 20; i++) {
            demo.passes.push_back(pass_of(0));
        }
        const std::string window = window_hash(demo);
        ASSERT_EQ(window.size(), 16u) << app_log;
        EXPECT_EQ(runner_hash(demo, scenario), window);
    }
}

TEST_F(DemoPlayback, AShotAfterASizeChangeAimsAsInAGamePlayedAtThatSize)
{
    /* The game draws a frame at the new size at once, so with the player
     * standing still a chain gun held on a guard ahead hits as it would
     * in a game played at that size from the start; aimed through the old
     * size's frame, the shot after the change misses. The change comes a
     * few passes into the burst, so that a firing frame falls right after
     * it in one of them. */
    ASSERT_TRUE(std::filesystem::exists(RUNNER)) << "build the tools first";
    const std::string scenario = open_scenario({guard_ahead_map(7)});
    for (int change_at = 0; change_at < 8; change_at++) {
        SCOPED_TRACE("size changed " + std::to_string(change_at) + " passes into the burst");
        DemoFile changed = {2, "Shots.bin", 0, 1, true, 1, 0, {}};
        DemoPass arms = pass_of(0);
        arms.cheats[arms.cheat_count++] = CHEAT_ARMS;
        arms.weapon = WEAPON_CHAIN_GUN;
        changed.passes.push_back(arms);
        for (int i = 0; i < 30; i++) {
            changed.passes.push_back(pass_of(0));
        }
        for (int i = 0; i < 30; i++) {
            changed.passes.push_back(pass_of(CMD_ATTACK));
        }
        changed.passes[31 + change_at].screen_mode = 3;
        DemoFile large = changed;
        large.screen_mode = 3;
        large.passes[31 + change_at].screen_mode = DEMO_UNCHANGED;

        const std::string expected = window_hash(large);
        ASSERT_EQ(expected.size(), 16u) << app_log;
        EXPECT_EQ(runner_hash(large, scenario), expected);
        EXPECT_EQ(window_hash(changed), expected) << "in the window";
        EXPECT_EQ(runner_hash(changed, scenario), expected) << "in the runner";
    }
}

}  // namespace
