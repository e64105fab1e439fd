/*
 * Tests opening a resource fork wrapped in each supported container form, using helpers that
 * compose a fork from SAMPLE and wrap it. Every opened file must list each sample resource with
 * its length, unloaded, and hand back a copy of its bytes. Further tests cover how a MacBinary
 * header is recognised by type, creator, mark and name length, and where the fork starts after the
 * data fork and the secondary header. They also cover how AppleSingle and AppleDouble descriptor
 * tables are read, the fallback to a raw fork, and which path resource_file_open reports through
 * its found argument.
 */
#include "resource_test_util.h"

#include "base/byte_order.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

// Two resources share a type and are listed out of ID order. One is 300 bytes and one is empty, so
// a zero length must read back too.
static const std::vector<ForkResource> SAMPLE = {
    {fourcc("KDAT"), 129, Bytes{9, 8, 7, 6, 5}},
    {fourcc("PICT"), 1, Bytes(300, 0x42)},
    {fourcc("KDAT"), 128, Bytes{1}},
    {fourcc("snd "), 7, Bytes{}},
};

// resource_find must report the length without loading anything: data stays null and load_count
// stays 0. The length is preset to 12345, so a read_copy that left it untouched fails, even for
// the empty resource. A missing ID or type yields null, and read_copy takes a null length pointer
// in that case.
static void expect_sample_resources(ResourceFile *file)
{
    ASSERT_NE(file, nullptr);
    for (const ForkResource &r : SAMPLE) {
        SCOPED_TRACE(r.id);
        const ResourceEntry *entry = resource_find(file, r.type, r.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->length, r.bytes.size());
        EXPECT_EQ(entry->data, nullptr);
        EXPECT_EQ(entry->load_count, 0);
        uint32_t length = 12345;
        uint8_t *copy = resource_read_copy(file, r.type, r.id, &length);
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(Bytes(copy, copy + length), r.bytes);
        SDL_free(copy);
    }
    EXPECT_EQ(resource_find(file, fourcc("KDAT"), 130), nullptr);
    EXPECT_EQ(resource_find(file, fourcc("Midi"), 128), nullptr);
    EXPECT_EQ(resource_read_copy(file, fourcc("KDAT"), 130, nullptr), nullptr);
}

// Runs each test once for every form in CONTAINER_FORMS, named by container_form_name.
class ContainerForms : public ::testing::TestWithParam<ContainerForm> {};

TEST_P(ContainerForms, OpensAndFindsEveryResource)
{
    TempFolder folder;
    MacFileInfo info;
    info.name = "Stahlgard Keep";
    const std::string path = write_container(folder.path, "Stahlgard Keep", GetParam(), compose_resource_fork(SAMPLE), info);
    ASSERT_FALSE(path.empty());
    ResourceFilePtr file = open_resources(path);
    expect_sample_resources(file.get());
}

TEST_P(ContainerForms, DataForkDoesNotHideTheResourceFork)
{
    TempFolder folder;
    MacFileInfo info;
    // A 1000-byte data fork sits in the container as well, and the resource fork must still be
    // located past or beside it.
    info.data_fork = Bytes(1000, 0xA5);
    const std::string path = write_container(folder.path, "Level Set.bin", GetParam(), compose_resource_fork(SAMPLE), info);
    ResourceFilePtr file = open_resources(path);
    expect_sample_resources(file.get());
}

INSTANTIATE_TEST_SUITE_P(AllForms, ContainerForms, ::testing::ValuesIn(CONTAINER_FORMS),
                         [](const ::testing::TestParamInfo<ContainerForm> &info) {
                             return std::string(container_form_name(info.param));
                         });

struct MacBinaryCase {
    const char *label;
    uint32_t type;
    uint32_t creator;
    bool mbin_mark;
    int name_length;  /* -1 keeps the written one */
    bool opens;
};

