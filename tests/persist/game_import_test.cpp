/*
 * Runs import_paths end to end on realistic sources and checks two things: the report it produces
 * and the files it leaves in a fresh preferences folder. The sources are built on the fly from the
 * game's own files. They include HFS volumes made with external tools, a plain folder with
 * AppleDouble companions and links, and a ZIP laid out the way the Finder writes one. Each test
 * imports into pref and inspects the result through row_for, expect_row and expect_imported.
 * import frees the previous report first, so a second import in one test sees only its own rows.
 * Tests that need hformat or unar skip themselves when the tool is absent.
 */
#include "persist/game_import.h"

#include "base/byte_order.h"
#include "resources/mac_file.h"
#include "resources/resource_file.h"
#include "support/external_tools.h"
#include "support/hfs_image.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// The game files are looked up beside the built STAHL_BINARY. Every source below copies its forks
// from these three files, so the build must have placed them there.
const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();
const std::string MAIN_FILE = (BUILD_FOLDER / "StahlKeep.bin").string();
const std::string PROVING = (BUILD_FOLDER / "Levels/Proving Grounds (3 Levels).bin").string();
const std::string KEEP = (BUILD_FOLDER / "Levels/Stahlgard Keep (7 Levels).bin").string();

/* Both forks of a file in any container form. */
struct Forks {
    // Either fork stays empty when mac_file_split left that fork's pointer null.
    Bytes data, resource;
    uint32_t type = 0, creator = 0;
};

Forks forks_of(const std::string &path)
{
    // The whole file is read into memory, and mac_file_split then works out which container form
    // it is.
    const Bytes bytes = read_file_bytes(path);
    MacFile file = {};
    mac_file_split(bytes.data(), bytes.size(), &file);
    Forks forks;
    // The fork bytes are copied out of file's buffers before mac_file_free releases them at the
    // end. A null fork pointer gives an empty Bytes rather than a copy.
    forks.data = file.data ? Bytes(file.data, file.data + file.data_length) : Bytes{};
    forks.resource = file.resource ? Bytes(file.resource, file.resource + file.resource_length) : Bytes{};
    forks.type = file.type;
    forks.creator = file.creator;
    mac_file_free(&file);
    return forks;
}

/* The forks as MacBinary II with the type and creator given, for hcopy. */
Bytes macbinary(const Forks &forks, const char *type, const char *creator)
{
    // The type and creator come from the caller, not from forks. This lets a file go onto an image
    // under a type it never had. Each four-character code is read big-endian, the way such codes
    // are stored.
    MacFileInfo info;
    info.name = "x";
    info.type = read_be32((const uint8_t *)type);
    info.creator = read_be32((const uint8_t *)creator);
    // Only the data fork travels in info; the resource fork is handed to wrap_macbinary on its
    // own.
    info.data_fork = forks.data;
    return wrap_macbinary(forks.resource, info);
}

// GTEST_SKIP returns from the function it is written in. This macro must therefore sit directly in
// a test body, not in a helper, for the skip to end the test.
#define REQUIRE_TOOL(name)                                            \
    if (!have_program(name)) {                                        \
        GTEST_SKIP() << name " is not installed (scripts/setup adds it)"; \
    }

class Import : public ::testing::Test {
protected:
    // pref is the folder import_paths writes into (its third argument); work holds the sources the
    // test builds.
    TempFolder pref, work;
    // The report is zeroed before any import. TearDown frees whatever the last import left in it.
    ImportReport report = {};
    // This is the printed table of the latest report. Most failure messages append it, so a
    // failure shows everything the import saw.
    std::string table;

    void TearDown() override { import_report_free(&report); }

    void import(const std::vector<std::string> &paths)
    {
        // The previous report is released first, so each call to import replaces the report rather
        // than adding to it.
        import_report_free(&report);
        // The C strings point into paths, which outlives the import_paths call, so the pointers
        // stay valid for the whole call.
        std::vector<const char *> list;
        for (const std::string &p : paths) {
            list.push_back(p.c_str());
        }
        import_paths(list.data(), (int)list.size(), pref.path.c_str(), &report);
        // The table text is allocated by the report code. It is copied into a std::string before
        // SDL_free releases it.
        char *text = import_report_table(&report);
        table = text;
        SDL_free(text);
    }

