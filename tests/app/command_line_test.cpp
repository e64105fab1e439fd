/*
 * Tests the command line in two ways. run_game starts the built program as a child process and
 * compares its exit status with its exact standard output and error. CommandLineParse calls
 * parse_command_line in this process and inspects command_line, game_state, app and
 * savegame_paths. Error messages are printed with no separator between them, followed by the usage
 * text built by usage_for. Because parsing writes to these globals, each in-process test starts
 * from reset(), or one parse would leak into the next.
 */
#include "app/app.h"
#include "app/command_line.h"
#include "persist/savegame_paths.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "support/hfs_image.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

// Help and every error case compare against this byte for byte, so a changed option line must be
// changed here too.
static const std::string USAGE_BODY =
    " [OPTIONS] [SCENARIO|SAVEGAME]\n"
    "\n"
    "Supported Options:\n"
    "  -h, --help                    Show this help\n"
    "  -r, --rsrc <FILE>             Use <FILE> as main resources\n"
    "  -s, --scenario <FILE>         Load scenario from <FILE>\n"
    "  -g, --loadgame <FILE>         Load saved game from <FILE>\n"
    "  -d, --difficulty <NUM>        Start game with difficulty <NUM> [1-4]\n"
    "      --record <FILE>           Record the game started with a scenario and a\n"
    "                                difficulty as a demo in <FILE>\n"
    "      --demo <FILE>             Play the demo in <FILE>, then show the title;\n"
    "                                -s gives its scenario when no Levels folder has it\n"
    "      --import <PATH>...        Import the game's application and scenarios from\n"
    "                                disk images, archives, folders or files\n";

// For example, usage_for("stahlport") gives "Usage:\n  stahlport [OPTIONS] ..."; the tests expect
// the program to print the path it was started by, here STAHL_BINARY.
static std::string usage_for(const std::string &program) { return "Usage:\n  " + program + USAGE_BODY; }

/* The program as a separate process, with no display so that a fatal
 * message box cannot wait for a click. */
static ProgramResult run_game(const std::vector<std::string> &args, const std::vector<std::string> &env = {})
{
    // The two '-' entries carry out the note above by leaving the display variables out, and SDL's
    // dummy drivers stand in for a screen and a sound device.
    std::vector<std::string> full_env = {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy",
                                         "SDL_AUDIODRIVER=dummy"};
    full_env.insert(full_env.end(), env.begin(), env.end());
    return run_program(STAHL_BINARY, args, full_env);
}

TEST(CommandLineOutput, HelpGoesToStandardOutput)
{
    // Help is not an error: unlike the cases below, it exits 0, writes the usage to standard
    // output and leaves standard error empty.
    for (const char *flag : {"-h", "--help"}) {
        const ProgramResult result = run_game({flag});
        EXPECT_EQ(result.exit_status, 0) << flag;
        EXPECT_EQ(result.out, usage_for(STAHL_BINARY)) << flag;
        EXPECT_EQ(result.err, "") << flag;
    }
}

// Shared by three cases below: a demo given with a difficulty, with --record or with a positional
// scenario all get this one message.
static const std::string DEMO_ALONE = "Error: switch '--demo' plays a demo alone, without a saved game, a difficulty "
                                      "or '--record', and takes its scenario only with '-s'";