static const MacBinaryCase MACBINARY_CASES[] = {
    {"application", fourcc("APPL"), fourcc("ttxt"), false, -1, true},
    {"maps", fourcc("MAPS"), fourcc("ttxt"), false, -1, true},
    {"scenario", fourcc("SkpL"), fourcc("ttxt"), false, -1, true},
    {"scenario2", fourcc("SkL2"), fourcc("ttxt"), false, -1, true},
    {"unknown_type", fourcc("????"), fourcc("ttxt"), false, -1, true},
    {"game_creator", fourcc("TEXT"), fourcc("STHL"), false, -1, true},
    {"unknown_creator", fourcc("TEXT"), fourcc("????"), false, -1, true},
    {"macbinary3_mark", fourcc("TEXT"), fourcc("ttxt"), true, -1, true},
    {"unrelated", fourcc("TEXT"), fourcc("ttxt"), false, -1, false},
    {"lowercase_type", fourcc("appl"), fourcc("sthl"), false, -1, false},
    {"name_length_1", fourcc("APPL"), fourcc("STHL"), false, 1, true},
    {"name_length_63", fourcc("APPL"), fourcc("STHL"), false, 63, true},
    {"name_length_0", fourcc("APPL"), fourcc("STHL"), false, 0, false},
    {"name_length_64", fourcc("APPL"), fourcc("STHL"), false, 64, false},
    {"name_length_255", fourcc("APPL"), fourcc("STHL"), false, 255, false},
};

class MacBinaryRecognition : public ::testing::TestWithParam<MacBinaryCase> {};

TEST_P(MacBinaryRecognition, DecidesByTypeCreatorMarkAndNameLength)
{
    const MacBinaryCase &c = GetParam();
    MacFileInfo info;
    info.type = c.type;
    info.creator = c.creator;
    Bytes bytes = wrap_macbinary(compose_resource_fork(SAMPLE), info);
    if (c.mbin_mark) {
        // Writes the mBIN mark at byte 102 of the 128-byte header.
        patch_be32(bytes, 102, fourcc("mBIN"));
    }
    if (c.name_length >= 0) {
        bytes[MACBINARY_NAME_LENGTH_AT] = (uint8_t)c.name_length;
    }
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, bytes);
    EXPECT_EQ(file != nullptr, c.opens);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacBinaryRecognition, ::testing::ValuesIn(MACBINARY_CASES),
                         [](const ::testing::TestParamInfo<MacBinaryCase> &info) { return std::string(info.param.label); });

/* The first resource's length word is the first byte of the data area, 256
 * bytes into the fork. */
static uint32_t first_resource_offset(ResourceFile *file)
{
    // Entry offsets are absolute in the container file. A fork starting at base therefore puts
    // this offset at base + FORK_DATA_AREA + 4.
    return resource_find(file, fourcc("KDAT"), 129)->offset;
}

TEST(MacBinaryLayout, ForkFollowsTheRoundedDataForkAndSecondaryHeader)
{
    TempFolder folder;
    const Bytes fork = compose_resource_fork(SAMPLE);
    const struct {
        size_t data_fork;
        uint16_t secondary;
        uint32_t fork_base;
    } cases[] = {
        {0, 0, 128}, {1, 0, 256}, {128, 0, 256}, {129, 0, 384}, {0, 1, 256}, {1, 128, 384}, {200, 300, 128 + 384 + 256},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.data_fork);
        SCOPED_TRACE(c.secondary);
        MacFileInfo info;
        info.data_fork = Bytes(c.data_fork, 0xC3);
        Bytes bytes = wrap_macbinary(fork, info);
        patch_be16(bytes, MACBINARY_SECONDARY_LENGTH_AT, c.secondary);
        // Pads in the secondary header, rounded up to 128 bytes, right after the main header, as
        // the length just patched announces.
        bytes.insert(bytes.begin() + 128, (c.secondary + 127) / 128 * 128, 0x5A);
        ResourceFilePtr file = open_bytes(folder, bytes);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(first_resource_offset(file.get()), c.fork_base + FORK_DATA_AREA + 4);
        expect_sample_resources(file.get());
    }
}

TEST(MacBinaryLayout, UnrecognisedHeaderIsNotReadAsAnotherContainer)
{
    /* A valid fork right after the header is of no use when the header is
     * not taken as MacBinary: it then fails as AppleSingle and as raw. */
    TempFolder folder;
    MacFileInfo info;
    info.type = fourcc("TEXT");
    info.creator = fourcc("ttxt");
    // TEXT with ttxt is not recognised, so the whole open returns null.
    EXPECT_EQ(open_bytes(folder, wrap_macbinary(compose_resource_fork(SAMPLE), info)), nullptr);
}

