/*
 * Each test builds a resource fork in memory with compose_resource_fork, writes it into a
 * TempFolder and opens it through open_bytes, whose empty pointer means resource_file_open
 * rejected the file. The index it builds is checked for order and layout: types sorted by unsigned
 * code, entries sorted by unsigned id within each type, and everything in one allocation. A table
 * of damages, each applied to a fresh copy of the same three-resource fork, records which
 * corruptions reject the whole file and which still open. The remaining tests cover reading:
 * lengths beyond the file, empty resources, closing with loaded data, and reference lists stored
 * inside the type list.
 */
#include "resource_test_util.h"

#include "base/byte_order.h"

#include <SDL3/SDL.h>
#include <functional>
#include <gtest/gtest.h>

/* Fork header fields, relative to the fork. */
constexpr size_t DATA_LENGTH_AT = 8;
// The map offset is the field at 4, which the damage table patches by that number directly.
constexpr size_t MAP_LENGTH_AT = 12;

// Compared as signed 16-bit values, 0x8000 and 0xFFFF would sort before 0; the expected order puts
// them after 0x7FFF.
TEST(ResourceMap, IdsSortAsUnsignedNumbersWithinEachType)
{
    const Bytes fork = compose_resource_fork({
        {fourcc("KDAT"), 0x8000, Bytes{3}},
        {fourcc("KDAT"), 128, Bytes{1}},
        {fourcc("KDAT"), 0xFFFF, Bytes{4}},
        {fourcc("KDAT"), 0x7FFF, Bytes{2}},
        {fourcc("KDAT"), 0, Bytes{0}},
    });
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, fork);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->type_count, 1);
    const ResourceType &type = file->types[0];
    ASSERT_EQ(type.count, 5);
    const uint16_t expected[] = {0, 128, 0x7FFF, 0x8000, 0xFFFF};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(type.entries[i].id, expected[i]);
        // resource_find must return a pointer into the sorted entries themselves, not a copy, so
        // its address is compared with the array slot.
        const ResourceEntry *found = resource_find(file.get(), fourcc("KDAT"), expected[i]);
        ASSERT_EQ(found, &type.entries[i]);
    }
    uint32_t length = 0;
    // The copy is allocated with SDL and must be released with SDL_free; id 0x8000 was given the
    // single byte 3.
    uint8_t *bytes = resource_read_copy(file.get(), fourcc("KDAT"), 0x8000, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(length, 1u);
    EXPECT_EQ(bytes[0], 3);
    SDL_free(bytes);
    EXPECT_EQ(resource_find(file.get(), fourcc("KDAT"), 129), nullptr);
}

TEST(ResourceMap, TypesSortAsUnsignedCodes)
{
    const uint32_t codes[] = {0xA9000000, fourcc("snd "), 0x00000001, fourcc("KDAT"), 0xFFFFFFFF, fourcc("PICT")};
    std::vector<ForkResource> list;
    for (uint32_t code : codes) {
        // Each payload is the code's top byte, so every entry's length must come out as 1.
        list.push_back({code, 5, Bytes{(uint8_t)(code >> 24)}});
    }
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, compose_resource_fork(list));
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->type_count, 6);
    for (int i = 1; i < 6; i++) {
        EXPECT_LT(file->types[i - 1].code, file->types[i].code);
    }
    for (uint32_t code : codes) {
        const ResourceEntry *entry = resource_find(file.get(), code, 5);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->length, 1u);
    }
    // 0x80000000 lies between stored codes and 0 lies below all of them, so neither lookup can
    // succeed by landing near a neighbour.
    EXPECT_EQ(resource_find(file.get(), 0x80000000, 5), nullptr);
    EXPECT_EQ(resource_find(file.get(), 0, 5), nullptr);
}

TEST(ResourceMap, EntriesOfAllTypesLieInOneBlockAfterTheTypes)
{
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, compose_resource_fork({
        {fourcc("snd "), 2, Bytes{}},
        {fourcc("KDAT"), 9, Bytes{}},
        {fourcc("snd "), 1, Bytes{}},
    }));
    ASSERT_NE(file, nullptr);
    // The type array starts right after the ResourceFile header in the same block, and the entries
    // follow the two types; KDAT sorts before "snd " because 'K' is below 's', so types[0] holds
    // KDAT's single entry and types[1].entries begins one entry later.
    EXPECT_EQ((void *)file->types, (void *)(file.get() + 1));
    const ResourceEntry *entries = (const ResourceEntry *)(file->types + 2);
    EXPECT_EQ(file->types[0].entries, entries);
    EXPECT_EQ(file->types[1].entries, entries + 1);
    EXPECT_EQ(file->types[1].entries[0].id, 1);
    EXPECT_EQ(file->types[1].entries[1].id, 2);
}

