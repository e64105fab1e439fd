/*
 * Tests the dataset builder and its command-line tools. It builds scenario and main files, writes
 * them in a container form, and reads them back through the game's own resource reader. Helpers
 * build every scenario folder under the maps tree, split resource bytes into big-endian words, and
 * wrap an opened resource file so it closes when it leaves scope. The tool tests run the built
 * programs from a tools folder beside the test binary, each into a fresh temporary folder. They
 * check exit status, standard output and error, and the files left behind.
 */
#include "dataset/levels/dataset.h"
#include "dataset/levels/level_check.h"
#include "dataset/media.h"

#include "assets/game_tables.h"
#include "resources/resource_file.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

// Root of the shipped map folders; the first test expects exactly two scenarios under it, with
// Proving Grounds before Stahlgard Keep.
static const std::string MAPS_ROOT = std::string(STAHL_SOURCE_DIR) + "/tools/dataset/maps";
static const uint32_t KDAT = fourcc("KDAT");

static std::string tool_program(const char *name)
{
    // The tools are looked up in a tools folder beside the running test binary, so they must be
    // built into that layout before these tests run.
    return (std::filesystem::path(STAHL_BINARY).parent_path() / "tools" / name).string();
}

static std::string make_dataset_program() { return tool_program("make_dataset"); }
static std::string compile_levels_program() { return tool_program("compile_levels"); }

/* Each test process builds only the files it looks at: the media behind
 * them take a while to draw and compose. */
static std::vector<DatasetFile> scenario_files()
{
    std::vector<DatasetFile> files;
    const std::vector<std::string> folders = scenario_folders(MAPS_ROOT);
    // The folder's index is passed as the scenario number, so the folder order decides each file's
    // number. Failures are only EXPECTed, so a bad folder still yields an entry and the caller's
    // checks report the rest.
    for (size_t i = 0; i < folders.size(); i++) {
        DatasetFile file;
        Diagnostics diagnostics;
        EXPECT_TRUE(build_scenario_file(folders[i], (uint32_t)i, file, diagnostics));
        EXPECT_TRUE(diagnostics.lines.empty());
        files.push_back(file);
    }
    return files;
}

static std::vector<uint16_t> words(const uint8_t *bytes, uint32_t length)
{
    std::vector<uint16_t> out;
    // Bytes are paired high byte first, and an odd trailing byte is dropped: {0x00, 0x03, 0x01}
    // gives the single word 3.
    for (uint32_t i = 0; i + 1 < length; i += 2) {
        out.push_back((uint16_t)(bytes[i] << 8 | bytes[i + 1]));
    }
    return out;
}

/* A resource read through the game's own reader. */
struct OpenFile {
    // Holds the handle from resource_file_open and closes it on destruction; it stays null when
    // the open fails, which each test checks before reading.
    ResourceFile *file = nullptr;
    explicit OpenFile(const std::string &path) : file(resource_file_open(path.c_str(), nullptr)) {}
    ~OpenFile()
    {
        if (file) {
            resource_file_close(file);
        }
    }
    std::vector<uint8_t> read(uint32_t type, uint16_t id) const
    {
        uint32_t length = 0;
        uint8_t *bytes = resource_read_copy(file, type, id, &length);
        // A missing resource gives null bytes and so an empty vector, which the size and word
        // checks that follow then catch.
        std::vector<uint8_t> out(bytes, bytes + (bytes ? length : 0));
        SDL_free(bytes);
        return out;
    }
    // Only asks whether the resource exists, without copying it.
    bool has(uint32_t type, uint16_t id) const { return resource_find(file, type, id) != nullptr; }
};

