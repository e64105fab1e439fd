/*
 * Exercises lookup and loading of KDAT game data across the main resource file and an optional
 * scenario file held in the global resources. The fixture writes composed resource forks into a
 * temporary folder and opens them into resources.main_file and resources.scenario_file; TearDown
 * closes both through resources_close_all. The tests check that a scenario entry shadows the main
 * one for the same id, and that loads are counted on the shared ResourceEntry and freed when the
 * count reaches zero. They also check that purge clears loads in both files, that an unreadable
 * scenario copy falls back to the main copy, and how packed data is unpacked.
 */
#include "resource_test_util.h"

#include "base/byte_order.h"
#include "resources/game_data.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

constexpr uint32_t KDAT = fourcc("KDAT");

/* A packed stream of literals only: a flag byte of eight set bits before
 * every eight bytes. */
static Bytes literal_stream(const Bytes &plain)
{
    Bytes out;
    for (size_t i = 0; i < plain.size(); i++) {
        if (i % 8 == 0) {
            out.push_back(0xFF);
        }
        out.push_back(plain[i]);
    }
    return out;
}

// Builds a packed record: the unpacked size as a big-endian 32-bit word, then the stream as given;
// size and stream need not agree, which the tests rely on.
static Bytes packed_game_data(uint32_t size, const Bytes &stream)
{
    Bytes out;
    put_be32(out, size);
    put_bytes(out, stream);
    return out;
}

class GameData : public ::testing::Test {
protected:
    TempFolder folder;

    void open_main(const std::vector<ForkResource> &list)
    {
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }
    void open_scenario(const Bytes &fork)
    {
        resources.scenario_file = resource_file_open(folder.write("scenario", fork).c_str(), nullptr);
        ASSERT_NE(resources.scenario_file, nullptr);
    }
    void TearDown() override { resources_close_all(); }

    static Bytes loaded_bytes(const ResourceEntry *entry) { return Bytes(entry->data, entry->data + entry->length); }
};

TEST_F(GameData, ScenarioOverridesTheMainFilePerId)
{
    // Id 137 exists in the main file only as a PICT, so only the scenario's KDAT 137 can serve it;
    // 138 is in neither file.
    open_main({{KDAT, 135, Bytes{'m', '1'}}, {KDAT, 136, Bytes{'m', '2'}}, {fourcc("PICT"), 137, Bytes{'p'}}});
    open_scenario(compose_resource_fork({{KDAT, 136, Bytes{'s', '2', '!'}}, {KDAT, 137, Bytes{'s', '3'}}}));

    EXPECT_EQ(game_data_find(135), resource_find(resources.main_file, KDAT, 135));
    EXPECT_EQ(game_data_find(136), resource_find(resources.scenario_file, KDAT, 136));
    EXPECT_EQ(game_data_find(136)->length, 3u);
    EXPECT_EQ(game_data_find(138), nullptr);

    const struct {
        uint16_t id;
        Bytes bytes;
    } cases[] = {{135, {'m', '1'}}, {136, {'s', '2', '!'}}, {137, {'s', '3'}}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const ResourceEntry *entry = game_data_load(c.id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(loaded_bytes(entry), c.bytes);
        // Releasing the only load frees the data and nulls the pointer, whichever file served it.
        game_data_release(c.id);
        EXPECT_EQ(entry->data, nullptr);
    }
    EXPECT_EQ(game_data_load(138), nullptr);
    // Loading 136 from the scenario never loaded the shadowed main-file copy.
    EXPECT_EQ(resource_find(resources.main_file, KDAT, 136)->data, nullptr);
}

TEST_F(GameData, WithoutScenarioTheMainFileServes)
{
    open_main({{KDAT, 146, Bytes{4, 5}}});
    ASSERT_NE(game_data_find(146), nullptr);
    const ResourceEntry *entry = game_data_load(146);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(loaded_bytes(entry), (Bytes{4, 5}));
    game_data_release(146);
}

TEST_F(GameData, LoadsAreCountedAndShared)
{
    open_main({{KDAT, 132, Bytes(768, 0x3C)}});
    const ResourceEntry *first = game_data_load(132);
    const ResourceEntry *second = game_data_load(132);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first, second);
    const uint8_t *data = first->data;
    // Both loads count on the one entry; the data is freed only when the count returns to zero.
    EXPECT_EQ(first->load_count, 2);

    game_data_release(132);
    EXPECT_EQ(first->data, data);
    EXPECT_EQ(first->load_count, 1);
    EXPECT_EQ(loaded_bytes(first), Bytes(768, 0x3C));

    game_data_release(132);
    EXPECT_EQ(first->data, nullptr);
    EXPECT_EQ(first->load_count, 0);

    // A release past zero leaves the count at zero rather than going negative.
    game_data_release(132);
    EXPECT_EQ(first->data, nullptr);
    EXPECT_EQ(first->load_count, 0);
}