// KDAT 128, KDAT 129 and PICT 1 are references 0, 1 and 2 for set_data_offset; every payload sits
// behind a four-byte length word in the data area.
static const std::vector<ForkResource> THREE = {
    {fourcc("KDAT"), 128, Bytes{1, 2, 3, 4}},
    {fourcc("KDAT"), 129, Bytes{5, 6}},
    {fourcc("PICT"), 1, Bytes{7, 8, 9}},
};

// label names the generated test, apply corrupts the fork in place, and opens says whether
// resource_file_open must still accept it.
struct Damage {
    const char *label;
    std::function<void(Bytes &)> apply;
    bool opens;
};

static size_t map_at(const Bytes &fork) { return fork_map_offset(fork); }
static uint32_t data_length(const Bytes &fork) { return byte_at_be32(fork, DATA_LENGTH_AT); }

// A reference item holds id (2 bytes), name offset (2) and attributes (1), then a 24-bit
// big-endian data offset at byte 5; the top byte of offset is dropped.
static void set_data_offset(Bytes &fork, size_t reference, uint32_t offset)
{
    const size_t at = fork_reference_item(fork, reference) + 5;
    fork[at] = (uint8_t)(offset >> 16);
    fork[at + 1] = (uint8_t)(offset >> 8);
    fork[at + 2] = (uint8_t)offset;
}

// The length word may end exactly at the data area's end (data length minus 4) but not one byte
// later. A declared data length larger than the file still opens, while the same length with a
// length word beyond the real file fails, so each word is checked against both the data area and
// the file size. 0xFFFFFFF0 as a map length cannot be added to the map offset in 32 bits without
// wrapping. A map of 25 bytes is shorter than its 28-byte header. The type count is stored as one
// less than the count, so 40 asks for 41 types and 0xFFFF for none.
static const Damage DAMAGES[] = {
    {"untouched", [](Bytes &) {}, true},
    {"length_word_ends_data_area", [](Bytes &f) { set_data_offset(f, 2, data_length(f) - 4); }, true},
    {"length_word_past_data_area", [](Bytes &f) { set_data_offset(f, 2, data_length(f) - 3); }, false},
    {"first_reference_past_data_area", [](Bytes &f) { set_data_offset(f, 0, 0xFFFFFF); }, false},
    {"length_word_past_end_of_file",
     [](Bytes &f) {
         /* The data area claims to run on; the last resource's length
          * word lies beyond the end of the file. */
         patch_be32(f, DATA_LENGTH_AT, 0x00FFFFFF);
         set_data_offset(f, 2, (uint32_t)f.size());
     },
     false},
    {"data_area_longer_than_file", [](Bytes &f) { patch_be32(f, DATA_LENGTH_AT, 0x00FFFFFF); }, true},
    {"truncated_header", [](Bytes &f) { f.resize(15); }, false},
    {"truncated_map", [](Bytes &f) { f.pop_back(); }, false},
    {"map_length_past_end", [](Bytes &f) { patch_be32(f, MAP_LENGTH_AT, byte_at_be32(f, MAP_LENGTH_AT) + 1); }, false},
    {"map_length_huge", [](Bytes &f) { patch_be32(f, MAP_LENGTH_AT, 0xFFFFFFF0); }, false},
    {"map_offset_past_end", [](Bytes &f) { patch_be32(f, 4, 0xFFFFFFFF); }, false},
    {"map_shorter_than_its_header", [](Bytes &f) { patch_be32(f, MAP_LENGTH_AT, 25); }, false},
    {"type_list_outside_map", [](Bytes &f) { patch_be16(f, map_at(f) + 24, 0xFFF0); }, false},
    {"type_count_past_map", [](Bytes &f) { patch_be16(f, map_at(f) + MAP_TYPE_LIST, 40); }, false},
    {"no_types", [](Bytes &f) { patch_be16(f, map_at(f) + MAP_TYPE_LIST, 0xFFFF); }, false},
    {"reference_count_past_map", [](Bytes &f) { patch_be16(f, map_at(f) + MAP_TYPE_LIST + 2 + 4, 3); }, false},
    {"reference_list_past_map", [](Bytes &f) { patch_be16(f, map_at(f) + MAP_TYPE_LIST + 2 + 6, 0x7FFF); }, false},
};