/* Every table a scenario holds, read back with the game's reader. */
TEST(Dataset, ScenarioFilesHoldTheirTablesMapsAndMedia)
{
    TempFolder folder;
    const std::vector<DatasetFile> files = scenario_files();
    ASSERT_EQ(files.size(), 2u);
    EXPECT_EQ(files[0].base, "Levels/Proving Grounds (3 Levels)");
    EXPECT_EQ(files[1].base, "Levels/Stahlgard Keep (7 Levels)");
    for (const DatasetFile &file : files) {
        const std::string path = write_dataset_file(folder.path, file, CONTAINER_MACBINARY);
        OpenFile f(path);
        ASSERT_NE(f.file, nullptr) << path;

        // Resource 146 is read as a count, the first map id, then five words per level, so a
        // scenario of 3 levels holds 2 + 5 * 3 = 17 words.
        const std::vector<uint8_t> table = f.read(KDAT, 146);
        const std::vector<uint16_t> table_words = words(table.data(), (uint32_t)table.size());
        ASSERT_GE(table_words.size(), 2u);
        const uint16_t count = table_words[0], first = table_words[1];
        EXPECT_EQ(table_words.size(), 2u + 5u * count);
        EXPECT_EQ(first, SCENARIO_FIRST_MAP_ID);
        for (uint16_t n = 0; n < count; n++) {
            // Of each five words, the first two must be LEVEL_NONE or a level index. The fourth
            // and fifth must be at most 9, and the third is not checked here.
            const uint16_t next = table_words[2 + 5 * n], secret = table_words[3 + 5 * n];
            EXPECT_TRUE(next == LEVEL_NONE || next < count);
            EXPECT_TRUE(secret == LEVEL_NONE || secret < count);
            EXPECT_LE(table_words[5 + 5 * n], 9);
            EXPECT_LE(table_words[6 + 5 * n], 9);
            // Level n's map is read from id first + n, so map ids run consecutively from
            // SCENARIO_FIRST_MAP_ID.
            const std::vector<uint8_t> map = f.read(KDAT, (uint16_t)(first + n));
            std::vector<std::string> problems;
            EXPECT_TRUE(check_level_structure(map, problems)) << path << " level " << n;
        }

        // Resource 135 is a word list ending in SOUND_LIST_END. Sortedness is checked over the
        // whole list, end marker included, and having no adjacent repeats rules out duplicates;
        // together these let binary_search find each media sound id.
        const std::vector<uint8_t> sounds = f.read(KDAT, 135);
        const std::vector<uint16_t> sound_ids = words(sounds.data(), (uint32_t)sounds.size());
        ASSERT_FALSE(sound_ids.empty());
        EXPECT_EQ(sound_ids.back(), SOUND_LIST_END);
        EXPECT_TRUE(std::is_sorted(sound_ids.begin(), sound_ids.end()));
        EXPECT_TRUE(std::adjacent_find(sound_ids.begin(), sound_ids.end()) == sound_ids.end());
        for (uint16_t id : media_sound_ids()) {
            EXPECT_TRUE(std::binary_search(sound_ids.begin(), sound_ids.end(), id)) << id;
        }

        const std::vector<uint8_t> songs = f.read(KDAT, 147);
        // Resource 147 holds 2 + count words, so 3 levels give 10 bytes; only its first word, the
        // title song, is compared.
        EXPECT_EQ(songs.size(), 2u * (2u + count));
        EXPECT_EQ(words(songs.data(), 2)[0], media_title_song());

        const std::vector<uint8_t> list = f.read(KDAT, 137);
        const std::vector<uint16_t> textures = words(list.data(), (uint32_t)list.size());
        // Resource 137 needs a leading word and then 64 texture entries, read from index 1.
        ASSERT_GE(textures.size(), 65u);
        bool never_mirrored = false, remapped = false;
        // At least one entry must set bit 0x4000 and at least one bit 0x8000. The low 14 bits of
        // each entry name a resource that must exist, entry 58 excepted.
        for (size_t t = 0; t < 64; t++) {
            const uint16_t entry = textures[t + 1];
            never_mirrored = never_mirrored || (entry & 0x4000);
            remapped = remapped || (entry & 0x8000);
            if (t != 58) {
                EXPECT_TRUE(f.has(KDAT, entry & 0x3FFF)) << "texture " << t;
            }
        }
        EXPECT_TRUE(never_mirrored);
        EXPECT_TRUE(remapped);
        // Shapes are numbered from 1, each stored at SHAPE_BASE_ID plus its number.
        for (uint16_t shape = 1; shape <= MEDIA_SHAPE_COUNT; shape++) {
            EXPECT_TRUE(f.has(KDAT, (uint16_t)(SHAPE_BASE_ID + shape))) << shape;
        }
        EXPECT_TRUE(f.has(fourcc("PICT"), 1));
    }
}

