/*
 * Tests how the scenario's KDAT tables are loaded. LevelFixture's open_scenario sets up a scenario
 * with the given levels, wall-texture count and extra resources, and each test then reads
 * game_tables and level_entry. The tests check several things: word lists and the level table come
 * out in host order; short level tables are refused and their resource released; wall-texture
 * flags fill a fixed 256-slot array; a second load reuses the converted tables; and changing
 * scenario releases everything, including copies served from the main file. Within one test,
 * reset_level_state clears the state between cases.
 */
#include "level_fixture.h"

#include "assets/game_tables.h"
#include <SDL3/SDL.h>

namespace {

// Resource type of every table here: id 146 holds the level table, 135 the sound list, 137 the
// wall-texture list and 147 the song list.
const uint32_t KDAT = fourcc("KDAT");

class GameTablesTest : public LevelFixture {
protected:
    std::string write_fork(const std::string &name, const std::vector<ForkResource> &list)
    {
        return folder.write(name, compose_resource_fork(list));
    }
};

TEST_F(GameTablesTest, TablesAreConvertedToHostOrder)
{
    std::vector<uint16_t> songs{7, 8, 300, 301};
    // 0x1234 has two different bytes, so it only reads back if the list was converted. 0xFFFF is
    // kept as the sound list's end mark and is counted among the four.
    std::vector<uint16_t> sounds{128, 129, 0x1234, 0xFFFF};
    open_scenario({Bytes(4168, 0), Bytes(4168, 0)}, 65,
                  {{KDAT, 147, encode_word_list(songs)}, {KDAT, 135, encode_word_list(sounds)}});
    const LevelTable *table = game_tables.level_table;
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->level_count, 2);
    EXPECT_EQ(table->first_map_id, TEST_FIRST_MAP_ID);
    const LevelEntry *second = level_entry(1);
    ASSERT_NE(second, nullptr);
    // The two levels chain: level 0 leads to level 1, the last leads to LEVEL_NONE, and an index
    // past the count gives null.
    EXPECT_EQ(second->next_level, LEVEL_NONE);
    EXPECT_EQ(second->par, 90);
    EXPECT_EQ(second->floor_digit_b, 1);
    EXPECT_EQ(level_entry(0)->next_level, 1);
    EXPECT_EQ(level_entry(2), nullptr);
    ASSERT_EQ(game_tables.song_count, 4u);
    EXPECT_EQ(std::vector<uint16_t>(game_tables.song_list, game_tables.song_list + 4), songs);
    ASSERT_EQ(game_tables.sound_count, 4u);
    EXPECT_EQ(game_tables.sound_list[2], 0x1234);
    EXPECT_EQ(game_tables.sound_list[3], SOUND_LIST_END);
    EXPECT_EQ(game_tables.wall_texture_count, 65u);
    EXPECT_EQ(game_tables.wall_texture_list[2], 0x8000 | (TEST_TEXTURE_BASE_ID + 1));
}

TEST_F(GameTablesTest, ShortLevelTablesAreAbsent)
{
    const struct {
        const char *name;
        Bytes table;
    } cases[] = {
        {"three bytes", Bytes{0, 1, 7}},
        {"count beyond the entries", [] {
             // Two entries are encoded and the last byte is dropped, so the table's count promises
             // more than its bytes hold.
             Bytes b = encode_level_table(500, {{1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}});
             b.pop_back();
             return b;
         }()},
    };
    for (const auto &c : cases) {
        open_scenario({}, 65, {{KDAT, 146, c.table}});
        EXPECT_EQ(game_tables.level_table, nullptr) << c.name;
        EXPECT_EQ(game_data_find(146)->data, nullptr) << c.name << ": released at once";
        reset_level_state();
    }
    // A header alone is accepted while three bytes are refused, so a table shorter than its header
    // is the cut-off.
    open_scenario({}, 65, {{KDAT, 146, encode_level_table(500, {})}});
    ASSERT_NE(game_tables.level_table, nullptr) << "a header alone is a table of no levels";
    EXPECT_EQ(game_tables.level_table->first_map_id, 500);
}