TEST(CommandLineOutput, ErrorsRunTogetherBeforeTheUsage)
{
    struct Case {
        std::vector<std::string> args;
        std::string messages;
    };
    // Messages are concatenated, so '-x -s' yields the unknown-switch error directly followed by
    // the missing-argument error; an unknown switch does not stop parsing. '-rx' is not read as
    // '-r x', and '--Help' shows that switches are case-sensitive. A switch straight after
    // --import counts as no path. --record lacks a scenario in one case and a difficulty in the
    // other.
    const Case cases[] = {
        {{"-x", "--frob"}, "Error: unknown switch '-x'Error: unknown switch '--frob'"},
        {{"-d"}, "Error: switch '-d' requires an argument"},
        {{"--difficulty"}, "Error: switch '--difficulty' requires an argument"},
        {{"-"}, "Error: unknown switch '-'"},
        {{"-rx"}, "Error: unknown switch '-rx'"},
        {{"--Help"}, "Error: unknown switch '--Help'"},
        {{"--import"}, "Error: switch '--import' requires at least one path"},
        {{"--import", "-d", "2"}, "Error: switch '--import' requires at least one path"},
        {{"-x", "-s"}, "Error: unknown switch '-x'Error: switch '-s' requires an argument"},
        {{"--record"}, "Error: switch '--record' requires an argument"},
        {{"--record", "x.demo", "-d", "2"},
         "Error: switch '--record' needs a scenario and a difficulty to start the game with"},
        {{"--record", "x.demo", "Castle.bin"},
         "Error: switch '--record' needs a scenario and a difficulty to start the game with"},
        {{"--demo", "x.demo", "-d", "1"}, DEMO_ALONE},
        {{"--demo", "x.demo", "--record", "y.demo"}, DEMO_ALONE},
        {{"--demo", "x.demo", "Castle.bin"}, DEMO_ALONE},
    };
    // Every error exits 1 with nothing on standard output.
    for (const Case &c : cases) {
        const ProgramResult result = run_game(c.args);
        EXPECT_EQ(result.exit_status, 1) << c.messages;
        EXPECT_EQ(result.err, c.messages + usage_for(STAHL_BINARY));
        EXPECT_EQ(result.out, "");
    }
}

TEST(CommandLineOutput, RecordingASavedGameIsRefused)
{
    TempFolder folder;
    // Only the content matters: a positional file is judged by what it holds (see
    // PositionalIsToldApartByItsContent), and -g names a saved game outright. Recording is refused
    // either way.
    const std::string save = folder.write_text("game.sav", "SDL3 and the rest of a saved game");
    for (const std::vector<std::string> &args : {std::vector<std::string>{"--record", "x.demo", "-d", "1", save},
                                                 std::vector<std::string>{"--record", "x.demo", "-g", save}}) {
        const ProgramResult result = run_game(args);
        EXPECT_EQ(result.exit_status, 1);
        EXPECT_EQ(result.err, "Error: switch '--record' records a new game; a game started from a saved game cannot "
                              "be recorded" + usage_for(STAHL_BINARY));
        // The refusal comes before any demo file is created.
        EXPECT_FALSE(std::filesystem::exists(folder.path + "x.demo"));
    }
}

TEST(CommandLineOutput, ARecordingThatCouldNotBeWrittenOrReadBackIsRefusedAtOnce)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string scenario = folder.path + "Castle.bin";
    const std::string locked = folder.write_text("locked.demo", "an earlier demo");
    // Read-only for its owner, so opening it for writing fails with EACCES.
    fs::permissions(locked, fs::perms::owner_read);
    // Two links pointing at each other, so resolving loop-a fails with ELOOP.
    fs::create_symlink("loop-b", folder.path + "loop-a");
    fs::create_symlink("loop-a", folder.path + "loop-b");
    // The scenario's file name goes into the demo, which limits it to 255 bytes with no control
    // characters and no backslash; the last four cases break each of these rules.
    const std::string name_error = "Error: switch '--record' cannot record the scenario's file name: a demo holds "
                                   "names of at most 255 bytes, without control characters or '\\'";
    const auto cannot_write = [](const std::string &path, int reason) {
        return "Error: switch '--record' cannot write '" + path + "': " + std::strerror(reason);
    };
    struct Case {
        std::string target, scenario, messages;
    };
    // Each of the first five targets fails with a different errno: a missing folder, the read-only
    // file, the link loop, a 256-byte name and the folder itself. strerror supplies the expected
    // wording, so the text matches the platform's. The last four keep a writable target and break
    // the scenario name instead.
    const Case cases[] = {
        {folder.path + "gone/x.demo", scenario, cannot_write(folder.path + "gone/x.demo", ENOENT)},
        {locked, scenario, cannot_write(locked, EACCES)},
        {folder.path + "loop-a", scenario, cannot_write(folder.path + "loop-a", ELOOP)},
        {folder.path + std::string(256, 'x'), scenario, cannot_write(folder.path + std::string(256, 'x'), ENAMETOOLONG)},
        {folder.path, scenario, cannot_write(folder.path, EISDIR)},
        {folder.path + "x.demo", folder.path + "Cas\x01tle.bin", name_error},
        {folder.path + "x.demo", folder.path + "Cas\rtle.bin", name_error},
        {folder.path + "x.demo", folder.path + "Cas\\tle.bin", name_error},
        {folder.path + "x.demo", folder.path + std::string(256, 'n'), name_error},
    };
    for (const Case &c : cases) {
        const ProgramResult result = run_game({"--record", c.target, "-d", "1", "-s", c.scenario});
        EXPECT_EQ(result.exit_status, 1) << c.messages;
        EXPECT_EQ(result.err, c.messages + usage_for(STAHL_BINARY));
        // x.demo must be absent even in the name cases, where it was the target: both checks run
        // before anything is written.
        EXPECT_FALSE(fs::exists(folder.path + "x.demo"));
    }
    // Placed after the loop, so it still runs when an expectation inside the loop fails, since
    // EXPECT does not abort.
    fs::permissions(locked, fs::perms::owner_all);
}

