/* Loading a saved game into play. A saved world that no longer fits the
 * level loaded for it (the reader checks it against the level's map, so
 * only a level that changed since shows) is refused at the level start:
 * the game is dropped with an error box and the level loop goes back to
 * the title instead of ending the program. A saved game named on the
 * command line is read at start-up and restored into the same world, which
 * the program logs by its hash. */
#include "app/game_fixture.h"
#include "app/level_loop.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/strings.h"
#include "persist/config.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/world.h"
#include "support/fifo_watchdog.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "world/play.h"
#include "world/world_hash.h"
#include "writer/savegame_scenario.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cinttypes>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();

using SavedGameLoad = GameFixture;

TEST_F(SavedGameLoad, ADamagedWorldGoesBackToTheTitleWithItsReason)
{
    open_main_file(startup_resources());
    const std::string scenario = folder.write("Levels/Saves.bin", compose_resource_fork(savegame_scenario_resources(2)));
    replace_string(&savegame_paths.current_scenario_path, scenario.c_str());
    game_tables_change_scenario(scenario.c_str());
    load_game_tables();
    input = {};

    game_state.difficulty = 2;
    new_game_defaults();
    ASSERT_TRUE(load_level_map(0));
    game_state.outcome = OUTCOME_PLAYING;
    const std::string save = folder.path + "cut.save";
    ASSERT_EQ(savegame_write(save.c_str()), SAVEGAME_WRITTEN) << savegame.message;
    release_level_map();
    ASSERT_TRUE(savegame_read(save.c_str())) << savegame.message;
    /* The reader checked the tree against the level's map; the level the
     * loop loads no longer fits it, as when the scenario changed on disk
     * since: the tree read loses its last record. */
    savegame.length -= 6;
    game_state.outcome = OUTCOME_LOAD_GAME;
    level_loop();  /* plays nothing: there is no press to end play here */
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE) << "back to the title";
    EXPECT_EQ(level_map.map, nullptr) << "the level is released";
    /* A tree that does not fit is what a save of another version of the
     * scenario shows. */
    EXPECT_STREQ(savegame.message, ("The saved game does not match this version of its scenario: " + save).c_str());
    EXPECT_EQ(savegame.bytes, nullptr) << "the restore source is freed";
}

/* Waits for a line holding `text` in the program's output files; looks
 * at least once. */
