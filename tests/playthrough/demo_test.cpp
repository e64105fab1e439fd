/* Demos as regression tests: the committed demos replay to their recorded
 * world hashes (a change that alters the world changes one, and the new
 * hash is then written here on purpose), a game the computer player
 * records now replays to the same world, and a demo changed by one pass
 * plays a different game. They run the headless runner the build makes on
 * the free data set beside the game. */
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();
const std::filesystem::path DEMOS = std::filesystem::path(STAHL_SOURCE_DIR) / "tests/playthrough/demos";

class Demos : public ::testing::Test {
protected:
    std::string runner = (BUILD_FOLDER / "tools/playthrough").string();
    std::string main_file = (BUILD_FOLDER / "StahlKeep.bin").string();

    void SetUp() override
    {
        ASSERT_TRUE(std::filesystem::exists(runner)) << "build the tools first";
        ASSERT_TRUE(std::filesystem::exists(main_file)) << "build the data set first";
    }

    ProgramResult play(std::vector<std::string> args)
    {
        args.insert(args.begin(), {"--rsrc", main_file});
        return run_program(runner, args, {}, 120);
    }

    static std::string hash_of(const ProgramResult &result)
    {
        const size_t at = result.out.find("world hash ");
        return at == std::string::npos ? "" : result.out.substr(at + 11, 16);
    }

    static std::string read(const std::string &path)
    {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(Demos, CommittedDemosReplayToTheirHashes)
{
    const struct {
        const char *file;
        const char *hash;
        const char *last_line;
    } demos[] = {
        /* The whole of Proving Grounds at the hardest difficulty: doors,
         * both keys, a secret wall, the secret exit and its level. A won
         * game ends with the world its last pass left, before the tally. */
        {"proving-grounds-hard.demo", "216df65c3ce84904", "game won"},
        /* The keep's secret vault with god mode: the lord's death ends it. */
        {"keep-vault-god.demo", "6952d0a6c33cd6ac", "level 6: 539 passes"},
        /* The armoury's first 1500 passes: the forge hall's guards, the
         * stores and the rocket launcher there. */
        {"keep-armoury-start.demo", "58a13c0390b24cec", "level 4: 1500 passes"},
    };
    for (const auto &demo : demos) {
        const std::string path = (DEMOS / demo.file).string();
        const ProgramResult result = play({"--replay", path});
        EXPECT_EQ(result.exit_status, 0) << demo.file << "\n" << result.out << result.err;
        EXPECT_EQ(hash_of(result), demo.hash)
            << demo.file << ": the world played differently. If that is meant, record the new hash here.\n"
            << result.out;
        EXPECT_NE(result.out.find(demo.last_line), std::string::npos) << demo.file << "\n" << result.out;
    }
}

TEST_F(Demos, RecordedGamesReplayToTheSameWorld)
{
    TempFolder folder;
    const std::string demo = folder.path + "yard.demo";
    const std::string scenario = (BUILD_FOLDER / "Levels/Proving Grounds (3 Levels).bin").string();
    const ProgramResult recorded = play({scenario, "--difficulty", "2", "--levels", "1", "--record", demo});
    ASSERT_EQ(recorded.exit_status, 0) << recorded.out << recorded.err;
    EXPECT_NE(recorded.out.find("level 0: "), std::string::npos) << recorded.out;
    EXPECT_NE(recorded.out.find("secret exit"), std::string::npos) << recorded.out;

    const std::string text = read(demo);
    EXPECT_EQ(text.rfind("stahlport demo 2\nscenario Proving Grounds (3 Levels).bin\nlevel 0\ndifficulty 2\n", 0), 0u)
        << text.substr(0, 200);

    const ProgramResult replayed = play({"--replay", demo});
    EXPECT_EQ(replayed.exit_status, 0) << replayed.err;
    EXPECT_EQ(hash_of(replayed), hash_of(recorded));
    EXPECT_FALSE(hash_of(recorded).empty());
    const std::string level_line = recorded.out.substr(0, recorded.out.find('\n'));
    EXPECT_NE(replayed.out.find(level_line), std::string::npos) << level_line << "\n" << replayed.out;
}

TEST_F(Demos, OnePassChangedPlaysAnotherGame)
{
    TempFolder folder;
    std::string text = read((DEMOS / "keep-vault-god.demo").string());
    /* The first pass turns right instead of as recorded. */
    const size_t first_pass = text.find("mode 0\n") + 7;
    text.replace(first_pass, text.find('\n', first_pass) - first_pass, "0100 0 0 0");
    const std::string changed = folder.path + "changed.demo";
    std::ofstream(changed) << text;
    const ProgramResult result = play({"--replay", changed});
    EXPECT_FALSE(hash_of(result).empty()) << result.out << result.err;
    EXPECT_NE(hash_of(result), "6952d0a6c33cd6ac");
}

TEST_F(Demos, DamagedDemosAreRefused)
{
    TempFolder folder;
    const std::string path = folder.path + "bad.demo";
    const char *bad[] = {
        "",
        "stahlport demo 1\nscenario x\n",
        "stahlport demo 1\nscenario x\nlevel 0\ndifficulty 9\ngod 0\ntics 1\nmode 0\n",
        "stahlport demo 1\nscenario Proving Grounds (3 Levels).bin\nlevel 0\ndifficulty 1\ngod 0\ntics 1\nmode 0\n"
        "0000 0 0 0\nfire!\n",
    };
    for (const char *text : bad) {
        std::ofstream(path) << text;
        const ProgramResult result = play({"--replay", path});
        EXPECT_EQ(result.exit_status, 2) << text;
    }
}

TEST_F(Demos, RunsThatCannotDoWhatWasAskedFail)
{
    TempFolder folder;
    const std::string demo = (DEMOS / "keep-vault-god.demo").string();
    const std::string save = folder.path + "late.save";
    const struct {
        const char *what;
        std::vector<std::string> args;
        int exit_status;
        const char *message;
    } cases[] = {
        /* Going back would play the rest of the demo onto another world. */
        {"a retried replay", {"--replay", demo, "--retry"}, 2, "--retry is not taken with --replay"},
        {"a save after the last pass", {"--replay", demo, "--save-at", "100000", save}, 1, "no saved game written"},
        {"frames into no folder", {"--replay", demo, "--frames", folder.path + "none", "--every", "100"}, 1,
         "cannot write"},
    };
    for (const auto &c : cases) {
        const ProgramResult result = play(c.args);
        EXPECT_EQ(result.exit_status, c.exit_status) << c.what << "\n" << result.out << result.err;
        EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << "\n" << result.err;
    }
    EXPECT_FALSE(std::filesystem::exists(save));
}

} // namespace