TEST(CommandLineOutput, MissingResourceFileExplainsWhereToPutIt)
{
    /* A copy of the program in an empty folder, so that no data set next to
     * the build is found. */
    TempFolder home;
    // A copy in a fresh bin folder, with HOME and XDG_DATA_HOME pointing inside the temporary
    // folder, so neither the executable's folder nor the data folder holds the resource file.
    const std::string program = home.path + "bin/stahlport";
    std::filesystem::create_directories(home.path + "bin");
    std::filesystem::copy_file(STAHL_BINARY, program);
    const std::string data_home = home.path + "data";
    const ProgramResult result = run_program(program, {}, {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy",
                                                          "SDL_AUDIODRIVER=dummy", "HOME=" + home.path,
                                                          "XDG_DATA_HOME=" + data_home});
    EXPECT_EQ(result.exit_status, 1);
    // The last line names the data folder from the environment given above, with 'stahlport/'
    // appended.
    EXPECT_EQ(result.err,
              "Resource file 'Stahlgard Keep' not found!\n\n"
              "This file contains the Stahlgard Keep assets and is required to run the game.\n"
              "It must be copied from an installed executable of Stahlgard Keep Deep Vaults for Macintosh Classic.\n"
              "The file format can be any of: MacBinary II, AppleSingle, AppleDouble, or raw resource fork.\n\n"
              "After extracting, it should be placed in the same folder as the executable, or in this folder:\n\n" +
                  data_home + "/stahlport/\n");
}

/* One step from an owner's disk image to the game: the copy of the program
 * in an empty folder imports the image, then finds the imported game and
 * starts it instead of ending with the message above. */
TEST(CommandLineOutput, ImportedGameIsFoundInTheSameStart)
{
    // The disk image is built with hfsutils, so without it the test is skipped instead of failed.
    if (!have_hfsutils()) {
        GTEST_SKIP() << "hfsutils is not installed (scripts/setup adds it)";
    }
    TempFolder home;
    const std::string program = home.path + "bin/stahlport";
    std::filesystem::create_directories(home.path + "bin");
    std::filesystem::copy_file(STAHL_BINARY, program);
    HfsImageBuilder image(home, "cd.img");
    // The resource file beside the build is placed in the image as MacBinary under the name the
    // import looks for.
    const std::string main_file = (std::filesystem::path(STAHL_BINARY).parent_path() / "StahlKeep.bin").string();
    ASSERT_TRUE(image.format("Game CD", 1440) && image.copy_macbinary(read_file_bytes(main_file), ":Stahlgard Keep"))
        << image.last_error;
    const std::string data_home = home.path + "data";
    const ProgramResult result =
        run_program(program, {"--import", image.image},
                    {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                     "HOME=" + home.path, "XDG_DATA_HOME=" + data_home},
                    8);
    EXPECT_NE(result.out.find(image.image + ": Stahlgard Keep  application  copied as Stahlgard Keep.bin"),
              std::string::npos)
        << result.out;
    EXPECT_EQ(result.err.find("not found"), std::string::npos) << result.err;
    // As the message says, -1 is taken to mean the program had not exited: it found the imported
    // game and is waiting at the title.
    EXPECT_EQ(result.exit_status, -1) << "the game should still be waiting at its title";
    // The import adds '.bin' to the application's name and stores the result in the data folder.
    EXPECT_TRUE(std::filesystem::exists(data_home + "/stahlport/Stahlgard Keep.bin"));
}

