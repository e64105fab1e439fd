/*
 * Checks the HFS volume reader against disk images that hfsutils builds through HfsImageBuilder.
 * Sample volumes hold MacBinary-wrapped files whose forks follow a seeded byte pattern; they may
 * be wrapped in a partition map or DiskCopy 4.2 image, are written to a temporary file and are
 * opened by open_image. The listing, names, types and fork bytes are then compared with what was
 * written. A table of damages patches a healthy image at offsets that layout_of finds in its
 * catalog and expects each to be refused with its own message. Tests that need hfsutils skip
 * without it; the not-a-volume and Mac Roman tests run regardless.
 */
#include "resources/hfs_volume.h"

#include "base/byte_order.h"
#include "support/hfs_image.h"
#include "writer/fork_writer.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Skips rather than fails the calling test when the image builder's tools are absent.
#define REQUIRE_HFSUTILS()                                                   \
    if (!have_hfsutils()) {                                                  \
        GTEST_SKIP() << "hfsutils is not installed (scripts/setup adds it)"; \
    }

// Holds the open image file and any volume read from it; the destructor closes the volume before
// the file it was opened from. The defaults, HFS_NOT_A_VOLUME and an empty error, are what a test
// sees when fopen fails.
struct OpenedImage {
    FILE *file = nullptr;
    HfsVolume *volume = nullptr;
    HfsOpenResult result = HFS_NOT_A_VOLUME;
    const char *error = "";
    ~OpenedImage()
    {
        hfs_volume_close(volume);
        if (file) {
            fclose(file);
        }
    }
};

// Writes the bytes to image.img, opens it for reading and tries it as a volume; result and error
// are filled only if fopen succeeded.
static std::unique_ptr<OpenedImage> open_image(const TempFolder &folder, const Bytes &bytes)
{
    auto opened = std::make_unique<OpenedImage>();
    opened->file = fopen(folder.write("image.img", bytes).c_str(), "rb");
    if (opened->file) {
        opened->result = hfs_volume_open(opened->file, &opened->volume, &opened->error);
    }
    return opened;
}

static Bytes pattern(size_t length, uint8_t seed)
{
    Bytes bytes(length);
    for (size_t i = 0; i < length; i++) {
        // The i >> 8 term shifts the pattern every 256 bytes, where i * 7 alone would repeat: with
        // seed 10, byte 0 is 10 and byte 256 is 11 (10 + 1792 + 1, truncated), so a fork read from
        // the wrong 256-byte offset does not match.
        bytes[i] = (uint8_t)(seed + i * 7 + (i >> 8));
    }
    return bytes;
}

struct SampleFile {
    const char *hfs_path;  /* Mac Roman */
    const char *path;      /* UTF-8, as the reader gives it */
    uint32_t type, creator;
    size_t data_length, resource_length;
};

// The colon-separated HFS paths come back with slashes between folders, while the slash inside the
// name Read/Me comes back as a colon; an empty data fork and an empty resource fork are each
// covered once.
static const SampleFile SAMPLE_FILES[] = {
    {":Stahlgard Keep\xaa", "Stahlgard Keep\xE2\x84\xA2", fourcc("APPL"), fourcc("STHL"), 3000, 5000},
    {":Levels:Caf\x8e:Deep (3 Levels)", "Levels/Caf\xC3\xA9/Deep (3 Levels)", fourcc("MAPS"), fourcc("STHL"), 0, 700},
    {":Read/Me", "Read:Me", fourcc("TEXT"), fourcc("ttxt"), 1200, 0},
};

static Bytes sample_macbinary(const SampleFile &file, uint8_t seed)
{
    MacFileInfo info;
    info.name = "x";
    info.type = file.type;
    info.creator = file.creator;
    info.data_fork = pattern(file.data_length, seed);
    // The resource fork uses seed + 1, so a reader that swapped the two forks would not match.
    return wrap_macbinary(pattern(file.resource_length, (uint8_t)(seed + 1)), info);
}

static Bytes sample_volume(const TempFolder &folder)
{
    HfsImageBuilder image(folder, "sample.img");
    // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a value; a
    // failed step still prints its error and the later comparisons fail.
    EXPECT_TRUE(image.format("Stahl\xaa Disk", 1440)) << image.last_error;
    EXPECT_TRUE(image.make_folder(":Levels")) << image.last_error;
    EXPECT_TRUE(image.make_folder(":Levels:Caf\x8e")) << image.last_error;
    uint8_t seed = 10;
    for (const SampleFile &file : SAMPLE_FILES) {
        EXPECT_TRUE(image.copy_macbinary(sample_macbinary(file, seed), file.hfs_path)) << image.last_error;
        seed += 10;
    }
    return image.bytes();
}