TEST_F(GameData, PurgeDropsEveryLoadInBothFiles)
{
    open_main({{KDAT, 200, Bytes{1}}});
    open_scenario(compose_resource_fork({{KDAT, 200, Bytes{2}}}));
    ResourceEntry *main_entry = resource_find(resources.main_file, KDAT, 200);
    // Loads the shadowed main-file copy directly with a count of 1; game_data_load would never
    // reach it while the scenario has id 200.
    main_entry->data = resource_entry_read(resources.main_file, main_entry);
    main_entry->load_count = 1;
    const ResourceEntry *entry = game_data_load(200);
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(game_data_load(200), nullptr);
    EXPECT_EQ(entry->load_count, 2);

    // Purge ignores the counts: both files' entries lose their data and drop to zero.
    game_data_purge(200);
    EXPECT_EQ(entry->data, nullptr);
    EXPECT_EQ(entry->load_count, 0);
    EXPECT_EQ(main_entry->data, nullptr);
    EXPECT_EQ(main_entry->load_count, 0);

    // A release after a purge stays at zero, and purging an id in neither file must not fail.
    game_data_release(200);
    EXPECT_EQ(entry->data, nullptr);
    EXPECT_EQ(entry->load_count, 0);
    game_data_purge(201);
}

TEST_F(GameData, UnreadableScenarioCopyFallsBackToTheMainFile)
{
    open_main({{KDAT, 129, Bytes{'m'}}});
    Bytes fork = compose_resource_fork({{KDAT, 129, Bytes{'s'}}});
    // Writes 0x7FFFFFFF at FORK_DATA_AREA in the scenario fork so reading its copy of 129 fails,
    // while its map still lists the id.
    patch_be32(fork, FORK_DATA_AREA, 0x7FFFFFFF);
    open_scenario(fork);
    const ResourceEntry *entry = game_data_load(129);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, resource_find(resources.main_file, KDAT, 129));
    EXPECT_EQ(loaded_bytes(entry), Bytes{'m'});
    // The failed read leaves no data on the scenario entry.
    EXPECT_EQ(resource_find(resources.scenario_file, KDAT, 129)->data, nullptr);
    game_data_purge(129);
}