/* In-process parsing: the values the start-up sequence acts on. */
class CommandLineParse : public ::testing::Test {
protected:
    TempFolder folder;
    std::string scenario_path, savegame_path;

    // reset() runs before the files are written, so nothing left over from an earlier test can
    // decide this one.
    void SetUp() override
    {
        reset();
        // Only the contents differ: the positional check reads the file, so 'anything.dat' counts
        // as a saved game and 'Castle.bin' as a scenario, whatever their names say.
        scenario_path = folder.write_text("Castle.bin", "not a saved game");
        savegame_path = folder.write_text("anything.dat", "SDL3 and the rest of a saved game");
    }
    void TearDown() override { reset(); }
    // Clears every global a parse writes to; the paths a parse stores in savegame_paths go through
    // savegame_paths_free.
    static void reset()
    {
        command_line = {};
        game_state = {};
        app = {};
        savegame_paths_free();
    }
    /* Kept, as a program's arguments and their vector are: the parse
     * points into both. */
    std::vector<std::string> arguments;
    std::vector<char *> argv;
    void parse(std::vector<std::string> args)
    {
        // argv[0] is the program's name, so the options start at index 1, as they do when the
        // program is started for real.
        args.insert(args.begin(), "stahlport");
        arguments = std::move(args);
        argv.clear();
        for (std::string &a : arguments) {
            argv.push_back(a.data());
        }
        // argv ends with a null entry, as it does for main.
        argv.push_back(nullptr);
        parse_command_line((int)arguments.size(), argv.data());
    }
};

TEST_F(CommandLineParse, DifficultyMapsToTheFourLevels)
{
    struct Case {
        const char *text;
        uint16_t difficulty;
    };
    // The cases pin the mapping down as if the text were read into 16 bits and then turned into
    // n-1, kept within 0..3. '65538' wraps to 2 and gives 1, '-1' wraps to 65535 and gives 3,
    // while '0', '65536' and 'abc' all give 0.
    const Case cases[] = {{"1", 0}, {"2", 1}, {"3", 2}, {"4", 3}, {"5", 3}, {"9", 3}, {"-1", 3},
                          {"0", 0}, {"65536", 0}, {"abc", 0}, {"65538", 1}};
    for (const Case &c : cases) {
        reset();
        parse({"-d", c.text});
        EXPECT_TRUE(command_line.has_difficulty);
        EXPECT_EQ(command_line.difficulty, c.difficulty) << c.text;
        // A difficulty alone records the choice but starts no game.
        EXPECT_EQ(game_state.outcome, OUTCOME_NONE) << "a difficulty alone starts at the title";
    }
}

TEST_F(CommandLineParse, PositionalIsToldApartByItsContent)
{
    parse({savegame_path});
    ASSERT_NE(savegame_paths.savegame_path, nullptr);
    EXPECT_STREQ(savegame_paths.savegame_path, savegame_path.c_str());
    EXPECT_EQ(game_state.outcome, OUTCOME_LOAD_GAME);

    reset();
    parse({scenario_path});
    ASSERT_NE(savegame_paths.requested_scenario_path, nullptr);
    EXPECT_STREQ(savegame_paths.requested_scenario_path, scenario_path.c_str());
    // A scenario with no difficulty skips the title yet leaves the outcome unset, so a difficulty
    // must still be picked.
    EXPECT_TRUE(app.skip_title);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);

    reset();
    parse({scenario_path, "-d", "2"});
    // With a difficulty as well, the game starts outright and skip_title stays false.
    EXPECT_EQ(game_state.outcome, OUTCOME_NEW_GAME);
    EXPECT_EQ(command_line.difficulty, 1);
    EXPECT_FALSE(app.skip_title);
}