TEST(Dataset, MainFileGivesMenusTheirSoundsAndTheTitleItsSong)
{
    TempFolder folder;
    const DatasetFile main = main_dataset_file();
    EXPECT_EQ(main.info.type, fourcc("APPL"));
    EXPECT_EQ(main.info.creator, fourcc("STHL"));
    // Written as MacBinary, the main file must come out under the name StahlKeep.bin.
    const std::string path = write_dataset_file(folder.path, main, CONTAINER_MACBINARY);
    EXPECT_EQ(std::filesystem::path(path).filename(), "StahlKeep.bin");
    OpenFile f(path);
    ASSERT_NE(f.file, nullptr);
    const std::vector<uint8_t> sounds = f.read(KDAT, 135);
    // One word per media sound id plus the end marker: with 20 ids the list is 42 bytes.
    EXPECT_EQ(sounds.size(), 2 * (media_sound_ids().size() + 1));
    const std::vector<uint8_t> songs = f.read(KDAT, 147);
    // Exactly two words, the title song and then the intermission song.
    ASSERT_EQ(songs.size(), 4u);
    EXPECT_EQ(words(songs.data(), 4)[0], media_title_song());
    EXPECT_EQ(words(songs.data(), 4)[1], media_intermission_song());
    for (uint16_t id : {129, 132, 133, 134, 142, 143, 144, 145, 148}) {
        EXPECT_TRUE(f.has(KDAT, id)) << id;
    }
    EXPECT_FALSE(f.has(KDAT, 146));  /* levels come only from scenarios */
}

TEST(Dataset, EveryContainerFormOpens)
{
    TempFolder folder;
    DatasetFile file;
    Diagnostics diagnostics;
    ASSERT_TRUE(build_scenario_file(MAPS_ROOT + "/Proving Grounds", 0, file, diagnostics));
    for (ContainerForm form : CONTAINER_FORMS) {
        // Each form is written under its own folder named by container_form_name, so the forms do
        // not overwrite each other. The checks below expect raw, MacBinary, AppleSingle and
        // AppleDouble folders, with .rsrc, .bin and .skp names and an AppleDouble file carrying
        // the ._ prefix.
        const std::string path = write_dataset_file(folder.path + container_form_name(form), file, form);
        OpenFile f(path);
        EXPECT_NE(f.file, nullptr) << path;
    }
    const std::string scenario = "/Levels/Proving Grounds (3 Levels)";
    EXPECT_TRUE(std::filesystem::exists(folder.path + "raw" + scenario + ".rsrc"));
    EXPECT_TRUE(std::filesystem::exists(folder.path + "MacBinary" + scenario + ".bin"));
    EXPECT_TRUE(std::filesystem::exists(folder.path + "AppleSingle" + scenario + ".skp"));
    EXPECT_TRUE(std::filesystem::exists(folder.path + "AppleDouble/Levels/._Proving Grounds (3 Levels)"));
}

/* ---- The tool ------------------------------------------------------------ */

TEST(MakeDataset, WritesTheSameFilesTwice)
{
    TempFolder first, second;
    // Two separate runs into fresh folders must produce byte-identical files.
    ASSERT_EQ(run_program(make_dataset_program(), {first.path}).exit_status, 0);
    ASSERT_EQ(run_program(make_dataset_program(), {second.path}).exit_status, 0);
    for (const char *name : {"StahlKeep.bin", "Levels/Stahlgard Keep (7 Levels).bin",
                             "Levels/Proving Grounds (3 Levels).bin"}) {
        const std::vector<uint8_t> a = read_file_bytes(first.path + name), b = read_file_bytes(second.path + name);
        // Requiring bytes keeps two missing or empty reads from passing as equal.
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_TRUE(a == b) << name;
    }
}

