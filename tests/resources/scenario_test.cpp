/*
 * Tests of scenario naming, opening and listing. scenario_display_name strips leading whitespace
 * and one known extension; scenario_open replaces the open scenario, falls back to
 * DEFAULT_SCENARIO_PATH in the working folder, and exits with code 1 naming the file when the path
 * cannot be used. scenario_probe, an SDL_EnumerateDirectory callback, gathers resource files into
 * a ScenarioList with name, path and an optional preview. The fixture closes all resources after
 * each test so none stays open for the next.
 */
#include "resource_test_util.h"

#include "assets/scenario_list.h"
#include "base/byte_order.h"
#include "resources/game_data.h"
#include "resources/scenario.h"
#include "support/fifo_watchdog.h"
#include "writer/encoders.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>

struct DisplayNameCase {
    const char *file_name;
    const char *name;
};

// Extensions match in any case and only the last is removed; spaces before it stay, an extension
// alone leaves an empty name, and a bare "bin" or "rsrc" is kept whole.
static const DisplayNameCase DISPLAY_NAMES[] = {
    {"Castle.skp", "Castle"},
    {"Castle.BIN", "Castle"},
    {"Castle.bin", "Castle"},
    {"Castle.SkP", "Castle"},
    {"Castle.rsrc", "Castle"},
    {"Castle.RSRC", "Castle"},
    {"Castle.rsrc.bin", "Castle.rsrc"},
    {"Castle.bin.bin", "Castle.bin"},
    {"Castle.bin.rsrc", "Castle.bin"},
    {"Castle.macbin", "Castle"},
    {"Castle.MacBin", "Castle"},
    {"Castle.rsrc.macbin", "Castle.rsrc"},
    {"Castle", "Castle"},
    {"Castle.txt", "Castle.txt"},
    {"  Level Set.bin", "Level Set"},
    {"\t\n Level Set", "Level Set"},
    {"Level Set  .bin", "Level Set  "},
    {".bin", ""},
    {"bin", "bin"},
    {"x.bin", "x"},
    {".skp", ""},
    {".rsrc", ""},
    {"rsrc", "rsrc"},
    {".macbin", ""},
    {"macbin", "macbin"},
    {"   ", ""},
    {"", ""},
    {"Stahlgard Keep\u2122.bin", "Stahlgard Keep\u2122"},
};

// googletest prints the parameter through this, so a failing case shows its file name.
static void PrintTo(const DisplayNameCase &c, std::ostream *os) { *os << '"' << c.file_name << '"'; }

class DisplayName : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(DisplayName, DropsLeadingSpaceAndOneKnownExtension)
{
    char *name = scenario_display_name(GetParam().file_name);
    EXPECT_STREQ(name, GetParam().name);
    SDL_free(name);
}

INSTANTIATE_TEST_SUITE_P(Cases, DisplayName, ::testing::ValuesIn(DISPLAY_NAMES));

// The marker byte in KDAT 146 tells which file's data was loaded.
static Bytes level_fork(uint8_t marker)
{
    return compose_resource_fork({{fourcc("KDAT"), 146, Bytes{marker}}});
}

class Scenario : public ::testing::Test {
protected:
    TempFolder folder;
    void TearDown() override { resources_close_all(); }
};

TEST_F(Scenario, OpenReplacesTheCurrentScenario)
{
    // Two container formats, so opening each one is exercised.
    const std::string first = write_container(folder.path, "First.bin", CONTAINER_MACBINARY, level_fork(1));
    const std::string second = write_container(folder.path, "Second", CONTAINER_APPLEDOUBLE, level_fork(2));
    scenario_open(first.c_str());
    ASSERT_NE(game_data_load(146), nullptr);
    EXPECT_EQ(game_data_find(146)->data[0], 1);

    /* The old file's cached data goes with it. */
    scenario_open(second.c_str());
    const ResourceEntry *entry = game_data_load(146);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data[0], 2);
    game_data_release(146);
}

TEST_F(Scenario, NoPathMeansTheDefaultScenarioInTheCurrentFolder)
{
    folder.write(DEFAULT_SCENARIO_PATH, level_fork(7));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    scenario_open(nullptr);
    // The working folder is restored before any ASSERT can return early and leave it changed.
    std::filesystem::current_path(previous);
    const ResourceEntry *entry = game_data_load(146);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->data[0], 7);
    game_data_release(146);
}