std::string wait_for_line(const RunningProgram &program, const std::string &text, int seconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        for (const std::string &path : {program.err_path, program.out_path}) {
            std::ifstream in(path);
            std::string line;
            while (std::getline(in, line)) {
                if (line.find(text) != std::string::npos) {
                    return line;
                }
            }
        }
        if (std::chrono::steady_clock::now() >= until) {
            return "";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(SavedGameLoad, TheCommandLineRestoresTheSavedWorld)
{
    const std::string main = (BUILD_FOLDER / "StahlKeep.bin").string();
    const std::string scenario = (BUILD_FOLDER / "Levels" / "Proving Grounds (3 Levels).bin").string();
    ASSERT_TRUE(std::filesystem::exists(scenario)) << "build the data set first (the build's default target)";

    /* A game in the middle of the second level: the player has walked and
     * turned, the actors have had their passes. */
    resources.main_file = resource_file_open(main.c_str(), nullptr);
    ASSERT_NE(resources.main_file, nullptr);
    replace_string(&savegame_paths.current_scenario_path, scenario.c_str());
    game_tables_change_scenario(scenario.c_str());
    load_game_tables();
    game_state.difficulty = 1;
    new_game_defaults();
    game_state.level = 1;
    ASSERT_TRUE(load_level_map(game_state.level));
    game_state.outcome = OUTCOME_NEW_GAME;
    ASSERT_TRUE(level_enter());
    const uint64_t fresh = saved_world_hash();
    play.tics = 1;
    for (int pass = 0; pass < 240; pass++) {
        controls_from_command(pass < 120 ? CMD_FORWARD : CMD_TURN_LEFT | CMD_FORWARD);
        world_pass();
    }
    game_state.level_time = 240;
    ASSERT_EQ(game_state.outcome, OUTCOME_PLAYING);
    const std::string save = folder.path + "middle.save";
    ASSERT_EQ(savegame_write(save.c_str()), SAVEGAME_WRITTEN) << savegame.message;
    ASSERT_NE(saved_world_hash(), fresh) << "play changed the world";
    char expected[80];
    std::snprintf(expected, sizeof expected, "world %016" PRIx64 " restored", saved_world_hash());

    const std::string cut = folder.path + "cut.save";
    std::vector<uint8_t> bytes = read_file_bytes(save);
    bytes.resize(bytes.size() - 6);  /* the partition tree's last record */
    folder.write("cut.save", bytes);
    std::vector<uint8_t> short_file = {'S', 'D', 'L', '3'};
    short_file.resize(50);
    const std::string too_short = folder.write("short.save", short_file);

    struct Case {
        const char *name;
        std::string path;
        bool restored;
    };
    const Case cases[] = {
        {"intact", save, true},
        /* Read, then refused at the level start: the program goes on at
         * the title instead of ending. */
        {"world cut short", cut, false},
        {"only a header", too_short, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RunningProgram program = start_program(
            STAHL_BINARY, {"-r", main, "-d", "2", "-g", c.path},
            {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
             "SDL_LOGGING=app=debug", "HOME=" + folder.path, "XDG_DATA_HOME=" + folder.path + "data"},
            folder.path + "out.txt", folder.path + "err.txt");
        ASSERT_GT(program.pid, 0);
        if (c.restored) {
            const std::string line = wait_for_line(program, " restored", 30);
            wait_program(program, 0);
            EXPECT_NE(line.find(expected), std::string::npos) << "logged: " << line << "\nexpected: " << expected;
        } else {
            EXPECT_EQ(wait_program(program, 3), -1) << "the program ended";
            EXPECT_EQ(wait_for_line(program, " restored", 0), "");
        }
    }
}

/* A FIFO named on the command line is taken as a missing file is, without
 * waiting on it: a saved game that does not open leaves the program at the
 * title, and a scenario that does not open ends it with its message. A
 * saved game or main file that does not open is named on standard error,
 * with the reason, before the program goes on. */
TEST_F(SavedGameLoad, WhatIsNoRegularFileOnTheCommandLineIsTakenAsAMissingFile)
{
    const std::string main = (BUILD_FOLDER / "StahlKeep.bin").string();
    FifoWatchdog fifo(folder.path + "pipe");
    ASSERT_TRUE(fifo.made());
    const std::string missing = folder.path + "missing";
    const std::string notes = folder.write_text("notes.txt", "a document, not a resource file\n");
    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string said;  /* on standard error first, when not empty */
        std::string line;  /* what the program says next */
        bool ends;
    };
    const Case cases[] = {
        {"-g, missing", {"-g", missing}, "Saved game not opened: " + missing + ": No such file or directory", "title",
         false},
        {"-g, a FIFO", {"-g", fifo.path}, "Saved game not opened: " + fifo.path + ": ", "title", false},
        /* The later -r wins and does not open: the main file is then found
         * where the search looks, beside the program. */
        {"-r, a FIFO", {"-r", fifo.path, "-g", missing}, "Main resource file not opened: " + fifo.path + ": ", "title",
         false},
        {"-r, missing", {"-r", missing, "-g", missing},
         "Main resource file not opened: " + missing + ": No such file or directory", "title", false},
        {"-r, no resource file", {"-r", notes, "-g", missing},
         "Main resource file not opened: " + notes + ": not a resource file", "title", false},
        {"-s, missing", {"-s", missing}, "", "MountMapFile: " + missing + ": No such file or directory", true},
        {"-s, a FIFO", {"-s", fifo.path}, "", "MountMapFile: " + fifo.path + ": ", true},
        {"-s, no scenario", {"-s", notes}, "", "MountMapFile: " + notes + ": not a scenario file", true},
        {"alone, missing", {missing}, "", "MountMapFile: " + missing + ": ", true},
        {"alone, a FIFO", {fifo.path}, "", "MountMapFile: " + fifo.path + ": ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"-r", main};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunningProgram program = start_program(
            STAHL_BINARY, args,
            {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
             "SDL_LOGGING=app=debug", "HOME=" + folder.path, "XDG_DATA_HOME=" + folder.path + "data"},
            folder.path + "out.txt", folder.path + "err.txt");
        ASSERT_GT(program.pid, 0);
        if (!c.said.empty()) {
            EXPECT_NE(wait_for_line(program, c.said, 30), "") << "the file was passed over in silence";
        }
        EXPECT_NE(wait_for_line(program, c.line, 30), "") << "the program did not go on";
        EXPECT_EQ(wait_program(program, c.ends ? 30 : 0), c.ends ? 1 : -1);
    }
    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";
}

}  // namespace