TEST(MakeDataset, WritesEveryFormOnRequest)
{
    TempFolder maps, out;
    // One map in a folder named Tiny becomes a scenario named with its level count, Tiny (1
    // Level).
    maps.write_text("Tiny/a.txt", "map:\n#####\n#N.X\n#####\n");
    const ProgramResult result = run_program(make_dataset_program(), {out.path, "--maps", maps.path, "--form", "all"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_TRUE(std::filesystem::exists(out.path + "raw/StahlKeep.rsrc"));
    EXPECT_TRUE(std::filesystem::exists(out.path + "MacBinary/StahlKeep.bin"));
    EXPECT_TRUE(std::filesystem::exists(out.path + "AppleSingle/StahlKeep.skp"));
    EXPECT_TRUE(std::filesystem::exists(out.path + "AppleDouble/._StahlKeep"));
    EXPECT_TRUE(std::filesystem::exists(out.path + "raw/Levels/Tiny (1 Level).rsrc"));
    // An unknown form is refused with status 2.
    EXPECT_EQ(run_program(make_dataset_program(), {out.path, "--form", "zip"}).exit_status, 2);
}

TEST(CompileLevels, CompilesAPlayersFolderIntoAScenarioFile)
{
    TempFolder maps, out;
    // A par of 0:30 must be stored as 30 seconds.
    maps.write_text("My Castle/1-hall.txt", "par: 0:30\nmap:\n#####\n#N.X\n#####\n");
    const ProgramResult result =
        run_program(compile_levels_program(), {maps.path + "My Castle", out.path, "--form", "raw"});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    const std::string path = out.path + "My Castle (1 Level).rsrc";
    // Standard output must be exactly the written path and a newline.
    EXPECT_EQ(result.out, path + "\n");
    OpenFile f(path);
    ASSERT_NE(f.file, nullptr);
    const std::vector<uint8_t> table = f.read(KDAT, 146);
    // 14 bytes is 2 + 5 words for one level. Read big-endian, byte 1 is the low byte of the count,
    // bytes 4-5 the next-level word, and bytes 8-9 the entry's third word, the par.
    ASSERT_EQ(table.size(), 14u);
    EXPECT_EQ(table[1], 1);                       /* one level */
    EXPECT_EQ(table[4] << 8 | table[5], LEVEL_NONE);  /* its exit wins */
    EXPECT_EQ(table[8] << 8 | table[9], 30);      /* par */
    EXPECT_TRUE(f.has(KDAT, SCENARIO_FIRST_MAP_ID));
}

TEST(CompileLevels, ReportsMistakesInAPlayersMapsByFileAndLine)
{
    TempFolder maps, out;
    maps.write_text("Broken/a.txt", "map:\n#####\n#N+.#\n#...#\n#####\n");
    maps.write_text("Broken/b.txt", "next: nowhere\npar: soon\nmap:\n###\n#N#\n###\n");
    const ProgramResult result = run_program(compile_levels_program(), {maps.path + "Broken", out.path});
    // Status 1 marks mistakes in the maps. Errors from both files come out of the one run, and
    // nothing is written when any map fails.
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_NE(result.err.find("Broken/a.txt:3: column 3: a door needs open tiles"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Broken/b.txt:2: par is minutes:seconds"), std::string::npos) << result.err;
    EXPECT_TRUE(std::filesystem::is_empty(out.path));

    // Given the empty output folder as its only argument, the tool finds no maps and fails with
    // the same status.
    const ProgramResult empty = run_program(compile_levels_program(), {out.path});
    EXPECT_EQ(empty.exit_status, 1);
    EXPECT_NE(empty.err.find("no map files"), std::string::npos) << empty.err;
}

/* The two level tools a level maker runs as commands: each answers --help
 * on standard output with its usage and status 0, and refuses an unknown
 * option with the usage on standard error and status 2. */
TEST(LevelTools, AnswerHelpAndRefuseUnknownOptions)
{
    // usage_on_out picks which stream must start with the usage line; the other stream must stay
    // empty.
    struct Case {
        const char *program;
        std::vector<std::string> args;
        int exit_status;
        bool usage_on_out;
    };
    // Help is honoured even after other options, as in the --rsrc case, and compile_levels with no
    // arguments is a usage error.
    const Case cases[] = {
        {"compile_levels", {"--help"}, 0, true},
        {"compile_levels", {"-h"}, 0, true},
        {"compile_levels", {"--bogus", "maps"}, 2, false},
        {"compile_levels", {}, 2, false},
        {"level_overview", {"--help"}, 0, true},
        {"level_overview", {"--rsrc", "x", "-h"}, 0, true},
        {"level_overview", {"--bogus"}, 2, false},
    };
    for (const Case &c : cases) {
        // The trace names the program and its argument count, since the arguments are not printed
        // otherwise.
        SCOPED_TRACE(std::string(c.program) + " with " + std::to_string(c.args.size()) + " arguments");
        const ProgramResult result = run_program(tool_program(c.program), c.args);
        EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
        const std::string &usage = c.usage_on_out ? result.out : result.err;
        // rfind from position 0 is a prefix test: the text must begin with "usage: ", the program
        // name and a space.
        EXPECT_EQ(usage.rfind(std::string("usage: ") + c.program + " ", 0), 0u) << usage;
        EXPECT_EQ((c.usage_on_out ? result.err : result.out), "");
    }
}