TEST_F(Scenario, FileThatIsNotAResourceFileIsFatal)
{
    const std::string text = folder.write_text("Notes.bin", "just some text, not a resource fork");
    /* The reason is the file's, whatever an earlier call left in errno. */
    errno = ENOENT;
    EXPECT_EXIT(scenario_open(text.c_str()), ::testing::ExitedWithCode(1),
                "MountMapFile: .*Notes\\.bin: not a scenario file");
    const std::string missing = folder.path + "Missing.bin";
    EXPECT_EXIT(scenario_open(missing.c_str()), ::testing::ExitedWithCode(1),
                "MountMapFile: .*Missing\\.bin: No such file or directory");
    /* What is no regular file ends the program as a missing file does,
     * without first waiting on it. */
    FifoWatchdog fifo(folder.path + "Pipe.bin");
    ASSERT_TRUE(fifo.made());
    EXPECT_EXIT(scenario_open(fifo.path.c_str()), ::testing::ExitedWithCode(1), "MountMapFile: .*Pipe\\.bin: ");
    EXPECT_EXIT(scenario_open(folder.path.c_str()), ::testing::ExitedWithCode(1), "MountMapFile: .*: Is a directory");
    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";
}

static Bytes preview_picture()
{
    // A 16 × 10 indexed image with pixels 0 to 159 and a 256-colour ramp, encoded as PICT to serve
    // as Castle's preview.
    IndexedImage image;
    image.width = 16;
    image.height = 10;
    for (int i = 0; i < 160; i++) {
        image.pixels.push_back((uint8_t)i);
    }
    std::vector<Rgb16> colors;
    for (int i = 0; i < 256; i++) {
        colors.push_back(rgb16_from_8(Rgb8{(uint8_t)i, 0, (uint8_t)(255 - i)}));
    }
    return encode_pict(image, colors);
}

TEST_F(Scenario, ProbeListsResourceFilesAndSkipsTheRest)
{
    const std::string levels = folder.path + "Levels/";
    std::filesystem::create_directories(levels);
    write_container(levels, "  Castle.bin", CONTAINER_MACBINARY,
                    compose_resource_fork({{fourcc("KDAT"), 146, Bytes{1}}, {fourcc("PICT"), 1, preview_picture()}}));
    write_container(levels, "dungeon.rsrc", CONTAINER_RAW, level_fork(2));
    write_container(levels, "Attic.skp", CONTAINER_APPLESINGLE,
                    compose_resource_fork({{fourcc("PICT"), 1, Bytes(3000, 0)}}));
    folder.write_text("Levels/Readme.txt", "not a scenario");
    folder.write("Levels/Broken.bin", Bytes(200, 0));
    std::filesystem::create_directories(levels + "Subfolder.bin");
    /* A FIFO would hold the list up until something wrote to it. */
    FifoWatchdog fifo(levels + "Pipe.bin");
    ASSERT_TRUE(fifo.made());

    ScenarioList list{};
    ASSERT_TRUE(SDL_EnumerateDirectory(levels.c_str(), scenario_probe, &list));
    // Readme.txt, the 200 zero bytes of Broken.bin, the Subfolder.bin directory and the FIFO are
    // all skipped, leaving three.
    ASSERT_EQ(list.count, 3);
    SDL_qsort(list.items, (size_t)list.count, sizeof(ScenarioInfo), scenario_name_compare);

    EXPECT_STREQ(list.items[0].name, "Attic");
    EXPECT_STREQ(list.items[0].path, (levels + "Attic.skp").c_str());
    EXPECT_EQ(list.items[0].preview, nullptr);
    EXPECT_STREQ(list.items[1].name, "Castle");
    EXPECT_STREQ(list.items[1].path, (levels + "  Castle.bin").c_str());
    ASSERT_NE(list.items[1].preview, nullptr);
    EXPECT_EQ(list.items[1].preview->w, 16);
    EXPECT_EQ(list.items[1].preview->h, 10);
    EXPECT_STREQ(list.items[2].name, "dungeon");
    EXPECT_EQ(list.items[2].preview, nullptr);

    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";

    /* Probing leaves no scenario open. */
    EXPECT_EQ(resources.scenario_file, nullptr);
    // Freeing also resets the list to empty.
    scenario_list_free(&list);
    EXPECT_EQ(list.items, nullptr);
    EXPECT_EQ(list.count, 0);
}

TEST(ScenarioNames, CompareIgnoresCase)
{
    // scenario_name_compare takes element pointers in the form SDL_qsort passes them and compares
    // the name fields.
    ScenarioInfo a{nullptr, (char *)"castle", nullptr};
    ScenarioInfo b{nullptr, (char *)"Castle", nullptr};
    ScenarioInfo c{nullptr, (char *)"Dungeon", nullptr};
    EXPECT_EQ(scenario_name_compare(&a, &b), 0);
    EXPECT_LT(scenario_name_compare(&b, &c), 0);
    EXPECT_GT(scenario_name_compare(&c, &a), 0);
}