TEST_F(GameTablesTest, WallTextureFlagsCopyTheFirst256Entries)
{
    const struct {
        size_t entries;
    } cases[] = {{65}, {300}, {3}};
    for (const auto &c : cases) {
        std::vector<uint16_t> list;
        for (size_t i = 0; i < c.entries; i++) {
            // Entry i holds 0x4000 | i so each slot can be told apart. With 3 entries, slot 2 must
            // be 0x4002 and slot 3 zero. With 300 entries only 256 are copied, while the count
            // still reports 300.
            list.push_back((uint16_t)(0x4000 | i));
        }
        // Filling the array with 0xAB first shows whether the slots past a short list are cleared
        // rather than left as they were.
        SDL_memset(level_view.wall_texture_flags, 0xAB, sizeof level_view.wall_texture_flags);
        open_scenario({}, 65, {{KDAT, 137, encode_word_list(list)}});
        EXPECT_EQ(game_tables.wall_texture_count, c.entries);
        for (size_t i = 0; i < 256; i++) {
            EXPECT_EQ(level_view.wall_texture_flags[i], i < c.entries ? 0x4000 | i : 0) << c.entries << " " << i;
        }
        reset_level_state();
    }
}

TEST_F(GameTablesTest, LoadingAgainKeepsTheConvertedTables)
{
    // A load count of 1 after the extra load shows the second call neither reads the resources
    // again nor converts the words a second time; a second conversion would swap them back.
    open_scenario({Bytes(4168, 0)});
    load_game_tables();
    EXPECT_EQ(game_tables.level_table->first_map_id, TEST_FIRST_MAP_ID);
    EXPECT_EQ(game_tables.wall_texture_list[1], TEST_TEXTURE_BASE_ID);
    EXPECT_EQ(game_data_find(146)->load_count, 1);
    EXPECT_EQ(game_data_find(137)->load_count, 1);
}

TEST_F(GameTablesTest, ScenarioOpenReleasesTheTablesItReplaces)
{
    const std::string main_path = write_fork("main", {{KDAT, 147, encode_word_list({1, 2, 3})}});
    std::vector<ForkResource> first = level_test_resources(3);
    std::vector<ForkResource> second = level_test_resources(5);
    first.push_back({KDAT, 135, encode_word_list({130, 0xFFFF})});
    const std::string first_path = write_fork("first", first);
    const std::string second_path = write_fork("second", second);

    resources.main_file = resource_file_open(main_path.c_str(), nullptr);
    game_tables_change_scenario(first_path.c_str());
    load_game_tables();
    EXPECT_EQ(game_tables.level_table->level_count, 3);
    EXPECT_EQ(game_tables.sound_count, 2u);
    // The first scenario has no song list, so it comes from the main file, as its entry's load
    // count shows.
    ResourceEntry *main_songs = resource_find(resources.main_file, KDAT, 147);
    EXPECT_EQ(main_songs->load_count, 1) << "served from the main file";

    // Changing scenario drops the converted tables and releases the main file's song copy too, so
    // the next load converts fresh bytes.
    game_tables_change_scenario(second_path.c_str());
    EXPECT_EQ(game_tables.level_table, nullptr);
    EXPECT_EQ(game_tables.song_list, nullptr);
    EXPECT_EQ(main_songs->data, nullptr) << "the main file's copy was released too";
    load_game_tables();
    EXPECT_EQ(game_tables.level_table->level_count, 5);
    // The second scenario has no sound list, so the sound list is null with a count of 0 rather
    // than keeping the first scenario's list.
    EXPECT_EQ(game_tables.sound_list, nullptr);
    EXPECT_EQ(game_tables.sound_count, 0u);
    ASSERT_EQ(game_tables.song_count, 3u);
    EXPECT_EQ(game_tables.song_list[2], 3) << "converted once more after the reload";
}

TEST_F(GameTablesTest, MissingTablesLeaveEverythingEmpty)
{
    // A main file whose only resource is KDAT 1, with no scenario: every table stays null, and
    // level_entry returns null without a level table.
    const std::string path = write_fork("empty", {{KDAT, 1, Bytes{1}}});
    resources.main_file = resource_file_open(path.c_str(), nullptr);
    load_game_tables();
    EXPECT_EQ(game_tables.level_table, nullptr);
    EXPECT_EQ(game_tables.sound_list, nullptr);
    EXPECT_EQ(game_tables.song_list, nullptr);
    EXPECT_EQ(game_tables.wall_texture_list, nullptr);
    EXPECT_EQ(level_entry(0), nullptr);
    release_game_tables();
}

} // namespace