static const HfsFile *find_file(const HfsVolume *volume, const std::string &path)
{
    for (int i = 0; i < hfs_file_count(volume); i++) {
        if (path == hfs_file(volume, i)->path) {
            return hfs_file(volume, i);
        }
    }
    return nullptr;
}

// On a failed read the expectation reports the reader's error and an empty result comes back, so
// the caller's comparison fails too instead of copying from null.
static Bytes read_fork(const HfsVolume *volume, const HfsFile *file, HfsForkKind fork)
{
    uint32_t length = 0;
    const char *error = "";
    uint8_t *bytes = hfs_read_fork(volume, file, fork, &length, &error);
    EXPECT_NE(bytes, nullptr) << error;
    Bytes copy = bytes ? Bytes(bytes, bytes + length) : Bytes{};
    SDL_free(bytes);
    return copy;
}

struct Wrapping {
    const char *name;
    Bytes (*wrap)(const Bytes &volume);
};

// The same volume bare, after a partition map, or inside a DiskCopy 4.2 image; the name becomes
// the test's suffix.
static const Wrapping WRAPPINGS[] = {
    {"Bare", [](const Bytes &volume) { return volume; }},
    {"PartitionMap", [](const Bytes &volume) { return wrap_in_partition_map(volume); }},
    {"DiskCopy42", [](const Bytes &volume) { return wrap_in_disk_copy(volume, "Stahl Disk"); }},
};

class HfsWrappings : public ::testing::TestWithParam<Wrapping> {};

TEST_P(HfsWrappings, ListsNestedFilesWithNamesTypesAndBothForksAsWritten)
{
    REQUIRE_HFSUTILS();
    TempFolder folder;
    const auto opened = open_image(folder, GetParam().wrap(sample_volume(folder)));
    ASSERT_EQ(opened->result, HFS_OPENED) << opened->error;
    EXPECT_STREQ(hfs_volume_name(opened->volume), "Stahl\xE2\x84\xA2 Disk");
    EXPECT_EQ(hfs_file_count(opened->volume), (int)SDL_arraysize(SAMPLE_FILES));
    uint8_t seed = 10;
    for (const SampleFile &sample : SAMPLE_FILES) {
        SCOPED_TRACE(sample.path);
        const HfsFile *file = find_file(opened->volume, sample.path);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->type, sample.type);
        EXPECT_EQ(file->creator, sample.creator);
        EXPECT_EQ(read_fork(opened->volume, file, HFS_DATA_FORK), pattern(sample.data_length, seed));
        EXPECT_EQ(read_fork(opened->volume, file, HFS_RESOURCE_FORK), pattern(sample.resource_length, (uint8_t)(seed + 1)));
        seed += 10;
    }
}

INSTANTIATE_TEST_SUITE_P(Images, HfsWrappings, ::testing::ValuesIn(WRAPPINGS),
                         [](const ::testing::TestParamInfo<Wrapping> &info) { return std::string(info.param.name); });

/* Fills an 800K volume with small files and one that takes the rest, then
 * frees every other small file: a fork larger than three of the holes can
 * only be stored in pieces past its first extent record. */