TEST(AppleContainers, FirstResourceForkDescriptorWins)
{
    TempFolder folder;
    const Bytes first = compose_resource_fork({{fourcc("KDAT"), 1, Bytes{1}}});
    const Bytes second = compose_resource_fork({{fourcc("KDAT"), 2, Bytes{2}}});
    Bytes bytes;
    // Hand-built AppleSingle header: magic, version 2, filler to byte 24, then the entry count.
    // The 12-byte descriptors (ID, offset, length) start at 26, so the data begins at 26 + 36 =
    // 62.
    put_be32(bytes, 0x00051600);
    put_be32(bytes, 0x00020000);
    bytes.resize(24, 0);
    put_be16(bytes, 3);
    const uint32_t data_start = 26 + 3 * 12;
    // Entry 9 comes first, then two descriptors with ID 2, each pointing at a different fork. Only
    // the first ID 2 is used, so KDAT 1 is found and KDAT 2 is not.
    const uint32_t ids[] = {9, 2, 2};
    const uint32_t offsets[] = {data_start, data_start, data_start + (uint32_t)first.size()};
    for (int i = 0; i < 3; i++) {
        put_be32(bytes, ids[i]);
        put_be32(bytes, offsets[i]);
        put_be32(bytes, 0);
    }
    put_bytes(bytes, first);
    put_bytes(bytes, second);
    ResourceFilePtr file = open_bytes(folder, bytes);
    ASSERT_NE(file, nullptr);
    EXPECT_NE(resource_find(file.get(), fourcc("KDAT"), 1), nullptr);
    EXPECT_EQ(resource_find(file.get(), fourcc("KDAT"), 2), nullptr);
}

TEST(AppleContainers, MissingResourceForkEntryIsRejected)
{
    TempFolder folder;
    Bytes bytes = wrap_appledouble(compose_resource_fork(SAMPLE));
    // Byte 26 holds the first descriptor's ID, 2 here. Changing it to 9 leaves no resource fork
    // entry at all.
    ASSERT_EQ(byte_at_be32(bytes, 26), 2u);
    patch_be32(bytes, 26, 9);
    EXPECT_EQ(open_bytes(folder, bytes), nullptr);
}

TEST(AppleContainers, TruncatedDescriptorTableIsRejected)
{
    TempFolder folder;
    Bytes bytes = wrap_applesingle(compose_resource_fork(SAMPLE), MacFileInfo{});
    /* The real descriptors come first, but the table as announced runs
     * past the end of the file. */
    patch_be16(bytes, 24, 60000);
    EXPECT_EQ(open_bytes(folder, bytes), nullptr);
}

TEST(AppleContainers, FirstByteOtherThanZeroIsNotAnAppleContainer)
{
    TempFolder folder;
    Bytes bytes = wrap_applesingle(compose_resource_fork(SAMPLE), MacFileInfo{});
    bytes[0] = 1;
    EXPECT_EQ(open_bytes(folder, bytes), nullptr);
}

TEST(RawFork, PassesTheAppleTestWithZeroEntriesAndOpensAsRaw)
{
    const Bytes fork = compose_resource_fork(SAMPLE);
    // A raw fork starts with a zero byte and has zero at offset 24. It passes the first-byte test
    // as an Apple container with no entries, and then opens as raw with its base at 0.
    ASSERT_EQ(fork[0], 0);
    ASSERT_EQ(read_be16(fork.data() + 24), 0);
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, fork);
    expect_sample_resources(file.get());
    EXPECT_EQ(first_resource_offset(file.get()), FORK_DATA_AREA + 4);
}

TEST(FoundPath, RecordsTheFirstFileThatOpened)
{
    TempFolder folder;
    const std::string invalid = folder.write_text("not a fork", "hello, world");
    const std::string other_invalid = folder.write_text("also not", "0123456789");
    const std::string valid = folder.write("valid", compose_resource_fork(SAMPLE));
    const std::string missing = folder.path + "missing";

    char *found = nullptr;
    // A file that does not exist leaves found null. The first existing file that fails is
    // recorded, and a later failure does not overwrite it. The caller frees the string with
    // SDL_free.
    EXPECT_EQ(resource_file_open(missing.c_str(), &found), nullptr);
    EXPECT_EQ(found, nullptr);

    EXPECT_EQ(resource_file_open(invalid.c_str(), &found), nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), invalid);

    EXPECT_EQ(resource_file_open(other_invalid.c_str(), &found), nullptr);
    EXPECT_EQ(std::string(found), invalid);
    SDL_free(found);

    // found is reset so the valid file's path can be recorded.
    found = nullptr;
    ResourceFilePtr file(resource_file_open(valid.c_str(), &found));
    EXPECT_NE(file, nullptr);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::string(found), valid);
    SDL_free(found);
}

TEST(FoundPath, Utf8PathsOpen)
{
    TempFolder folder;
    // The name carries a non-ASCII character, encoded as UTF-8.
    const std::string path = folder.write("Stahlgard Keep\u2122", compose_resource_fork(SAMPLE));
    ResourceFilePtr file = open_resources(path);
    expect_sample_resources(file.get());
}
