/* Demos in a real window: the committed demos and a game the window itself
 * recorded play to the world the headless runner reaches from the same
 * file, the window logging that world's hash where the demo ends (at debug
 * level); a damaged demo, or one whose scenario cannot be played, is
 * refused in a box and the title follows. */
#include "app/game_window.h"
#include "writer/fork_writer.h"
#include "writer/level_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path DEMOS = std::filesystem::path(STAHL_SOURCE_DIR) / "tests/playthrough/demos";
const std::string RUNNER = BUILD_FOLDER + "/tools/playthrough";

/* The world hash the runner prints after replaying `demo`. */
std::string runner_hash(const std::string &demo)
{
    const ProgramResult result = run_program(RUNNER, {"--rsrc", MAIN_FILE, "--replay", demo}, {}, 120);
    const size_t at = result.out.find("world hash ");
    return at == std::string::npos ? "runner: " + result.out + result.err : result.out.substr(at + 11, 16);
}

/* The hash in the window's log line "world HASH `when`". */
std::string logged_hash(const GameInWindow &run, const std::string &when)
{
    const std::string log = run.errors();
    const size_t at = log.find(" " + when);
    return at == std::string::npos || at < 16 ? "" : log.substr(at - 16, 16);
}

/* Plays `demo` in a window to its end; the hash it logs, or "" when the
 * demo did not end with the title after it. */
std::string window_hash(const std::string &demo)
{
    GameInWindow run;
    run.install_data();
    run.extra_env = {"SDL_LOGGING=app=debug"};
    if (!run.launch({"--demo", demo}).empty() || !run.log_holds("end of demo", 1, 180) ||
        !run.log_holds("title", 1, 20)) {
        ADD_FAILURE() << demo << ":\n" << run.errors();
        return "";
    }
    EXPECT_EQ(run.close(), 0);
    return logged_hash(run, "end of demo");
}

class DemosWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!can_open_windows()) {
            GTEST_SKIP() << "needs X11, Xvfb and xdotool";
        }
        ASSERT_TRUE(std::filesystem::exists(RUNNER)) << "build the tools first";
        ASSERT_TRUE(std::filesystem::exists(KEEP)) << "build the data set first (the build's default target)";
    }
};

TEST_F(DemosWindow, CommittedDemosEndWithTheRunnersWorld)
{
    for (const char *name : {"keep-vault-god.demo", "proving-grounds-hard.demo", "keep-armoury-start.demo"}) {
        const std::string demo = (DEMOS / name).string();
        const std::string expected = runner_hash(demo);
        ASSERT_EQ(expected.size(), 16u) << expected;
        EXPECT_EQ(window_hash(demo), expected) << name;
    }
}

TEST_F(DemosWindow, AGameRecordedInTheWindowPlaysBackToItsWorld)
{
    TempFolder keep;
    const std::string demo = keep.path + "recorded.demo";
    std::string recorded_hash;
    {
        GameInWindow run;
        run.install_data();
        run.extra_env = {"SDL_LOGGING=app=debug"};
        ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "2", "--record", demo, PROVING}), "");
        ASSERT_TRUE(run.log_holds("level 0 started")) << run.errors();
        run.focus();
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        /* Walking, turning, a weapon key, a cheat word and firing: each
         * reaches the world in its own way. */
        run.hold("Up", 700);
        run.hold("Left", 300);
        run.key("1");
        run.x11({"/usr/bin/xdotool", "type", "--delay", "40", "glimt"});
        run.hold("Control_L", 400);
        run.key("2");
        run.hold("Up", 500);
        EXPECT_EQ(run.close(), 0);
        recorded_hash = logged_hash(run, "end of recording");
        ASSERT_EQ(recorded_hash.size(), 16u) << run.errors();
    }
    std::ifstream in(demo);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("stahlport demo 2\nscenario Proving Grounds (3 Levels).bin\nlevel 0\ndifficulty 2\n", 0),
              0u)
        << text.str().substr(0, 200);
    EXPECT_NE(text.str().find(" w0"), std::string::npos) << "the knife's key was not recorded";
    EXPECT_NE(text.str().find(" c1"), std::string::npos) << "the cheat word was not recorded";

    EXPECT_EQ(runner_hash(demo), recorded_hash);
    EXPECT_EQ(window_hash(demo), recorded_hash);
}

/* Each refused before anything of the game changes, in a box, never by
 * the end of the program. */
TEST_F(DemosWindow, DamagedDemoOrUnplayableScenarioShowsAnErrorThenTheTitle)
{
    const std::string header = "stahlport demo 2\nscenario ";
    const std::string rest = "\nlevel 0\ndifficulty 1\ngod 0\nmode 0\n";
    std::vector<uint8_t> truncated = read_file_bytes(PROVING);
    truncated.resize(truncated.size() / 2);
    const struct {
        const char *what;
        std::string text;
        const char *message;
        /* Put in the preferences folder's Levels folder first. */
        const char *scenario_name;
        std::vector<uint8_t> scenario;
    } cases[] = {
        {"damaged", header + "Proving Grounds (3 Levels).bin\nlevel 0\ndifficulty 7\n",
         "line 4: difficulty out of range", nullptr, {}},
        {"missing scenario", header + "Gone (1 Level).bin" + rest, "\"Gone (1 Level).bin\" is not in a Levels folder",
         nullptr, {}},
        {"a text file", header + "notes.txt" + rest, "\"notes.txt\" is not a scenario file", "notes.txt",
         {'n', 'o', 't', 'e', 's', '\n'}},
        {"a truncated scenario", header + "Cut (3 Levels).bin" + rest, "\"Cut (3 Levels).bin\" is not a scenario file",
         "Cut (3 Levels).bin", truncated},
        {"a first level without a map", header + "Mapless (1 Level).bin" + rest,
         "level 0, which its scenario \"Mapless (1 Level).bin\" cannot load", "Mapless (1 Level).bin",
         compose_resource_fork(level_test_resources(1))},
    };
    for (const auto &c : cases) {
        GameInWindow run;
        run.install_data();
        run.extra_env = {"SDL_LOGGING=app=debug"};
        const std::string demo = run.folder.write_text("bad.demo", c.text);
        if (c.scenario_name) {
            run.folder.write(std::string("data/stahlport/Levels/") + c.scenario_name, c.scenario);
        }
        ASSERT_EQ(run.launch({"--demo", demo}), "") << c.what;
        std::string box;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (box.empty() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            box = run.find_window("Error");
        }
        ASSERT_NE(box, "") << c.what << ": no error box\n" << run.errors();
        EXPECT_TRUE(run.log_holds(c.message, 1, 0)) << c.what << "\n" << run.errors();
        run.x11({"/usr/bin/xdotool", "windowfocus", "--sync", box});
        run.key("Return");
        EXPECT_TRUE(run.log_holds("title", 1, 20)) << c.what << ": the title did not follow\n" << run.errors();
        EXPECT_EQ(run.close(), 0) << c.what << "\n" << run.errors();
    }
}

}  // namespace