TEST_F(CommandLineParse, TheLaterOfScenarioAndSavedGameWins)
{
    // The later switch clears the earlier one's path, as both expectations check.
    parse({"-s", scenario_path, "-g", savegame_path});
    EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr);
    EXPECT_EQ(game_state.outcome, OUTCOME_LOAD_GAME);

    reset();
    parse({"-g", savegame_path, "-s", scenario_path});
    EXPECT_EQ(savegame_paths.savegame_path, nullptr);
    EXPECT_STREQ(savegame_paths.requested_scenario_path, scenario_path.c_str());
}

TEST_F(CommandLineParse, MissingOrShortPositionalIsAScenario)
{
    const std::string short_file = folder.write_text("short", "SDL");
    // A 3-byte file is too short to be a saved game, and a missing file cannot be read, so both
    // are taken as scenarios.
    for (const std::string &path : {short_file, folder.path + "missing.bin"}) {
        reset();
        parse({path});
        ASSERT_NE(savegame_paths.requested_scenario_path, nullptr) << path;
        EXPECT_STREQ(savegame_paths.requested_scenario_path, path.c_str());
    }
}

TEST_F(CommandLineParse, DoubleDashTakesTheLastArgumentAsPositional)
{
    const std::string dashed = folder.write_text("-odd name", "x");
    // After '--', only the last argument counts: 'ignored' is dropped, a name beginning with '-'
    // is accepted, and it replaces the path given with -s.
    parse({"-s", savegame_path, "--", "ignored", dashed});
    ASSERT_NE(savegame_paths.requested_scenario_path, nullptr);
    EXPECT_STREQ(savegame_paths.requested_scenario_path, dashed.c_str());

    reset();
    parse({"-s", scenario_path, "--"});
    EXPECT_STREQ(savegame_paths.requested_scenario_path, scenario_path.c_str())
        << "a trailing -- names nothing and keeps what came before";
}

TEST_F(CommandLineParse, DemoOptionsAreKeptForStartUp)
{
    // A recording with a difficulty and a scenario starts a new game at once.
    parse({"--record", "game.demo", "-d", "3", scenario_path});
    EXPECT_STREQ(command_line.record_path, "game.demo");
    EXPECT_EQ(command_line.demo_path, nullptr);
    EXPECT_EQ(game_state.outcome, OUTCOME_NEW_GAME);

    reset();
    // A demo alone leaves the outcome unset, because the demo is played from start-up.
    parse({"--demo", "game.demo"});
    EXPECT_STREQ(command_line.demo_path, "game.demo");
    EXPECT_EQ(command_line.record_path, nullptr);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
}

TEST_F(CommandLineParse, ADemoTakesItsScenarioFromTheScenarioSwitch)
{
    // The scenario is kept for the demo in demo_scenario_path, so start-up neither opens it nor
    // skips the title.
    parse({"--demo", "game.demo", "-s", scenario_path});
    EXPECT_STREQ(command_line.demo_path, "game.demo");
    EXPECT_STREQ(command_line.demo_scenario_path, scenario_path.c_str());
    EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr) << "the scenario is the demo's, not opened at start-up";
    EXPECT_FALSE(app.skip_title);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
}

TEST_F(CommandLineParse, ImportTakesEveryPathUpToTheNextSwitch)
{
    // --import takes paths until the next switch, after which -d and the positional argument are
    // parsed as usual.
    parse({"--import", "cd.iso", "game.sit", "-d", "2", scenario_path});
    ASSERT_EQ(command_line.import_count, 2);
    EXPECT_STREQ(command_line.import_paths[0], "cd.iso");
    EXPECT_STREQ(command_line.import_paths[1], "game.sit");
    EXPECT_EQ(command_line.difficulty, 1);
    EXPECT_EQ(game_state.outcome, OUTCOME_NEW_GAME);
}

TEST_F(CommandLineParse, UnusableResourceFileIsLeftForTheSearch)
{
    // Neither a missing file nor one that is not a resource file is kept, so the usual search for
    // the resource file still runs.
    parse({"-r", folder.path + "missing.rsrc"});
    EXPECT_EQ(resources.main_file, nullptr);
    parse({"--rsrc", scenario_path});
    EXPECT_EQ(resources.main_file, nullptr);
}
