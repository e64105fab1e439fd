/*
 * Checks the demo file format, a line-based text of header lines followed by one line per pass.
 * Writing goes through demo_text and demo_write; reading goes through demo_parse and demo_read.
 * Version 1 gives every pass the tick count from its header, while version 2 writes the ticks on
 * each pass line, along with optional suffixes for the other fields that pass sets. Damaged text
 * is refused with an error naming the line at fault. Other tests cover the size limits, the rules
 * for scenario names, and file_replace_check, which reports whether a target could be written
 * without touching it.
 */
#include "persist/demo_file.h"
#include "resources/file_replace.h"
#include "support/temp_folder.h"
#include "writer/seeds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

// A version 1 header is seven lines long and has a "tics" line, so its first pass is the eighth
// line. The version 2 header has no "tics" line and is six lines long.
const std::string V1_HEADER = "stahlport demo 1\nscenario Proving Grounds (3 Levels).bin\nlevel 0\ndifficulty 3\n"
                              "god 0\ntics 2\nmode 1\n";
const std::string V2_HEADER = "stahlport demo 2\nscenario Keep.bin\nlevel 4\ndifficulty 2\ngod 1\nmode 3\n";

// Parses from memory with an explicit length, so the text can contain a NUL or be cut at any byte.
bool parse(const std::string &text, DemoFile &demo, std::string &error)
{
    return demo_parse(text.data(), text.size(), demo, error);
}

/* A demo with every kind of pass the game records. */
DemoFile full_demo()
{
    // The first pass sets only the command, the three motions and its ticks, which are the five
    // demo_pass arguments in that order.
    DemoFile demo = {2, "My Castle (3 Levels).bin", 2, 4, false, 1, 2, {}};
    demo.passes.push_back(demo_pass(0x0800, -24, 0, 0, 1));
    DemoPass slow = demo_pass(0x8000, 0, 7, -3, 4);
    slow.elapsed = 913;
    slow.weapon = 3;
    slow.screen_mode = 0;
    slow.always_run = 1;
    demo.passes.push_back(slow);
    // The widest command and both int32 extremes check that the motion fields are read back
    // without being clipped.
    DemoPass cheats = demo_pass(0xFFFF, INT32_MIN, INT32_MAX, 0, 0);
    cheats.cheats[0] = 6;
    cheats.cheats[1] = 1;
    cheats.cheat_count = 2;
    demo.passes.push_back(cheats);
    return demo;
}

void expect_same_pass(const DemoPass &a, const DemoPass &b, size_t index)
{
    EXPECT_EQ(a.command, b.command) << index;
    EXPECT_EQ(a.turn, b.turn) << index;
    EXPECT_EQ(a.strafe, b.strafe) << index;
    EXPECT_EQ(a.forward, b.forward) << index;
    EXPECT_EQ(a.tics, b.tics) << index;
    EXPECT_EQ(a.elapsed, b.elapsed) << index;
    EXPECT_EQ(a.weapon, b.weapon) << index;
    EXPECT_EQ(a.screen_mode, b.screen_mode) << index;
    EXPECT_EQ(a.always_run, b.always_run) << index;
    ASSERT_EQ(a.cheat_count, b.cheat_count) << index;
    for (int i = 0; i < a.cheat_count; i++) {
        EXPECT_EQ(a.cheats[i], b.cheats[i]) << index;
    }
}

}  // namespace

TEST(DemoFile, VersionTwoRoundTripsThroughTheFile)
{
    TempFolder folder;
    const std::string path = folder.path + "game.demo";
    const DemoFile written = full_demo();
    std::string error;
    ASSERT_TRUE(demo_write(path.c_str(), written, error)) << error;
    DemoFile read;
    ASSERT_TRUE(demo_read(path.c_str(), read, error)) << error;
    EXPECT_EQ(read.version, 2);
    EXPECT_EQ(read.scenario_name, written.scenario_name);
    EXPECT_EQ(read.level, 2);
    EXPECT_EQ(read.difficulty, 4);
    EXPECT_FALSE(read.god);
    EXPECT_EQ(read.screen_mode, 2);
    ASSERT_EQ(read.passes.size(), written.passes.size());
    for (size_t i = 0; i < read.passes.size(); i++) {
        expect_same_pass(read.passes[i], written.passes[i], i);
    }
    // Comparing the two texts also covers any field not checked one by one above.
    EXPECT_EQ(demo_text(read), demo_text(written));
    // demo_write writes to path plus ".saving" first. After a successful write, that name must no
    // longer exist.
    EXPECT_FALSE(std::filesystem::exists(path + ".saving")) << "the temporary file took the demo's place";
}