    const ImportRow *row_for(const std::string &found) const
    {
        // The search is linear and returns the first row whose found path matches exactly, or null
        // when no row does.
        for (int i = 0; i < report.count; i++) {
            if (found == report.rows[i].found) {
                return &report.rows[i];
            }
        }
        return nullptr;
    }

    // detail is matched as a substring, so callers may pass only part of it, such as "copied as
    // Levels/".
    void expect_row(const std::string &found, ImportKind kind, ImportOutcome outcome, const std::string &detail)
    {
        const ImportRow *row = row_for(found);
        // ASSERT_NE leaves only this helper on failure. The message lists the whole table so the
        // row that was expected can be compared with the rows that exist.
        ASSERT_NE(row, nullptr) << found << " is not in\n" << table;
        EXPECT_EQ(row->kind, kind) << found;
        EXPECT_EQ(row->outcome, outcome) << found;
        EXPECT_NE(std::string(row->detail).find(detail), std::string::npos) << row->detail;
    }

    /* The imported file holds exactly the forks of the original. */
    void expect_imported(const std::string &name, const std::string &original)
    {
        // pref.path is joined by plain concatenation throughout, which relies on it ending in a
        // separator.
        const std::string path = pref.path + name;
        ASSERT_TRUE(std::filesystem::exists(path)) << name << "\n" << table;
        // Both files are split through mac_file_split, so the forks are compared by content
        // whatever container each file is stored in.
        const Forks imported = forks_of(path), source = forks_of(original);
        EXPECT_EQ(imported.resource, source.resource) << name;
        EXPECT_EQ(imported.data, source.data) << name;
        // Matching bytes alone are not enough: the imported file must also open through the game's
        // own resource reader.
        ResourceFile *file = resource_file_open(path.c_str(), nullptr);
        EXPECT_NE(file, nullptr) << "the game does not open " << name;
        if (file) {
            resource_file_close(file);
        }
    }