class DamagedFork : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedFork, IsRejectedWhole)
{
    Bytes fork = compose_resource_fork(THREE);
    GetParam().apply(fork);
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, fork);
    EXPECT_EQ(file != nullptr, GetParam().opens);
}

// The name generator turns each label into the test name, so labels have to stay unique and made
// only of letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Cases, DamagedFork, ::testing::ValuesIn(DAMAGES),
                         [](const ::testing::TestParamInfo<Damage> &info) { return std::string(info.param.label); });

TEST(ResourceMap, SharedReferenceListsAreIndexedWhileTheyFitTheMap)
{
    /* Two types pointing at one reference list: allowed, since the map
     * still holds more items than the index needs. */
    Bytes fork = compose_resource_fork({
        {fourcc("KDAT"), 1, Bytes{1}},
        {fourcc("KDAT"), 2, Bytes{2}},
        {fourcc("PICT"), 3, Bytes{3}},
    });
    // Type items are 8 bytes each (code 4, count minus one 2, reference list offset 2) and start
    // after the 2-byte count.
    const size_t types = map_at(fork) + MAP_TYPE_LIST + 2;
    // The second type, PICT, now claims two references and takes the first type's list offset, so
    // its lookups find the KDAT references with ids 1 and 2.
    patch_be16(fork, types + 8 + 4, 1);
    patch_be16(fork, types + 8 + 6, read_be16(fork.data() + types + 6));
    TempFolder folder;
    ResourceFilePtr shared = open_bytes(folder, fork);
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(resource_find(shared.get(), fourcc("PICT"), 1), nullptr);
    EXPECT_NE(resource_find(shared.get(), fourcc("PICT"), 2), nullptr);

    /* Every one of many types pointing at one long list would ask for an
     * index far larger than the file. */
    std::vector<ForkResource> many;
    for (uint16_t id = 0; id < 2000; id++) {
        many.push_back({fourcc("KDAT"), id, Bytes{}});
    }
    // Codes 1 to 199 add one single-reference type each; below they are rewritten to claim 2000
    // references at the first type's list, which would mean an index of 199 × 2000 entries.
    for (uint32_t t = 1; t < 200; t++) {
        many.push_back({t, 0, Bytes{}});
    }
    Bytes bomb = compose_resource_fork(many);
    const size_t bomb_types = map_at(bomb) + MAP_TYPE_LIST + 2;
    for (size_t t = 1; t < 200; t++) {
        patch_be16(bomb, bomb_types + 8 * t + 4, 1999);
        patch_be16(bomb, bomb_types + 8 * t + 6, read_be16(bomb.data() + bomb_types + 6));
    }
    // A separate name keeps this file apart from the one opened above in the same folder.
    EXPECT_EQ(open_bytes(folder, bomb, "bomb"), nullptr);
}

TEST(ResourceRead, LengthBeyondTheFileIsNotAllocated)
{
    Bytes fork = compose_resource_fork(THREE);
    /* KDAT 128 is the first resource: its length word opens the data area. */
    patch_be32(fork, FORK_DATA_AREA, 0xFFFFFFF0);
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, fork);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(resource_find(file.get(), fourcc("KDAT"), 128)->length, 0xFFFFFFF0u);
    uint32_t length = 77;
    EXPECT_EQ(resource_read_copy(file.get(), fourcc("KDAT"), 128, &length), nullptr);
    // A failed read leaves the caller's length untouched, and other resources of the same file
    // still read.
    EXPECT_EQ(length, 77u);
    uint8_t *other = resource_read_copy(file.get(), fourcc("PICT"), 1, &length);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(length, 3u);
    SDL_free(other);
}