TEST(DemoFile, VersionTwoPassLinesSayOnlyWhatChanged)
{
    const std::string text = demo_text(full_demo());
    // The first pass line carries only its ticks after the motions. The second pass adds e, w, m
    // and r for the level clock, weapon, screen mode and Always Run. The cheats are written as one
    // "c" per cheat.
    EXPECT_NE(text.find("\nmode 2\n0800 -24 0 0 t1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n8000 0 7 -3 t4 e913 w3 m0 r1\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nffff -2147483648 2147483647 0 t0 c6 c1\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("tics"), std::string::npos) << "version 2 has no fixed ticks";
}

TEST(DemoFile, VersionOneKeepsItsHeaderTicks)
{
    DemoFile demo;
    std::string error;
    // The "\r\n" at the end of a pass line is accepted. Each version 1 pass takes its ticks from
    // the header's "tics 2".
    ASSERT_TRUE(parse(V1_HEADER + "0800 -24 0 0\r\n8000 0 0 0\n", demo, error)) << error;
    EXPECT_EQ(demo.version, 1);
    EXPECT_EQ(demo.scenario_name, "Proving Grounds (3 Levels).bin");
    EXPECT_EQ(demo.difficulty, 3);
    EXPECT_EQ(demo.tics, 2);
    EXPECT_EQ(demo.screen_mode, 1);
    ASSERT_EQ(demo.passes.size(), 2u);
    expect_same_pass(demo.passes[0], demo_pass(0x0800, -24, 0, 0, 2), 0);
    expect_same_pass(demo.passes[1], demo_pass(0x8000, 0, 0, 0, 2), 1);
}

// Errors give line numbers counted from 1. The header must come in a fixed order, so a missing or
// misplaced line is reported on the line where it was expected.
TEST(DemoFile, DamagedFilesAreRefusedWithTheLineAtFault)
{
    const struct {
        const char *what;
        std::string text;
        const char *error;
    } cases[] = {
        {"empty", "", "empty file"},
        {"foreign", "stahlport demo 3\n", "line 1: not a demo file"},
        {"header cut short", "stahlport demo 2\nscenario X\nlevel 0\n", "line 4: no difficulty line"},
        {"header out of order", "stahlport demo 2\nlevel 0\n", "line 2: expected \"scenario ...\""},
        {"a folder for the scenario", "stahlport demo 2\nscenario ../x.bin\n", "line 2: the scenario must be a file name"},
        {"carriage returns in the scenario", "stahlport demo 2\nscenario Pro\r\r\r\nlevel 0\n", "line 2: the scenario must be a file name"},
        {"an empty scenario", "stahlport demo 2\nscenario \n", "line 2: expected \"scenario ...\""},
        {"difficulty 5", "stahlport demo 2\nscenario X\nlevel 0\ndifficulty 5\n", "line 4: difficulty out of range"},
        {"mode 4", V2_HEADER.substr(0, V2_HEADER.size() - 7) + "mode 4\n", "line 6: mode out of range"},
        {"v1 with ticks 0", "stahlport demo 1\nscenario X\nlevel 0\ndifficulty 1\ngod 0\ntics 0\n", "line 6: tics out of range"},
        {"a v2 pass without ticks", V2_HEADER + "0800 0 0 0\n", "line 7: a pass needs its ticks"},
        {"a v1 pass with ticks", V1_HEADER + "0800 0 0 0 t1\n", "line 8: a pass needs a command and three motions"},
        {"short pass", V2_HEADER + "0800 0 0\n", "line 7: a pass needs a command and three motions"},
        {"command too wide", V2_HEADER + "10000 0 0 0 t1\n", "line 7: bad command word"},
        {"command not hex", V2_HEADER + "08g0 0 0 0 t1\n", "line 7: bad command word"},
        {"motion past 32 bits", V2_HEADER + "0800 2147483648 0 0 t1\n", "line 7: bad motion"},
        {"motion not a number", V2_HEADER + "0800 1x 0 0 t1\n", "line 7: bad motion"},
        {"five ticks", V2_HEADER + "0800 0 0 0 t5\n", "line 7: bad ticks"},
        {"ticks twice", V2_HEADER + "0800 0 0 0 t1 t1\n", "line 7: bad ticks"},
        {"weapon 6", V2_HEADER + "0800 0 0 0 t1 w6\n", "line 7: bad weapon"},
        {"cheat 8", V2_HEADER + "0800 0 0 0 t1 c8\n", "line 7: bad cheat word"},
        {"five cheats", V2_HEADER + "0800 0 0 0 t1 c0 c0 c0 c0 c0\n", "line 7: bad cheat word"},
        {"mode suffix 4", V2_HEADER + "0800 0 0 0 t1 m4\n", "line 7: bad screen mode"},
        {"run 2", V2_HEADER + "0800 0 0 0 t1 r2\n", "line 7: bad Always Run"},
        {"clock past 16 bits", V2_HEADER + "0800 0 0 0 t1 e65536\n", "line 7: bad level clock"},
        {"unknown suffix", V2_HEADER + "0800 0 0 0 t1 z1\n", "line 7: unknown pass field"},
        {"bare letter", V2_HEADER + "0800 0 0 0 t1 w\n", "line 7: bad pass field"},
        {"a NUL", V2_HEADER + std::string("0800 0\0 0 0 t1\n", 15), "line 7: not a line of text"},
        {"a line too long", V2_HEADER + "0800 0 0 0 t1" + std::string(DEMO_MAX_LINE, ' ') + "\n",
         "line 7: not a line of text"},
    };
    for (const auto &c : cases) {
        DemoFile demo;
        std::string error;
        EXPECT_FALSE(parse(c.text, demo, error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
    }
}

// The check is that the result and the error agree on every cut. Some cuts may still parse as a
// shorter valid demo, but a failure must always give a message and a success must not.
TEST(DemoFile, EveryPrefixOfAGoodFileIsSafeToRead)
{
    const std::string text = demo_text(full_demo());
    for (size_t length = 0; length <= text.size(); length++) {
        DemoFile demo;
        std::string error;
        const bool ok = demo_parse(text.data(), length, demo, error);
        EXPECT_EQ(ok, error.empty()) << length;
    }
}

TEST(DemoFile, MissingAndUnwritablePathsSaySo)
{
    TempFolder folder;
    DemoFile demo;
    std::string error;
    const std::string missing = folder.path + "missing.demo";
    EXPECT_FALSE(demo_read(missing.c_str(), demo, error));
    // rfind with a start position of 0 tests that the error begins with the path and ": ".
    EXPECT_EQ(error.rfind(missing + ": ", 0), 0u) << error;
    EXPECT_FALSE(demo_read(folder.path.c_str(), demo, error)) << "a folder is no demo";

    const std::string nowhere = folder.path + "gone/game.demo";
    EXPECT_FALSE(demo_write(nowhere.c_str(), full_demo(), error));
    // The error names both the path and the system's reason for the failure.
    EXPECT_NE(error.find(nowhere + ": No such file or directory"), std::string::npos) << "where and why: " << error;
}

namespace {

/* The text with every line ended by "\r\n", as a Windows editor saves it. */
std::string with_crlf(const std::string &text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

}  // namespace

TEST(DemoFile, TheLargestFileTheWriterMakesIsRead)
{
    // The text of widest_demo(0) is used as the header alone. Subtracting it from the text of
    // widest_demo(3) and dividing by the pass count gives the size of one widest pass line,
    // including "\r\n".
    DemoFile demo = widest_demo(0);
    const std::string header = with_crlf(demo_text(demo));
    demo = widest_demo(3);
    const std::string text = with_crlf(demo_text(demo));
    const size_t pass_bytes = (text.size() - header.size()) / demo.passes.size();
    EXPECT_LE(pass_bytes, DEMO_MAX_PASS_LINE + 2) << text.substr(header.size());
    /* As many such passes as the recorder ever writes. */
    EXPECT_LE(header.size() + DEMO_MAX_PASSES * pass_bytes, DEMO_MAX_BYTES);

    TempFolder folder;
    const std::string path = folder.write_text("widest.demo", text);
    DemoFile read;
    std::string error;
    ASSERT_TRUE(demo_read(path.c_str(), read, error)) << error;
    EXPECT_EQ(demo_text(read), demo_text(demo));
}

TEST(DemoFile, EveryScenarioNameThatFitsIsReadBackAndNoOtherIs)
{
    // A name taken from widest_demo(0) stands for the longest name that fits, as well as non-ASCII
    // text.
    const std::string cjk = widest_demo(0).scenario_name;
    const struct {
        std::string name;
        bool fits;
    } cases[] = {
        {"Keep.bin", true},
        {std::string(DEMO_MAX_SCENARIO_NAME, 'n'), true},
        {cjk, true},
        {" spaced out ", true},
        {std::string(DEMO_MAX_SCENARIO_NAME + 1, 'n'), false},
        {"", false},
        {".", false},
        {"..", false},
        {"Keep\\1.bin", false},
        {"Levels/Keep.bin", false},
        {"Keep\r.bin", false},
        {"Keep\x01.bin", false},
        {"Keep\x7f.bin", false},
    };
    for (const auto &c : cases) {
        // demo_scenario_name_fits and the parser must agree. If they did not, a demo could be
        // recorded under a name that its own reader then refuses.
        EXPECT_EQ(demo_scenario_name_fits(c.name), c.fits) << c.name;
        DemoFile demo = full_demo();
        demo.scenario_name = c.name;
        DemoFile read;
        std::string error;
        const std::string text = demo_text(demo);
        EXPECT_EQ(parse(text, read, error), c.fits) << c.name << ": " << error;
        if (c.fits) {
            EXPECT_EQ(read.scenario_name, c.name);
        }
    }
}

TEST(DemoFile, TheScenarioNameIsCutAtEveryFolderSeparator)
{
    const struct {
        const char *path;
        const char *separators;
        const char *name;
    } cases[] = {
        {"Levels/Keep.bin", "/", "Keep.bin"},
        {"/home/p/Levels/Keep (3 Levels).bin", "/", "Keep (3 Levels).bin"},
        {"Keep.bin", "/", "Keep.bin"},
        {"odd\\Keep.bin", "/", "odd\\Keep.bin"},
        {"C:\\Games\\Levels\\Keep.bin", "/\\", "Keep.bin"},
        {"C:\\Games/Levels\\Keep.bin", "/\\", "Keep.bin"},
        {"C:/Games\\Levels/Keep.bin", "/\\", "Keep.bin"},
        {"Levels/", "/", ""},
    };
    for (const auto &c : cases) {
        // The name is whatever follows the last character from the given separator list. With only
        // "/" in the list, a backslash stays in the name, and a path ending in a separator gives
        // an empty name.
        EXPECT_EQ(demo_scenario_name_of(c.path, c.separators), c.name) << c.path;
    }
}

TEST(DemoFile, ARecordingTargetThatCannotBeWrittenIsFoundOutBeforehand)
{
    namespace fs = std::filesystem;
    TempFolder folder;
    const std::string kept = folder.write_text("kept.demo", "an earlier demo");
    const std::string locked = folder.write_text("locked.demo", "a demo kept read-only");
    fs::permissions(locked, fs::perms::owner_read);
    fs::create_symlink("loop-b", folder.path + "loop-a");
    fs::create_symlink("loop-a", folder.path + "loop-b");
    fs::create_symlink("linked.demo", folder.path + "link");
    fs::create_directories(folder.path + "sub");
    const struct {
        std::string name;
        int reason;
    } cases[] = {
        {"new.demo", 0},
        {"kept.demo", 0},
        {"link", 0},
        {std::string(255, 'n'), 0},
        {"gone/new.demo", ENOENT},
        {"kept.demo/new.demo", ENOTDIR},
        {"locked.demo", EACCES},
        {"loop-a", ELOOP},
        {std::string(256, 'n'), ENAMETOOLONG},
        {"sub", EISDIR},
    };
    const auto entries = [&] {
        std::vector<std::string> names;
        for (const auto &entry : fs::recursive_directory_iterator(folder.path)) {
            names.push_back(entry.path().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> before = entries();
    for (const auto &c : cases) {
        // The result is 0 when the target can be replaced, or an errno value otherwise. A link to
        // a missing file counts as writable. A 255-byte name passes, and one more byte gives
        // ENAMETOOLONG.
        EXPECT_EQ(file_replace_check((folder.path + c.name).c_str()), c.reason) << c.name.substr(0, 40);
    }
    // Listing the folder before and after shows that no check created, renamed or removed any
    // file.
    EXPECT_EQ(entries(), before) << "trying a target left something behind";
    EXPECT_EQ(read_file_bytes(kept), std::vector<uint8_t>({'a', 'n', ' ', 'e', 'a', 'r', 'l', 'i', 'e', 'r', ' ', 'd',
                                                           'e', 'm', 'o'}));
    // This gives the owner back the rights that were removed from the locked file earlier in the
    // test.
    fs::permissions(locked, fs::perms::owner_all);
}
