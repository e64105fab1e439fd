/* Demos in the program's own process, on SDL's dummy video driver: what a
 * recording holds of the cheat words typed in one pass, where a recording
 * goes that cannot go where it was asked, and the player's game a demo
 * gives back when it ends. */
#include "app/demos.h"
#include "app/game_fixture.h"
#include "app/play_input.h"
#include "assets/map_objects.h"
#include "base/strings.h"
#include "persist/locations.h"
#include "platform/input.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

/* What the program logs, from the fixture's start. */
std::string log_text;

// Appends each message and a newline to log_text, so a test can search everything logged since the
// last clear; the category and priority are ignored.
void SDLCALL keep_log(void *, int, SDL_LogPriority, const char *message)
{
    log_text += message;
    log_text += '\n';
}

/* No message box may wait for a click: there is no display to show one. */
void start_without_display()
{
    // Clears both variables in the C environment and in SDL's environment as well, so that neither
    // source offers SDL a display to open a box on.
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "DISPLAY");
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "WAYLAND_DISPLAY");
    log_text.clear();
    // Sends application messages down to debug level into log_text, where the tests look for the
    // lines that demos log.
    SDL_SetLogOutputFunction(keep_log, nullptr);
    SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
}

// Reads the whole file as raw bytes, so that written demos can be compared with demo_text's output
// exactly.
std::string file_text(const std::string &path)
{
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Brings up only SDL's video, with no game fixture, and resets input, game_state and demos both
// before and after each test.
class DemoRecording : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        start_without_display();
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        // Drops leftover events, so that sample_play_input sees only the keys a test types itself.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        input = {};
        input_default_bindings();
        game_state = {};
        demos = {};
    }
    void TearDown() override
    {
        demos = {};
        game_state = {};
        locations_free();
        SDL_Quit();
    }
    // Pushes one key-down event per character, with no key-up; for the lowercase letters used
    // here, SDL's key code equals the character.
    static void type(const std::string &text)
    {
        for (char c : text) {
            SDL_Event event = {};
            event.type = SDL_EVENT_KEY_DOWN;
            event.key.key = (SDL_Keycode)c;
            event.key.down = true;
            event.common.timestamp = SDL_GetTicksNS();
            ASSERT_TRUE(SDL_PushEvent(&event));
        }
    }
};

TEST_F(DemoRecording, NoCheatWordIsAppliedThatTheRecordedPassCannotHold)
{
    // While recording, the words applied stop at DEMO_MAX_CHEATS_PER_PASS; for example,
    // DEMO_MAX_CHEATS_PER_PASS + 3 words apply DEMO_MAX_CHEATS_PER_PASS. Without recording there
    // is no cap, so every word is applied.
    const struct {
        bool recording;
        int words;
        int applied;
    } cases[] = {
        {true, 3, 3},
        {true, DEMO_MAX_CHEATS_PER_PASS, DEMO_MAX_CHEATS_PER_PASS},
        {true, DEMO_MAX_CHEATS_PER_PASS + 1, DEMO_MAX_CHEATS_PER_PASS},
        {true, DEMO_MAX_CHEATS_PER_PASS + 3, DEMO_MAX_CHEATS_PER_PASS},
        {false, DEMO_MAX_CHEATS_PER_PASS + 1, DEMO_MAX_CHEATS_PER_PASS + 1},
    };
    for (const auto &c : cases) {
        game_state = {};
        demos = {};
        demos.recording = c.recording;
        /* One pass, as the automap is however long it stays open: each
         * word turns god mode over. */
        for (int i = 0; i < c.words; i++) {
            type("glimt");
        }
        sample_play_input();
        // Each applied word toggles god mode, so its final state is the parity of the count: 3
        // words leave it on. Nothing is left pending when no recording is under way.
        EXPECT_EQ(game_state.god_mode, c.applied % 2) << c.words << " words, recording " << c.recording;
        EXPECT_EQ(demos.pending_cheat_count, c.recording ? c.applied : 0) << c.words << " words";
    }
}