    // Names are relative to pref and sorted, so two listings compare equal regardless of the order
    // the directory iterator returns them in.
    std::vector<std::string> pref_files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::recursive_directory_iterator(pref.path)) {
            if (entry.is_regular_file()) {
                names.push_back(std::filesystem::relative(entry.path(), pref.path).string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

/* A CD-sized image: the game in a folder with a trade-mark sign, its
 * scenarios one folder down, one of them with its type lost in copying,
 * a text file and an application of the right creator that is not the
 * game. */
Bytes game_volume(const TempFolder &folder)
{
    // HFS paths use ':' as the separator, with a leading ':' for the volume root. The names here
    // are in the volume's own encoding, and the tests expect the report to show the same names in
    // UTF-8.
    HfsImageBuilder image(folder, "game.img");
    EXPECT_TRUE(image.format("Stahl\xaa CD", 4096)) << image.last_error;
    EXPECT_TRUE(image.make_folder(":Stahl\xaa Folder")) << image.last_error;
    EXPECT_TRUE(image.make_folder(":Stahl\xaa Folder:Levels")) << image.last_error;
    // Keep goes in under a type and creator that say nothing of the game. Editor carries the
    // game's creator and application type but only a 900-byte resource fork of sevens. In both
    // cases the import has to judge by what the file holds.
    const struct {
        Bytes macbinary;
        const char *hfs_path;
    } files[] = {
        {macbinary(forks_of(MAIN_FILE), "APPL", "STHL"), ":Stahl\xaa Folder:Stahlgard Keep\xaa"},
        {macbinary(forks_of(PROVING), "MAPS", "STHL"), ":Stahl\xaa Folder:Levels:Proving Grounds (3 Levels)"},
        {macbinary(forks_of(KEEP), "BINA", "????"), ":Stahl\xaa Folder:Levels:Caf\x8e/Keep"},
        {macbinary(Forks{Bytes(300, 'x'), {}, 0, 0}, "TEXT", "ttxt"), ":Read Me"},
        {macbinary(Forks{{}, Bytes(900, 7), 0, 0}, "APPL", "STHL"), ":Stahl\xaa Folder:Editor"},
    };
    // A failed copy is only an EXPECT, so the volume is still returned and the test's own checks
    // report what went missing.
    for (const auto &f : files) {
        EXPECT_TRUE(image.copy_macbinary(f.macbinary, f.hfs_path)) << image.last_error;
    }
    return image.bytes();
}

// Each entry turns a bare HFS volume into one container form. The parameterized test below runs
// once per entry.
struct Wrapping {
    const char *name;
    Bytes (*wrap)(const Bytes &volume);
};

// The names become the suffixes of the test names through the generator passed at 188.
const Wrapping WRAPPINGS[] = {
    {"Bare", [](const Bytes &volume) { return volume; }},
    {"PartitionMap", [](const Bytes &volume) { return wrap_in_partition_map(volume); }},
    {"DiskCopy42", [](const Bytes &volume) { return wrap_in_disk_copy(volume, "Stahl CD"); }},
};

class ImportImage : public Import, public ::testing::WithParamInterface<Wrapping> {};

TEST_P(ImportImage, FindsTheGameByWhatItHoldsAndCopiesItsForks)
{
    REQUIRE_TOOL("hformat");
    // The file is named .iso whatever its wrapping, so the importer has to recognise all three
    // forms by their contents rather than by the extension.
    const std::string image = work.write("Stahl CD.iso", GetParam().wrap(game_volume(work)));
    import({image});
    // A file found inside an image is reported as the image path, then ": ", then its path within
    // the volume joined with '/', with names converted to UTF-8.
    const std::string folder = image + ": Stahl\xE2\x84\xA2 Folder/";
    expect_row(folder + "Stahlgard Keep\xE2\x84\xA2", IMPORT_APPLICATION, IMPORT_COPIED, "copied as Stahlgard Keep.bin");
    expect_row(folder + "Levels/Proving Grounds (3 Levels)", IMPORT_SCENARIO, IMPORT_COPIED,
               "copied as Levels/Proving Grounds (3 Levels).bin");
    // The '/' inside an HFS name appears as ':' in the reported path and as '_' in the copied file
    // name.
    expect_row(folder + "Levels/Caf\xC3\xA9:Keep", IMPORT_SCENARIO, IMPORT_COPIED, "copied as Levels/Caf\xC3\xA9_Keep.bin");
    expect_row(folder + "Editor", IMPORT_SOURCE, IMPORT_SKIPPED, "holds none of the game's data");
    // Read Me gets no row, yet it is still counted. files_looked_at is 5, one for each file copied
    // onto the volume.
    EXPECT_EQ(row_for(image + ": Read Me"), nullptr) << "a file that is not the game is only counted";
    EXPECT_EQ(report.files_looked_at, 5);
    expect_imported("Stahlgard Keep.bin", MAIN_FILE);
    expect_imported("Levels/Proving Grounds (3 Levels).bin", PROVING);
    expect_imported("Levels/Caf\xC3\xA9_Keep.bin", KEEP);
    // The summary line counts copies, files already imported and files looked at. Its exact
    // wording is part of what is checked.
    EXPECT_NE(table.find("3 copied, 0 already imported, 5 files looked at"), std::string::npos) << table;
}

// The generator turns each Wrapping's name into the instance name, such as
// Forms/ImportImage.FindsTheGameByWhatItHoldsAndCopiesItsForks/PartitionMap.
INSTANTIATE_TEST_SUITE_P(Forms, ImportImage, ::testing::ValuesIn(WRAPPINGS),
                         [](const ::testing::TestParamInfo<Wrapping> &info) { return std::string(info.param.name); });

/* The imported files play the same game as the originals: the runner's
 * world hash after the same passes is the same. */
TEST_F(Import, ImportedFilesPlayTheSameGame)
{
    REQUIRE_TOOL("hformat");
    import({work.write("cd.img", game_volume(work))});
    // The playthrough tool sits in tools/ under the build folder and is run as a separate program,
    // with difficulty 2 and at most 600 passes.
    const std::string runner = (BUILD_FOLDER / "tools/playthrough").string();
    const auto hash = [&](const std::string &main, const std::string &scenario) {
        const ProgramResult result =
            run_program(runner, {"--rsrc", main, scenario, "--difficulty", "2", "--max-passes", "600"}, {}, 120);
        // The 11 is the length of "world hash ", and the hash is the 16 characters after it. When
        // the marker is missing, stderr is returned after "none: " so the failure shows why the
        // run gave nothing.
        const size_t at = result.out.find("world hash ");
        return at == std::string::npos ? std::string("none: ") + result.err : result.out.substr(at + 11, 16);
    };
    const std::string original = hash(MAIN_FILE, PROVING);
    // A result that is not 16 characters long means the run on the original files failed, which
    // would make the comparison below meaningless.
    EXPECT_EQ(original.size(), 16u) << original;
    // The imported pair must give the same world hash after the same passes as the originals.
    EXPECT_EQ(hash(pref.path + "Stahlgard Keep.bin", pref.path + "Levels/Proving Grounds (3 Levels).bin"), original);
}

TEST_F(Import, NothingAlreadyThereIsOverwritten)
{
    REQUIRE_TOOL("hformat");
    const std::string image = work.write("cd.img", game_volume(work));
    import({image});
    // The listing and the main file's bytes from the first import are kept, so the later imports
    // can be checked against them.
    const std::vector<std::string> first = pref_files();
    const Bytes first_main = read_file_bytes(pref.path + "Stahlgard Keep.bin");

    import({image});
    // The second import adds no file. The report marks the application and both scenarios, Proving
    // Grounds and Keep, as already there.
    EXPECT_EQ(pref_files(), first);
    EXPECT_EQ(import_count(&report, IMPORT_APPLICATION, IMPORT_ALREADY_THERE), 1) << table;
    EXPECT_EQ(import_count(&report, IMPORT_SCENARIO, IMPORT_ALREADY_THERE), 2) << table;
    expect_row(image + ": Stahl\xE2\x84\xA2 Folder/Stahlgard Keep\xE2\x84\xA2", IMPORT_APPLICATION,
               IMPORT_ALREADY_THERE, "already imported as Stahlgard Keep.bin");

    /* Another file under the name: a numbered one is taken, and the next
     * import finds the copy there. */
    const Bytes players_own = {'m', 'i', 'n', 'e'};
    // Other bytes now sit under the names the first import used, standing for files that belong to
    // the player.
    pref.write("Stahlgard Keep.bin", players_own);
    pref.write("Levels/Proving Grounds (3 Levels).bin", players_own);
    // In round 0 the import may not overwrite, so it copies to the next numbered name, "Stahlgard
    // Keep 2.bin". In round 1 it recognises that numbered copy as the same file and reports it as
    // already there.
    for (int round = 0; round < 2; round++) {
        import({image});
        const ImportOutcome expected = round == 0 ? IMPORT_COPIED_RENAMED : IMPORT_ALREADY_THERE;
        expect_row(image + ": Stahl\xE2\x84\xA2 Folder/Stahlgard Keep\xE2\x84\xA2", IMPORT_APPLICATION, expected,
                   "Stahlgard Keep 2.bin");
        expect_row(image + ": Stahl\xE2\x84\xA2 Folder/Levels/Proving Grounds (3 Levels)", IMPORT_SCENARIO, expected,
                   "Levels/Proving Grounds (3 Levels) 2.bin");
    }
    // The player's file under the plain name is left alone, and the numbered copy holds exactly
    // what the first import wrote.
    EXPECT_EQ(read_file_bytes(pref.path + "Stahlgard Keep.bin"), players_own);
    EXPECT_EQ(read_file_bytes(pref.path + "Stahlgard Keep 2.bin"), first_main);
}

/* A folder copied off a Mac: forks in "._" companions, one scenario in
 * MacBinary, one behind a link to outside the folder and one deeper than
 * the walk goes; neither of the last two is reached. */
TEST_F(Import, FolderWithCompanionsIsWalkedWithoutLeavingIt)
{
    // Only the resource fork goes into the AppleDouble pair; no data fork is written. That is why
    // only resources are compared at 269.
    const Forks main = forks_of(MAIN_FILE);
    MacFileInfo info;
    info.type = fourcc("APPL");
    info.creator = fourcc("STHL");
    std::filesystem::create_directories(work.path + "Game/Stahl");
    // write_container returns the path it wrote, and an empty string means it failed.
    ASSERT_FALSE(write_container(work.path + "Game/Stahl/", "Stahlgard Keep\xE2\x84\xA2", CONTAINER_APPLEDOUBLE,
                                 main.resource, info)
                     .empty());
    // This scenario is the built MacBinary file copied byte for byte under a plain .bin name.
    work.write("Game/Levels/Proving.bin", read_file_bytes(PROVING));
    TempFolder outside;
    outside.write("Keep.bin", read_file_bytes(KEEP));
    // The link leads to a folder outside Game. The Keep behind it must not be reached.
    std::filesystem::create_directory_symlink(outside.path, work.path + "Game/Elsewhere");
    // Twelve nested "d" folders put Deep Keep below the depth the walk goes to.
    std::string deep = "Game";
    for (int i = 0; i < 12; i++) {
        deep += "/d";
    }
    work.write(deep + "/Deep Keep.bin", read_file_bytes(KEEP));

    import({work.path + "Game"});
    expect_row(work.path + "Game/Stahl/Stahlgard Keep\xE2\x84\xA2", IMPORT_APPLICATION, IMPORT_COPIED,
               "copied as Stahlgard Keep.bin");
    // Only the "Levels/" prefix is checked for this row, so its exact copied name is not fixed
    // here.
    expect_row(work.path + "Game/Levels/Proving.bin", IMPORT_SCENARIO, IMPORT_COPIED, "copied as Levels/");
    // Exactly two files arrive. Neither the linked folder nor the deep file contributes anything.
    EXPECT_EQ(pref_files().size(), 2u) << table;
    EXPECT_EQ(forks_of(pref.path + "Stahlgard Keep.bin").resource, main.resource);
}

/* Made as a Mac's Finder makes it: each file's resource fork, with its
 * type and creator, in an AppleDouble entry under __MACOSX. Stored, not
 * compressed. */
uint32_t crc32_of(const Bytes &bytes)
{
    // This is the reflected CRC-32 that ZIP uses, starting from all ones and inverted at the end.
    // For empty input it returns ~0xFFFFFFFF, which is 0.
    uint32_t crc = 0xFFFFFFFF;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; bit++) {
            // 0u - (crc & 1) is all ones when the low bit is set and 0 otherwise. The polynomial
            // is therefore XORed in only after a 1 bit has been shifted out.
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
        }
    }
    return ~crc;
}

// Each entry is written as a local header followed by its bytes, while the matching
// central-directory record accumulates separately. The directory and the end record follow all the
// data. Entries are stored uncompressed, so the compressed and uncompressed sizes are equal.
Bytes finder_zip(const std::vector<std::pair<std::string, Bytes>> &entries)
{
    Bytes zip, directory;
    for (const auto &entry : entries) {
        const std::string &name = entry.first;
        const Bytes &bytes = entry.second;
        // The local header's offset is taken before that header is written, because the central
        // record must point back to it.
        const uint32_t offset = (uint32_t)zip.size();
        // One lambda writes both headers. The central record additionally has a "version made by"
        // field before the shared fields and five more fields before the name.
        const auto header = [&](Bytes &out, bool central) {
            put_le32(out, central ? 0x02014B50 : 0x04034B50);
            if (central) {
                put_le16(out, 20);
            }
            put_le16(out, 20);
            put_le16(out, 0x0800);  /* UTF-8 names */
            put_le16(out, 0);       /* stored */
            put_le16(out, 0);       /* midnight, */
            put_le16(out, 0x21);    /* 1 January 1980 */
            // Then come the CRC, the compressed size and the uncompressed size, the two sizes
            // being the same for stored data.
            put_le32(out, crc32_of(bytes));
            put_le32(out, (uint32_t)bytes.size());
            put_le32(out, (uint32_t)bytes.size());
            // These are the name length and an extra-field length of 0. The name itself follows
            // with no terminator.
            put_le16(out, (uint32_t)name.size());
            put_le16(out, 0);
            if (central) {
                // The central record adds a comment length, a starting disk, internal and external
                // attributes (all 0), then the local header's offset.
                put_le16(out, 0);
                put_le16(out, 0);
                put_le16(out, 0);
                put_le32(out, 0);
                put_le32(out, offset);
            }
            put_text(out, name);
        };
        header(zip, false);
        put_bytes(zip, bytes);
        header(directory, true);
    }
    // The end record gives disk numbers 0 and 0, the entry count on this disk and in total, the
    // directory's size and offset, and an empty comment.
    const uint32_t directory_at = (uint32_t)zip.size();
    put_bytes(zip, directory);
    put_le32(zip, 0x06054B50);
    put_le16(zip, 0);
    put_le16(zip, 0);
    put_le16(zip, (uint32_t)entries.size());
    put_le16(zip, (uint32_t)entries.size());
    put_le32(zip, (uint32_t)directory.size());
    put_le32(zip, directory_at);
    put_le16(zip, 0);
    return zip;
}

/* The AppleDouble companion with a Finder info entry, as the Finder
 * writes it into __MACOSX. */
Bytes finder_companion(const Bytes &resource, const char *type, const char *creator)
{
    // The output starts with the AppleDouble magic and version 2, followed by 16 filler bytes up
    // to byte 24 and an entry count of 2. The two 12-byte descriptors end at 26 + 24 = 50. Finder
    // info (entry 9) occupies 32 bytes at 50, and the resource fork (entry 2) starts at 82.
    Bytes out;
    put_be32(out, 0x00051607);
    put_be32(out, 0x00020000);
    out.resize(24, 0);
    put_be16(out, 2);
    put_be32(out, 9);
    put_be32(out, 26 + 24);
    put_be32(out, 32);
    put_be32(out, 2);
    put_be32(out, 26 + 24 + 32);
    put_be32(out, (uint32_t)resource.size());
    // Finder info begins with the type, then the creator. The rest of its 32 bytes is left zero by
    // the resize to 82.
    put_text(out, type);
    put_text(out, creator);
    out.resize(26 + 24 + 32, 0);
    put_bytes(out, resource);
    return out;
}

TEST_F(Import, ZipFromTheFinderImportsThroughUnar)
{
    REQUIRE_TOOL("unar");
    // The application's data fork is the ZIP entry itself. Both resource forks travel only in the
    // "._" companions under __MACOSX, as the Finder stores them.
    const Forks main = forks_of(MAIN_FILE), proving = forks_of(PROVING);
    const std::string app = "Stahl\xE2\x84\xA2/Stahlgard Keep\xE2\x84\xA2";
    const std::string scenario = "Stahl\xE2\x84\xA2/Levels/Proving Grounds (3 Levels)";
    const Bytes zip = finder_zip({
        {app, main.data},
        {"__MACOSX/Stahl\xE2\x84\xA2/._Stahlgard Keep\xE2\x84\xA2", finder_companion(main.resource, "APPL", "STHL")},
        {scenario, {}},
        {"__MACOSX/Stahl\xE2\x84\xA2/Levels/._Proving Grounds (3 Levels)", finder_companion(proving.resource, "MAPS", "STHL")},
    });
    TempFolder temp;
    // TMPDIR points unar's scratch folder at temp, which the last check finds empty. The variable
    // is unset again right after the import.
    setenv("TMPDIR", temp.path.c_str(), 1);
    import({work.write("Stahl.zip", zip)});
    unsetenv("TMPDIR");
    // A file found inside an archive is reported as the archive's path, then '/', then its path
    // inside the archive.
    expect_row(work.path + "Stahl.zip/" + app, IMPORT_APPLICATION, IMPORT_COPIED, "copied as Stahlgard Keep.bin");
    expect_row(work.path + "Stahl.zip/" + scenario, IMPORT_SCENARIO, IMPORT_COPIED, "Levels/Proving Grounds (3 Levels).bin");
    expect_imported("Stahlgard Keep.bin", MAIN_FILE);
    expect_imported("Levels/Proving Grounds (3 Levels).bin", PROVING);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path)) << "unar's folder was left behind";
}