TEST(ResourceRead, EmptyResourceGivesABufferOfLengthZero)
{
    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, compose_resource_fork({{fourcc("snd "), 4, Bytes{}}}));
    ASSERT_NE(file, nullptr);
    uint32_t length = 77;
    uint8_t *bytes = resource_read_copy(file.get(), fourcc("snd "), 4, &length);
    // An empty resource still gives a non-null buffer, so a null result always means failure.
    EXPECT_NE(bytes, nullptr);
    EXPECT_EQ(length, 0u);
    SDL_free(bytes);
}

TEST(ResourceRead, CloseFreesLoadedDataWhateverTheCount)
{
    TempFolder folder;
    // A raw pointer is used because the entry is changed by hand and the file is closed
    // explicitly.
    ResourceFile *file = resource_file_open(folder.write("fork", compose_resource_fork(THREE)).c_str(), nullptr);
    ASSERT_NE(file, nullptr);
    ResourceEntry *entry = resource_find(file, fourcc("KDAT"), 128);
    entry->data = resource_entry_read(file, entry);
    // A load count above 1 shows that closing frees the data regardless of outstanding loads.
    entry->load_count = 3;
    ASSERT_NE(entry->data, nullptr);
    EXPECT_EQ(Bytes(entry->data, entry->data + entry->length), (Bytes{1, 2, 3, 4}));
    resource_file_close(file);  /* the sanitizer build reports a leak otherwise */
    // Closing a null file must be accepted.
    resource_file_close(nullptr);
}

TEST(ResourceMap, ReferenceListsOverlappingTheTypeListAreReadAsStored)
{
    /* Type A's two references are the type list's own first 24 bytes, out
     * of id order; sorting them where they lie would rewrite the type count
     * and type A itself. Type B's one reference lies further on. */
    Bytes type_list;
    put_be16(type_list, 1);           /* two types; reference 0: id 1 */
    put_be32(type_list, 0);           /* A: code 0; reference 0: name, attributes, data offset high byte */
    put_be16(type_list, 1);           /* A: two references; reference 0: data offset 1 */
    put_be16(type_list, 0);           /* A: references at the type list */
    put_be32(type_list, 0x00010000);  /* B: code; reference 1: id 0 (its low half) */
    put_be16(type_list, 0);           /* B: one reference */
    put_be16(type_list, 0x0100);      /* B: references 256 bytes on; reference 1: data offset 0 */
    put_be16(type_list, 0);
    type_list.resize(0x100, 0);
    put_be16(type_list, 7);
    put_be16(type_list, 0xFFFF);
    put_be32(type_list, 0);
    put_be32(type_list, 0);

    const Bytes data = {0, 0, 0, 2, 'h', 'i'};
    // Map header: 24 bytes, then the type list offset 28 and a name list offset of 0.
    Bytes map(24, 0);
    put_be16(map, 28);
    put_be16(map, 0);
    put_bytes(map, type_list);
    Bytes fork;
    // Data area at 16, map at 16 + 6 = 22, then both lengths.
    put_be32(fork, 16);
    put_be32(fork, 16 + (uint32_t)data.size());
    put_be32(fork, (uint32_t)data.size());
    put_be32(fork, (uint32_t)map.size());
    put_bytes(fork, data);
    put_bytes(fork, map);

    TempFolder folder;
    ResourceFilePtr file = open_bytes(folder, fork);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->type_count, 2);
    EXPECT_EQ(file->types[0].code, 0u);
    ASSERT_EQ(file->types[0].count, 2);
    // Stored as ids 1 then 0, the entries come out sorted while the file's bytes stay untouched.
    EXPECT_EQ(file->types[0].entries[0].id, 0);
    EXPECT_EQ(file->types[0].entries[1].id, 1);
    // Entry offsets point at the payload in the file: data area 16, plus the reference's offset 1,
    // plus the 4-byte length word, giving 21.
    EXPECT_EQ(file->types[0].entries[1].offset, 16u + 1 + 4);
    uint32_t length = 0;
    // Id 0's data offset is 0, so its length word is 2 and its payload "hi".
    uint8_t *bytes = resource_read_copy(file.get(), 0, 0, &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(Bytes(bytes, bytes + length), (Bytes{'h', 'i'}));
    SDL_free(bytes);
    EXPECT_NE(resource_find(file.get(), 0x00010000, 7), nullptr);
}