TEST(HfsVolume, FragmentedForkIsReadThroughTheExtentsOverflowTree)
{
    REQUIRE_HFSUTILS();
    TempFolder folder;
    HfsImageBuilder image(folder, "fragmented.img");
    ASSERT_TRUE(image.format("Pieces", 800)) << image.last_error;
    const SampleFile small = {"", "", fourcc("TEXT"), fourcc("ttxt"), 1024, 0};
    for (int i = 0; i < 16; i++) {
        ASSERT_TRUE(image.copy_macbinary(sample_macbinary(small, 1), ":small " + std::to_string(i))) << image.last_error;
    }
    const Bytes before = image.bytes();
    // Free space is the free-block count at offset 34 of the master directory block times the
    // allocation block size at offset 20; a filler of that length uses up the rest of the volume.
    const uint32_t free_bytes = read_be16(before.data() + 1024 + 34) * read_be32(before.data() + 1024 + 20);
    const SampleFile filler = {"", "", fourcc("TEXT"), fourcc("ttxt"), free_bytes, 0};
    ASSERT_TRUE(image.copy_macbinary(sample_macbinary(filler, 2), ":filler")) << image.last_error;
    // Frees eight of the sixteen small files, every other one, so the free space lies in holes
    // between the files still present.
    for (int i = 0; i < 16; i += 2) {
        ASSERT_TRUE(image.remove(":small " + std::to_string(i))) << image.last_error;
    }
    const SampleFile big = {":big", "big", fourcc("MAPS"), fourcc("STHL"), 0, 7000};
    ASSERT_TRUE(image.copy_macbinary(sample_macbinary(big, 3), big.hfs_path)) << image.last_error;

    const auto opened = open_image(folder, image.bytes());
    ASSERT_EQ(opened->result, HFS_OPENED) << opened->error;
    const HfsFile *file = find_file(opened->volume, "big");
    ASSERT_NE(file, nullptr);
    uint32_t first_record_blocks = 0;
    // The extents array holds only the first extent record; whatever the fork needs beyond it must
    // come from the extents overflow tree.
    for (const HfsExtent &extent : file->extents[HFS_RESOURCE_FORK]) {
        first_record_blocks += extent.count;
    }
    // Blocks count as 512 bytes here; if the first record covers less than 7000 bytes, the fork's
    // tail lies elsewhere, and reading it whole proves the overflow tree was followed.
    ASSERT_LT(first_record_blocks * 512u, 7000u) << "the fork was not fragmented";
    EXPECT_EQ(read_fork(opened->volume, file, HFS_RESOURCE_FORK), pattern(7000, 4));
}

/* Where the damage goes: the master directory block, the catalog file
 * and its first leaf node, and the two folder records. */
struct Layout {
    size_t catalog;
    size_t first_leaf;
    size_t outer_record, inner_record;  /* key starts */
    uint32_t inner_id;
};

// Record offsets are big-endian words stored backwards from the end of a 512-byte node, the first
// at 510: record 2's offset word sits at node + 506.
static size_t leaf_record(const Bytes &image, size_t leaf, int index)
{
    return leaf + read_be16(image.data() + leaf + 510 - 2 * index);
}

static Layout layout_of(const Bytes &image)
{
    const uint8_t *mdb = image.data() + 1024;
    // The first allocation block's start is read in 512-byte sectors at offset 28 of the master
    // directory block; the catalog's first extent, at offset 150, counts in allocation blocks from
    // there.
    const size_t blocks_at = (size_t)read_be16(mdb + 28) * 512;
    const uint32_t block_size = read_be32(mdb + 20);
    Layout layout = {};
    layout.catalog = blocks_at + (size_t)read_be16(mdb + 150) * block_size;
    // The first leaf's node number comes from the catalog header at offset 24, with nodes taken as
    // 512 bytes; following forward links ends when a link of zero leads back to the header node at
    // the catalog's start.
    layout.first_leaf = layout.catalog + 512 * (size_t)read_be32(image.data() + layout.catalog + 24);
    for (size_t leaf = layout.first_leaf; leaf != layout.catalog;
         leaf = layout.catalog + 512 * (size_t)read_be32(image.data() + leaf)) {
        for (int r = 0; r < read_be16(image.data() + leaf + 10); r++) {
            const size_t key = leaf_record(image, leaf, r);
            const std::string name((const char *)image.data() + key + 7, image[key + 6]);
            // The record's data follows the key, its length byte included, padded to an even
            // offset: a key length of 12 puts the data 14 bytes on, and 11 puts it 12 on.
            const size_t data = key + ((image[key] + 2) & ~1u);
            // A data type of 1 marks a folder record; the folder's own id sits six bytes into it.
            if (image[data] == 1 && name == "Outer") {
                layout.outer_record = key;
            } else if (image[data] == 1 && name == "Inner") {
                layout.inner_record = key;
                layout.inner_id = read_be32(image.data() + data + 6);
            }
        }
    }
    return layout;
}

struct Damage {
    const char *name;
    std::function<void(Bytes &, const Layout &)> apply;
    const char *message;
};