TEST_F(Import, SourcesThatGiveNothingSayWhy)
{
    TempFolder temp;
    // The first four bytes are the ZIP local-header signature with junk after them. The file is
    // therefore handed to unar, which fails on it.
    const Bytes not_a_zip = {'P', 'K', 3, 4, 'b', 'r', 'o', 'k', 'e', 'n'};
    // The file is 4096 zero bytes with the HFS Plus volume signature written at byte 1024, where
    // an HFS Plus volume header sits.
    Bytes hfs_plus(4096, 0);
    patch_be16(hfs_plus, 1024, 0x482B);
    const struct {
        std::string path;
        const char *detail;
        const char *needs;
    } cases[] = {
        {work.path + "missing.iso", "not found", nullptr},
        {work.write("plus.dmg", hfs_plus), "HFS+", nullptr},
        {work.write("notes.txt", Bytes(100, 'a')), "none of the game's files found", nullptr},
        {work.write("broken.zip", not_a_zip), "unar could not unpack it", "unar"},
    };
    // Each source must give exactly one skipped row with its reason, copy nothing, and leave
    // unar's scratch folder empty. The unar case is left out when unar is absent.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        if (c.needs && !have_program(c.needs)) {
            continue;
        }
        setenv("TMPDIR", temp.path.c_str(), 1);
        import({c.path});
        unsetenv("TMPDIR");
        expect_row(c.path, IMPORT_SOURCE, IMPORT_SKIPPED, c.detail);
        EXPECT_TRUE(pref_files().empty());
        EXPECT_TRUE(std::filesystem::is_empty(temp.path));
    }
}

