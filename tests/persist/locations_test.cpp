/*
 * Checks how locate_main_resource_in picks the game's main resource file from two folders. The
 * preferences folder is searched before the executable's, and within a folder every name is tried
 * before the next container form. A file that does not parse is passed over, and when nothing
 * usable is found the program ends with a message naming either the bad file or the preferences
 * folder. Each candidate holds one KDAT resource whose id shows which file was opened. The opened
 * file and the locations state are globals, so reset clears them before and after every test.
 */
#include "persist/locations.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t KDAT = fourcc("KDAT");

/* A fork holding one game-data resource whose id tells the files apart. */
Bytes fork_marked(uint16_t id)
{
    // The resource's bytes are the same in every marker; only the id, 1 to 9, differs.
    return compose_resource_fork({{KDAT, id, {1, 2, 3, 4}}});
}

// These bytes form no container any reader here accepts, so a file holding them counts as corrupt
// rather than missing.
const Bytes NOT_A_FORK = {'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'r', 'k'};

struct Locations : ::testing::Test {
    TempFolder pref;
    TempFolder base;

    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    // The function is static because it touches only globals. The pointer is cleared after
    // closing, so opened_marker and the next test never see a closed file.
    static void reset()
    {
        if (resources.main_file) {
            resource_file_close(resources.main_file);
            resources.main_file = nullptr;
        }
        locations_free();
    }

    void locate() { locate_main_resource_in(pref.path.c_str(), base.path.c_str()); }

    /* The id of the marker resource in the file that was opened. */
    static int opened_marker()
    {
        // It returns -1 when no file was opened, and 0 when a file opened but holds none of the
        // ids 1 to 9.
        if (!resources.main_file) {
            return -1;
        }
        for (uint16_t id = 1; id < 10; id++) {
            if (resource_find(resources.main_file, KDAT, id)) {
                return id;
            }
        }
        return 0;
    }
};

TEST_F(Locations, ValidFileInSecondFolderWinsOverCorruptFileInFirst)
{
    // The corrupt file sits under a name in the first folder searched. The search must pass it
    // over and open the executable folder's raw fork.
    pref.write("Stahlgard Keep.bin", NOT_A_FORK);
    ASSERT_NE(write_container(base.path, "StahlKeep.rsrc", CONTAINER_RAW, fork_marked(1)), "");
    locate();
    EXPECT_EQ(opened_marker(), 1);
}

TEST_F(Locations, PreferencesFolderWinsOverEarlierNameInExecutableFolder)
{
    // The test's premise is that "Stahlgard Keep.bin" comes earlier in the name order than
    // "StahlKeep.skp". The preferences folder is still searched first, so its file wins.
    ASSERT_NE(write_container(pref.path, "StahlKeep.skp", CONTAINER_MACBINARY, fork_marked(1)), "");
    ASSERT_NE(write_container(base.path, "Stahlgard Keep.bin", CONTAINER_MACBINARY, fork_marked(2)), "");
    locate();
    EXPECT_EQ(opened_marker(), 1);
}

/* Within a folder the names go first, their forms second. */
TEST_F(Locations, NamesAreTriedBeforeForms)
{
    ASSERT_NE(write_container(pref.path, "StahlgardKeep", CONTAINER_RAW, fork_marked(3)), "");
    // The name with the trade-mark sign is tried before "StahlgardKeep", even though that file is
    // only an AppleSingle under .skp.
    ASSERT_NE(write_container(pref.path, "Stahlgard Keep\xE2\x84\xA2.skp", CONTAINER_APPLESINGLE, fork_marked(2)),
              "");
    locate();
    EXPECT_EQ(opened_marker(), 2);
}

/* An archive unpacked on another system leaves the fork in the "._"
 * companion and an empty file under the plain name. */
TEST_F(Locations, AppleDoublePairIsFoundThroughItsCompanion)
{
    // An AppleDouble pair is a "._" companion holding the fork plus an empty file under the plain
    // name. The search has to look past the empty file to the companion.
    const std::string companion = write_container(pref.path, "Stahlgard Keep", CONTAINER_APPLEDOUBLE, fork_marked(4));
    ASSERT_EQ(companion, pref.path + "._Stahlgard Keep");
    ASSERT_TRUE(read_file_bytes(pref.path + "Stahlgard Keep").empty());
    locate();
    EXPECT_EQ(opened_marker(), 4);
}

TEST_F(Locations, CorruptFileAloneIsNamedInTheError)
{
    pref.write("Stahlgard Keep.bin", NOT_A_FORK);
    base.write("StahlKeep", NOT_A_FORK);
    // EXPECT_EXIT runs locate in a child process that must exit with code 1. The message names the
    // preferences folder's file, the first bad candidate, even though the executable folder's file
    // is bad too.
    EXPECT_EXIT(locate(), ::testing::ExitedWithCode(1),
                "^Resource file not readable:\n\n[^\n]*/Stahlgard Keep\\.bin\n\n"
                "File must be a valid MacBinary II, AppleSingle, AppleDouble, or raw resource fork\\.\n");
}

TEST_F(Locations, NothingAnywhereNamesTheFileAndThePreferencesFolder)
{
    // When nothing is found the message ends with the preferences folder, so the player knows
    // where to put the file.
    const std::string expected = "^Resource file 'Stahlgard Keep' not found!\n\n"
                                 "This file contains the Stahlgard Keep assets and is required to run the game\\.\n"
                                 "It must be copied from an installed executable of Stahlgard Keep Deep Vaults for "
                                 "Macintosh Classic\\.\n"
                                 "The file format can be any of: MacBinary II, AppleSingle, AppleDouble, or raw "
                                 "resource fork\\.\n\n"
                                 "After extracting, it should be placed in the same folder as the executable, or in "
                                 "this folder:\n\n" +
                                 pref.path + "\n";
    EXPECT_EXIT(locate(), ::testing::ExitedWithCode(1), expected);
}

TEST_F(Locations, AlreadyOpenMainFileStopsTheSearch)
{
    ASSERT_NE(write_container(pref.path, "StahlKeep", CONTAINER_RAW, fork_marked(5)), "");
    // The preferences path is set directly here rather than through get_pref_path.
    locations.pref_path = SDL_strdup(pref.path.c_str());
    locate_main_resource_file();
    EXPECT_EQ(opened_marker(), 5);

    ResourceFile *first = resources.main_file;
    // A second call while a file is open keeps the same ResourceFile instead of searching again.
    locate_main_resource_file();
    EXPECT_EQ(resources.main_file, first);
}

TEST_F(Locations, PreferencesPathFollowsSdlAndIsKept)
{
    // SDL builds the preferences path from XDG_DATA_HOME here. The expected result appends
    // "stahlport/" to it.
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", pref.path.c_str(), true);
    const char *path = get_pref_path();
    EXPECT_EQ(std::string(path), pref.path + "stahlport/");
    // The same pointer comes back on the second call, so the path is worked out once and kept.
    EXPECT_EQ(get_pref_path(), path);
}

SDL_EnumerationResult SDLCALL collect_name(void *user, const char *folder, const char *name)
{
    // folder and name are joined directly, which relies on the folder ending in a separator.
    static_cast<std::vector<std::string> *>(user)->push_back(std::string(folder) + name);
    return SDL_ENUM_CONTINUE;
}

TEST_F(Locations, ScenarioFoldersAreEnumerated)
{
    pref.write_text("Levels/First.bin", "x");
    pref.write_text("Levels/Second", "y");
    locations.pref_path = SDL_strdup(pref.path.c_str());
    std::vector<std::string> seen;
    // The files' order from the enumeration is not fixed, so the collected paths are sorted before
    // comparing.
    enumerate_scenario_folders(collect_name, &seen);
    std::sort(seen.begin(), seen.end());
    const std::vector<std::string> expected = {pref.path + "Levels/First.bin", pref.path + "Levels/Second"};
    EXPECT_EQ(seen, expected);
}

}  // namespace