// Each entry damages one field and names a fragment of the expected message. Master directory
// block fields are patched at 1024 plus their offset; catalog header fields at catalog plus 24
// (first leaf) and 32 (node size); leaf fields at first_leaf plus 8 (node kind) and 10 (record
// count); folder keys at +2 (parent id) and +6 (name length). LeafLinksToItself writes the node's
// own number into its forward link, and FoldersNestInALoop makes Outer's parent its own child
// Inner.
static const Damage DAMAGES[] = {
    {"ZeroBlockSize", [](Bytes &b, const Layout &) { patch_be32(b, 1024 + 20, 0); }, "allocation block size is zero"},
    {"OddBlockSize", [](Bytes &b, const Layout &) { patch_be32(b, 1024 + 20, 1000); }, "not a multiple of 512"},
    {"NoBlocks", [](Bytes &b, const Layout &) { patch_be16(b, 1024 + 18, 0); }, "no allocation blocks"},
    {"CatalogPastVolume", [](Bytes &b, const Layout &) { patch_be16(b, 1024 + 150, 0xFFF0); },
     "extent lies past the end of the volume"},
    {"CatalogLongerThanExtents",
     [](Bytes &b, const Layout &) { patch_be32(b, 1024 + 146, (read_be16(b.data() + 1024 + 152) + 1) * 512); },
     "extents end before its length"},
    {"CatalogLongerThanVolume", [](Bytes &b, const Layout &) { patch_be32(b, 1024 + 146, 0x7FFFFFFF); },
     "longer than the volume"},
    {"ImageCutShort", [](Bytes &b, const Layout &l) { b.resize(l.catalog + 100); }, "past the end of the image"},
    {"NodeSizeNotPowerOfTwo", [](Bytes &b, const Layout &l) { patch_be16(b, l.catalog + 32, 700); }, "node size"},
    {"NodeSizeZero", [](Bytes &b, const Layout &l) { patch_be16(b, l.catalog + 32, 0); }, "node size"},
    {"FirstLeafPastEnd", [](Bytes &b, const Layout &l) { patch_be32(b, l.catalog + 24, 100000); },
     "points past the end"},
    {"LeafLinksToItself",
     [](Bytes &b, const Layout &l) { patch_be32(b, l.first_leaf, (uint32_t)((l.first_leaf - l.catalog) / 512)); },
     "link in a loop"},
    {"LeafChainReachesIndexNode", [](Bytes &b, const Layout &l) { b[l.first_leaf + 8] = 0; }, "not a leaf"},
    {"TooManyRecords", [](Bytes &b, const Layout &l) { patch_be16(b, l.first_leaf + 10, 0xFFFF); },
     "more records than fit"},
    {"RecordOffsetsBackwards", [](Bytes &b, const Layout &l) { patch_be16(b, l.first_leaf + 508, 14); },
     "record offsets"},
    {"KeyTooShort", [](Bytes &b, const Layout &l) { b[leaf_record(b, l.first_leaf, 0)] = 2; }, "key's length"},
    {"NameTooLong", [](Bytes &b, const Layout &l) { b[l.outer_record + 6] = 40; }, "longer than 31 characters"},
    {"FolderParentMissing", [](Bytes &b, const Layout &l) { patch_be32(b, l.outer_record + 2, 9999); },
     "missing from the catalog"},
    {"FoldersNestInALoop", [](Bytes &b, const Layout &l) { patch_be32(b, l.outer_record + 2, l.inner_id); },
     "nest in a loop"},
    {"HfsPlus", [](Bytes &b, const Layout &) { patch_be16(b, 1024, 0x482B); }, "HFS+"},
    {"HfsPlusInsideHfsWrapper", [](Bytes &b, const Layout &) { patch_be16(b, 1024 + 124, 0x482B); }, "HFS+"},
};

class HfsDamage : public ::testing::TestWithParam<Damage> {
protected:
    // Builds the healthy image once for the whole suite; when hfsutils is missing or any step
    // fails, healthy stays empty and each test either skips or fails on the emptiness check.
    static void SetUpTestSuite()
    {
        if (!have_hfsutils()) {
            return;
        }
        TempFolder folder;
        HfsImageBuilder image(folder, "damage.img");
        const SampleFile file = {":Outer:Inner:Deep", "", fourcc("MAPS"), fourcc("STHL"), 100, 600};
        if (image.format("Damage", 800) && image.make_folder(":Outer") && image.make_folder(":Outer:Inner") &&
            image.copy_macbinary(sample_macbinary(file, 5), file.hfs_path)) {
            *healthy = image.bytes();
        }
    }
    static Bytes *const healthy;
};
Bytes *const HfsDamage::healthy = new Bytes;

TEST_P(HfsDamage, IsRefusedWithItsMessage)
{
    REQUIRE_HFSUTILS();
    ASSERT_FALSE(healthy->empty());
    TempFolder folder;
    // Checks that layout_of found both folders and that the undamaged image opens, so a refusal
    // below comes from the applied damage alone.
    const Layout layout = layout_of(*healthy);
    ASSERT_NE(layout.outer_record, 0u);
    ASSERT_NE(layout.inner_id, 0u);
    ASSERT_EQ(open_image(folder, *healthy)->result, HFS_OPENED);
    Bytes damaged = *healthy;
    GetParam().apply(damaged, layout);
    const auto opened = open_image(folder, damaged);
    EXPECT_EQ(opened->result, HFS_REFUSED);
    EXPECT_EQ(opened->volume, nullptr);
    // Only a fragment of the message must appear, so the wording around it may change.
    EXPECT_NE(std::string(opened->error).find(GetParam().message), std::string::npos) << opened->error;
}