TEST_F(Import, WithoutUnarTheTableSaysWhatToInstall)
{
    // PATH is saved and then pointed at the work folder, which holds only the test's sources. No
    // unar can be found while the import runs.
    const char *path = getenv("PATH");
    const std::string saved = path ? path : "";
    setenv("PATH", work.path.c_str(), 1);
    import({work.write("game.sit", Bytes{'S', 'I', 'T', '!', 0, 0})});
    setenv("PATH", saved.c_str(), 1);
    // The row tells the player what command installs the missing tool.
    expect_row(work.path + "game.sit", IMPORT_SOURCE, IMPORT_SKIPPED, "apt install unar");
}

TEST_F(Import, DamagedImageIsNamedAndNothingIsCopied)
{
    REQUIRE_TOOL("hformat");
    Bytes image = game_volume(work);
    // The values are read from the HFS master directory block at byte 1024. First the start of
    // allocation blocks in 512-byte sectors, at offset 28. Then the catalog's first allocation
    // block, at 150, times the allocation block size, at 20. For example, 16 sectors and block 3
    // of 4096 bytes give 16 * 512 + 3 * 4096 = 20480.
    const size_t catalog = (size_t)read_be16(image.data() + 1024 + 28) * 512 +
                           (size_t)read_be16(image.data() + 1024 + 150) * read_be32(image.data() + 1024 + 20);
    // Byte 24 of the catalog's header node holds the first leaf node's number. Setting it far past
    // the volume must make the whole image refused, with nothing copied.
    patch_be32(image, catalog + 24, 0xFFFFFF);  /* the first leaf far past the end */
    const std::string path = work.write("damaged.img", image);
    import({path});
    expect_row(path, IMPORT_SOURCE, IMPORT_SKIPPED, "points past the end");
    EXPECT_TRUE(pref_files().empty());
}

}  // namespace