TEST_F(GameData, UnpackedDecodesTheStreamAfterTheSizeWord)
{
    Bytes plain;
    for (int i = 0; i < 21; i++) {
        // Values 1, 8, 15 and on up to 141, all distinct, so a misplaced byte shows.
        plain.push_back((uint8_t)(i * 7 + 1));
    }
    open_main({
        {KDAT, 129, packed_game_data(21, literal_stream(plain))},
        {KDAT, 133, packed_game_data(10, Bytes{})},
        {KDAT, 134, Bytes{0, 0, 1}},
        {KDAT, 139, packed_game_data(0, Bytes{0xFF, 1, 2})},
        {KDAT, 141, packed_game_data(8, literal_stream(Bytes{9, 9, 9}))},
    });

    uint32_t size = 0;
    uint8_t *unpacked = game_data_load_unpacked(129, &size);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(size, 21u);
    EXPECT_EQ(Bytes(unpacked, unpacked + size), plain);
    SDL_free(unpacked);
    // The unpacked buffer belongs to the caller and is freed with SDL_free; the entry's own load
    // is already released.
    EXPECT_EQ(game_data_find(129)->data, nullptr);

    unpacked = game_data_load_unpacked(133, &size);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(size, 10u);
    // An empty stream still yields size bytes, all of them zero.
    EXPECT_EQ(Bytes(unpacked, unpacked + size), Bytes(10, 0));
    SDL_free(unpacked);

    // Three bytes cannot hold the 4-byte size word: the call returns null, leaves *size as it was
    // and releases the entry.
    size = 99;
    EXPECT_EQ(game_data_load_unpacked(134, &size), nullptr);
    EXPECT_EQ(size, 99u);
    EXPECT_EQ(game_data_find(134)->data, nullptr);
    EXPECT_EQ(game_data_load_unpacked(135, &size), nullptr);

    // A size of zero still gives a non-null buffer, even though the stream has bytes left.
    unpacked = game_data_load_unpacked(139, &size);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(size, 0u);
    SDL_free(unpacked);

    /* A stream that ends early leaves the rest of the buffer unwritten. */
    unpacked = game_data_load_unpacked(141, nullptr);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_EQ(Bytes(unpacked, unpacked + 8), (Bytes{9, 9, 9, 0, 0, 0, 0, 0}));
    SDL_free(unpacked);
}

TEST_F(GameData, UnpackedKeepsOtherLoadsOfTheSameId)
{
    open_main({{KDAT, 148, packed_game_data(3, literal_stream(Bytes{1, 2, 3}))}});
    const ResourceEntry *held = game_data_load(148);
    ASSERT_NE(held, nullptr);
    uint8_t *unpacked = game_data_load_unpacked(148, nullptr);
    ASSERT_NE(unpacked, nullptr);
    SDL_free(unpacked);
    EXPECT_NE(held->data, nullptr);
    // Unpacking took and dropped its own load, leaving the earlier one with its data and a count
    // of 1.
    EXPECT_EQ(held->load_count, 1);
    game_data_release(148);
}

TEST_F(GameData, UnpackedRefusesAShortFallbackCopy)
{
    /* The scenario's copy is long enough but unreadable; the main file's
     * copy that is loaded instead has no room for the size word. */
    open_main({{KDAT, 149, Bytes{0, 0}}});
    Bytes fork = compose_resource_fork({{KDAT, 149, packed_game_data(4, Bytes{})}});
    patch_be32(fork, FORK_DATA_AREA, 0x7FFFFFFF);
    open_scenario(fork);
    EXPECT_EQ(game_data_load_unpacked(149, nullptr), nullptr);
    game_data_purge(149);
}

TEST_F(GameData, LoadAtLeastRefusesAShortFallbackCopy)
{
    /* A palette whose scenario copy is unreadable must not be served from
     * a main-file copy too short to hold 768 bytes. */
    open_main({{KDAT, 132, Bytes(10, 1)}, {KDAT, 134, Bytes(768, 2)}});
    Bytes fork = compose_resource_fork({{KDAT, 132, Bytes(768, 3)}});
    patch_be32(fork, FORK_DATA_AREA, 0x7FFFFFFF);
    open_scenario(fork);
    // The scenario copy of 132 is 768 bytes but unreadable; the main copy that would replace it
    // holds only 10.
    EXPECT_EQ(game_data_load_at_least(132, 768), nullptr);
    EXPECT_EQ(resource_find(resources.main_file, KDAT, 132)->data, nullptr) << "nothing stays held";
    EXPECT_EQ(game_data_load_at_least(134, 769), nullptr);
    const ResourceEntry *entry = game_data_load_at_least(134, 768);
    ASSERT_NE(entry, nullptr);
    // A count of 1 shows the refused 769-byte request left no load behind.
    EXPECT_EQ(entry->load_count, 1);
    game_data_release(134);
}
