/* Every level of the free data set that the build generates beside the
 * game, loaded through the game's own readers. */
#include "level_fixture.h"

#include "assets/game_tables.h"

#include <filesystem>

namespace {

// The built program's folder; the data set's main file and its Levels folder sit beside the
// program.
const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();

// Lists every entry of the Levels folder, or none if the folder is absent. Sorting gives a fixed
// order, because directory_iterator's order is unspecified.
std::vector<std::string> scenario_paths()
{
    std::vector<std::string> paths;
    const std::filesystem::path levels = BUILD_FOLDER / "Levels";
    if (std::filesystem::is_directory(levels)) {
        for (const auto &entry : std::filesystem::directory_iterator(levels)) {
            paths.push_back(entry.path().string());
        }
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

// SetUp opens the built main file and stops the test if the data set has not been built; each test
// then changes scenario itself.
class DatasetLevelsTest : public LevelFixture {
protected:
    void SetUp() override
    {
        const std::string main = (BUILD_FOLDER / "StahlKeep.bin").string();
        ASSERT_TRUE(std::filesystem::exists(main)) << "build the data set first (the build's default target)";
        resources.main_file = resource_file_open(main.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }

    /* What the loaded level must hold for the renderer and the world to use
     * it: every texture and shape it refers to, doors the tree names. */
    void check_loaded_level(const std::string &where)
    {
        // Actor slot 0 must be the player; the loops below start the other actors at slot 1.
        EXPECT_EQ(world.actors[0].kind, PLAYER_KIND) << where << ": a player start";
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                // Each cell of the 64 x 64 row grid is either NO_WALL or an index below 64 into
                // wall_textures. The ASSERT stops the check before an out-of-range index is used.
                const uint8_t row_texture = level_view.wall_rows[y][x];
                if (row_texture != NO_WALL) {
                    ASSERT_LT(row_texture, 64) << where;
                    EXPECT_NE(level_view.wall_textures[row_texture], nullptr) << where << " " << x << "," << y;
                }
            }
        }
        // Textures 59 to 63 are checked on every level, whether or not it has doors.
        for (int t = 59; t <= 63; t++) {
            EXPECT_NE(level_view.wall_textures[t], nullptr) << where << " door texture " << t;
        }
        // Only the shapes the map marks as needed, from 1 to 174, must be loaded.
        for (int s = 1; s <= 174; s++) {
            if (level_map.needed[s]) {
                EXPECT_NE(level_view.shapes[s].bytes, nullptr) << where << " shape " << s;
            }
        }
        for (int i = 0; i < world.static_count; i++) {
            EXPECT_NE(level_view.shapes[world.statics[i].type].bytes, nullptr) << where << " static " << i;
        }
        // The map holds each actor's index at its tile: actor 3 at tile (10, 20) must appear at
        // map[20 * 64 + 10].
        for (int i = 1; i < world.actor_count; i++) {
            const Actor &actor = world.actors[i];
            EXPECT_NE(level_view.shapes[actor.shape].bytes, nullptr) << where << " actor " << i;
            EXPECT_EQ(level_map.map[actor.tile_y * 64 + actor.tile_x], i) << where;
        }
        // Each pushwall tile counts as one secret, so the number of pushwall tiles must equal
        // secrets_total.
        int pushwalls = 0;
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                pushwalls += (tile_at(x, y) & TILE_PUSHWALL) != 0;
            }
        }
        EXPECT_EQ(pushwalls, game_state.secrets_total) << where;
        ASSERT_GT(level_view.bsp_count, 0) << where;
        for (int i = 0; i < level_view.bsp_count; i++) {
            const BspRecord &record = level_view.bsp[i];
            // A segment record whose row is at or past DOOR_ROW_BASE names a door by the offset: a
            // row of DOOR_ROW_BASE + 2 needs at least three doors.
            if ((record.flags & REC_SEGMENT) && record.row >= DOOR_ROW_BASE) {
                EXPECT_LT(record.row - DOOR_ROW_BASE, world.door_count) << where << " record " << i;
            }
        }
    }
};

TEST_F(DatasetLevelsTest, EveryLevelOfEveryScenarioLoads)
{
    const std::vector<std::string> paths = scenario_paths();
    ASSERT_GE(paths.size(), 2u);
    int levels_loaded = 0;
    for (const std::string &path : paths) {
        game_tables_change_scenario(path.c_str());
        load_game_tables();
        ASSERT_NE(game_tables.level_table, nullptr) << path;
        const uint16_t count = game_tables.level_table->level_count;
        EXPECT_GT(count, 0) << path;
        for (uint16_t n = 0; n < count; n++) {
            const std::string where = path + " level " + std::to_string(n);
            // World and game state are cleared before each level so that totals such as
            // secrets_total do not carry over from the level before.
            world = {};
            game_state = {};
            ASSERT_TRUE(load_level_map(n)) << where;
            check_loaded_level(where);
            ASSERT_NE(level_entry(n), nullptr);
            levels_loaded++;
        }
        // Map and graphics are released once per scenario, before the next scenario's tables
        // replace these ones.
        release_level_map();
        free_level_graphics();
    }
    EXPECT_GE(levels_loaded, 10);
}

TEST_F(DatasetLevelsTest, MainEpisodeUsesEveryKindOfObject)
{
    const std::vector<std::string> paths = scenario_paths();
    const auto keep = std::find_if(paths.begin(), paths.end(),
                                   [](const std::string &p) { return p.find("Stahlgard Keep") != std::string::npos; });
    ASSERT_NE(keep, paths.end());
    game_tables_change_scenario(keep->c_str());
    load_game_tables();
    // The flags gather over every level, so each kind need appear only once in the episode. Door
    // kinds are the low three bits, which gives eight.
    bool kinds[ACTOR_KIND_COUNT] = {}, door_kinds[8] = {}, ambush = false;
    int treasures = 0, secrets = 0, exits = 0, secret_exits = 0;
    for (uint16_t n = 0; n < game_tables.level_table->level_count; n++) {
        world = {};
        game_state = {};
        ASSERT_TRUE(load_level_map(n));
        for (int i = 1; i < world.actor_count; i++) {
            kinds[world.actors[i].kind] = true;
            ambush |= (world.actors[i].flags & ACTOR_AMBUSH) != 0;
        }
        for (int i = 0; i < world.door_count; i++) {
            door_kinds[world.doors[i].kind & 7] = true;
        }
        for (int y = 0; y < 64; y++) {
            for (int x = 0; x < 64; x++) {
                exits += (tile_at(x, y) & TILE_EXIT) != 0;
                secret_exits += (tile_at(x, y) & TILE_SECRET_EXIT) != 0;
            }
        }
        treasures += game_state.treasures_total;
        secrets += game_state.secrets_total;
    }
    // The player kind is skipped, because the actor loop starts at slot 1, past the player.
    for (int k = 0; k < ACTOR_KIND_COUNT; k++) {
        if (k != PLAYER_KIND) {
            EXPECT_TRUE(kinds[k]) << "actor kind " << k;
        }
    }
    for (int k = 0; k < 8; k++) {
        EXPECT_TRUE(door_kinds[k]) << "door kind " << k;
    }
    EXPECT_TRUE(ambush);
    EXPECT_GT(treasures, 0);
    EXPECT_GE(secrets, 4);
    EXPECT_GT(exits, 0);
    EXPECT_GT(secret_exits, 0);
}

} // namespace