TEST_F(DemoRecording, ARecordingThatCannotGoWhereAskedGoesToThePreferencesFolder)
{
    const std::string prefs = folder.path + "prefs/";
    std::filesystem::create_directories(prefs);
    locations.pref_path = SDL_strdup(prefs.c_str());
    const std::string asked = folder.path + "gone/game.demo";
    // The first run takes recording.demo; the second finds that name taken and must pick
    // recording-1.demo.
    const char *expected[] = {"recording.demo", "recording-1.demo"};
    for (int run = 0; run < 2; run++) {
        demos = {};
        demos.record_path = asked;
        demos.recording = true;
        // The run number is used as the level, so the two recordings differ and an overwrite would
        // show up.
        demos.recorded = {2, "Keep.bin", run, 1, false, 1, 0, {demo_pass(0x0800, run, 0, 0, 1)}};
        const std::string text = demo_text(demos.recorded);
        log_text.clear();
        demo_record_finish();
        const std::string written = prefs + expected[run];
        EXPECT_EQ(file_text(written), text) << written;
        // The asked path's folder "gone" does not exist, so the log must carry ENOENT's text for
        // it.
        EXPECT_NE(log_text.find("cannot write the demo to " + asked + ": " + std::strerror(ENOENT)), std::string::npos)
            << log_text;
        EXPECT_NE(log_text.find("The recording was written to " + written + " instead."), std::string::npos)
            << log_text;
    }
    // Only the first run's demo has level 0, so finding it proves that the second run left
    // recording.demo alone.
    EXPECT_EQ(file_text(prefs + "recording.demo").find("level 0\n") != std::string::npos, true)
        << "the first recording was overwritten";
}

/* A scenario of one level: the player in a walled room. */
std::vector<ForkResource> room_scenario()
{
    // One level: a walled room, the player's start at (5, 5) and a single-segment BSP.
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
    plan.bsp = single_segment_tree();
    std::vector<ForkResource> list = level_test_resources(1);
    list.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, encode_level_map(plan)});
    return list;
}

// Writes the same room three times: into the preferences Levels folder, into a folder elsewhere,
// and as the player's own scenario, which is then loaded with difficulty 0. The test checks that
// this game survives demo_play.
class DemoScenario : public GameFixture {
protected:
    std::string players_scenario;
    std::string elsewhere;

    void SetUp() override
    {
        start_without_display();
        GameFixture::SetUp();
        open_main_file(startup_resources());
        const Bytes room = compose_resource_fork(room_scenario());
        folder.write("prefs/Levels/Room (1 Level).bin", room);
        elsewhere = folder.write("elsewhere/Away (1 Level).bin", room);
        players_scenario = folder.write("mine/Mine (1 Level).bin", room);
        // Frees what locations held before pointing pref_path at the test's prefs folder, whose
        // Levels folder the third case's message names.
        locations_free();
        locations.pref_path = SDL_strdup((folder.path + "prefs/").c_str());
        replace_string(&savegame_paths.current_scenario_path, players_scenario.c_str());
        game_tables_change_scenario(players_scenario.c_str());
        load_game_tables();
        game_state.difficulty = 0;
        demos = {};
    }
    void TearDown() override
    {
        demos = {};
        locations_free();
        GameFixture::TearDown();
    }
};

TEST_F(DemoScenario, ADemoFindsItsScenarioOrSaysWhereItLookedAndGivesThePlayersGameBack)
{
    const std::string levels = folder.path + "prefs/Levels/";
    const struct {
        const char *what;
        const char *scenario;
        std::string given;
        std::string logged;
    } cases[] = {
        {"in a Levels folder", "Room (1 Level).bin", "", "end of demo"},
        {"given with -s", "Away (1 Level).bin", elsewhere, "end of demo"},
        {"in no Levels folder", "Away (1 Level).bin", "",
         "The demo's scenario \"Away (1 Level).bin\" is not in a Levels folder (" + levels},
        {"-s names nothing", "Away (1 Level).bin", folder.path + "gone.bin",
         "The demo's scenario " + folder.path + "gone.bin cannot be opened: " + std::strerror(ENOENT)},
    };
    for (const auto &c : cases) {
        // The player's scenario file, which must be the very one in place after each demo.
        const ResourceFile *players_file = resources.scenario_file;
        demos = {};
        // Difficulty 4 differs from the player's 0, so a demo setting that leaks out fails the
        // check on difficulty below.
        demos.demo_path = folder.write_text("played.demo", std::string("stahlport demo 2\nscenario ") + c.scenario +
                                                               "\nlevel 0\ndifficulty 4\ngod 1\nmode 0\n0000 0 0 0 t1\n");
        demos.demo_scenario_path = c.given;
        log_text.clear();
        demo_play();
        EXPECT_NE(log_text.find(c.logged), std::string::npos) << c.what << "\n" << log_text;
        EXPECT_EQ(game_state.difficulty, 0) << c.what;
        EXPECT_STREQ(savegame_paths.current_scenario_path, players_scenario.c_str()) << c.what;
        EXPECT_EQ(resources.scenario_file, players_file) << c.what;
        EXPECT_NE(game_tables.level_table, nullptr) << c.what;
    }
}

}  // namespace