INSTANTIATE_TEST_SUITE_P(Table, HfsDamage, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

/* A file's own record may be damaged while the catalog is sound: the
 * volume opens and that fork alone is refused when read. */
TEST(HfsVolume, DamagedForkIsRefusedWhenRead)
{
    REQUIRE_HFSUTILS();
    TempFolder folder;
    const SampleFile sample = {":Deep", "Deep", fourcc("MAPS"), fourcc("STHL"), 0, 600};
    HfsImageBuilder image(folder, "fork.img");
    ASSERT_TRUE(image.format("Fork", 800) && image.copy_macbinary(sample_macbinary(sample, 5), sample.hfs_path))
        << image.last_error;
    const Bytes healthy = image.bytes();
    const Layout layout = layout_of(healthy);
    size_t record = 0;
    // Looks through the first leaf for a file record, data type 2, and keeps the offset of its
    // data rather than of its key.
    for (int r = 0; r < read_be16(healthy.data() + layout.first_leaf + 10); r++) {
        const size_t key = leaf_record(healthy, layout.first_leaf, r);
        if (healthy[key + ((healthy[key] + 2) & ~1u)] == 2) {
            record = key + ((healthy[key] + 2) & ~1u);
        }
    }
    ASSERT_NE(record, 0u);
    const struct {
        size_t at;
        uint32_t value;
        const char *message;
    } cases[] = {
        {record + 86, 0xFFF0, "past the end of the volume"},     /* first resource extent's start */
        {record + 36, 512 * 40, "extents end before its length"},  /* resource length */
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message);
        Bytes damaged = healthy;
        // The extent start is a 16-bit field and the resource length a 32-bit one, so the patch
        // width follows the case.
        if (c.at == record + 86) {
            patch_be16(damaged, c.at, c.value);
        } else {
            patch_be32(damaged, c.at, c.value);
        }
        const auto opened = open_image(folder, damaged);
        ASSERT_EQ(opened->result, HFS_OPENED) << opened->error;
        uint32_t length = 0;
        const char *error = "";
        EXPECT_EQ(hfs_read_fork(opened->volume, hfs_file(opened->volume, 0), HFS_RESOURCE_FORK, &length, &error), nullptr);
        EXPECT_NE(std::string(error).find(c.message), std::string::npos) << error;
    }
}

TEST(HfsVolume, FilesThatAreNoVolumeAreToldApartFromDamagedOnes)
{
    TempFolder folder;
    MacFileInfo info;
    // One byte, zeros, a MacBinary file and an empty partition map must all read as no volume at
    // all rather than as a damaged one, so HFS_REFUSED would fail here.
    const Bytes not_volumes[] = {
        Bytes(1),
        Bytes(4096, 0),
        wrap_macbinary(Bytes(3000, 0x42), info),
        wrap_in_partition_map(Bytes(4096, 0)),
    };
    for (const Bytes &bytes : not_volumes) {
        const auto opened = open_image(folder, bytes);
        EXPECT_EQ(opened->result, HFS_NOT_A_VOLUME);
        EXPECT_EQ(opened->volume, nullptr);
    }
}

TEST(MacRoman, BecomesUtf8AndStopsAtTheBufferEnd)
{
    const struct {
        const char *mac;
        size_t size;
        const char *utf8;
    } cases[] = {
        {"Keep\xaa", 32, "Keep\xE2\x84\xA2"},
        {"\x80\x8e\xa7\xc9\xf0", 32, "\xC3\x84\xC3\xA9\xC3\x9F\xE2\x80\xA6\xEF\xA3\xBF"},
        {"ab\xaa", 5, "ab"},  /* the three bytes of the sign do not fit */
        {"abc", 1, ""},
    };
    // size is the whole output buffer, terminator included: "ab" plus the three-byte sign needs
    // six bytes, more than five, so only "ab" is written, and a one-byte buffer holds just the
    // terminator.
    for (const auto &c : cases) {
        char out[64];
        mac_roman_to_utf8((const uint8_t *)c.mac, SDL_strlen(c.mac), out, c.size);
        EXPECT_STREQ(out, c.utf8) << c.mac;
    }
}
