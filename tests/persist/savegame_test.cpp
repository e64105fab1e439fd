/*
 * Saves the running game with savegame_write, then brings it back with savegame_read,
 * load_level_map and savegame_restore, called in that order, and compares every block against a
 * snapshot taken before saving. The file is parsed here from its own offsets, so a moved field
 * shows up. Other tests damage saves block by block and check that each refused read leaves
 * game_state, the world, the level map, the wall rows and the current scenario exactly as they
 * were. Failed writes must leave an earlier save, links and stray temporary files alone. The
 * fixture builds a two-level scenario and starts level 0.
 */
#include "persist/savegame.h"

#include "assets/game_tables.h"
#include "dataset/levels/dataset.h"
#include "assets/level_map.h"
#include "base/strings.h"
#include "persist/savegame_paths.h"
#include "resources/file_replace.h"
#include "resources/game_data.h"
#include "resources/scenario.h"
#include "state/actor.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"
#include "support/fifo_watchdog.h"
#include "support/temp_folder.h"
#include "writer/byte_writer.h"
#include "writer/savegame_scenario.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

/* ---- Reading a saved game independently of the game's reader ----
 * Offsets are spelled out here from the file's description, not taken
 * from the records, so that a record that moved a field shows. */

uint16_t le16(const Bytes &b, size_t at) { return (uint16_t)(b.at(at) | b.at(at + 1) << 8); }
// Both readers go through Bytes::at, so an offset past the end throws and fails the test instead
// of reading stray memory.
uint32_t le32(const Bytes &b, size_t at) { return (uint32_t)le16(b, at) | (uint32_t)le16(b, at + 2) << 16; }

// These are block and record sizes in bytes. The tile block is 64 by 64 tiles of two bytes each,
// the wall rows are 133 rows of 64 bytes (row 128 is read at 1096), and each tree record is 6
// bytes.
constexpr size_t STATE_BYTES = 84, PUSHWALL_BYTES = 18, PROJECTILE_BYTES = 16, ACTOR_BYTES = 36, DOOR_BYTES = 16,
                 STATIC_BYTES = 8, MAP_BYTES = 4096, TILE_BYTES = 8192, AWAKE_BYTES = 64, ROWS_BYTES = 8512,
                 BSP_BYTES = 6;

/* Where each block of a file starts. */
struct FileBlocks {
    // Each field holds the byte offset where its block begins; a *_count_at field holds the offset
    // of a 2-byte count.
    size_t path_at, state_at, pushwall_at;
    size_t projectile_count_at, actor_count_at, door_count_at, static_count_at;
    size_t map_at, tiles_at, connection_count_at, awake_at, rows_at, face_at, bsp_at;
};

// After an 8-byte header comes the path; the header is the 4-byte signature plus the little-endian
// path length. Each counted block is a 2-byte count followed by that many records. For example, a
// 40-byte path puts the state at 48, the pushwall at 132 and the projectile count at 150. With 2
// projectiles, the actor count then sits at 150 + 2 + 32 = 184.
FileBlocks find_blocks(const Bytes &file)
{
    FileBlocks f = {};
    f.path_at = 8;
    f.state_at = f.path_at + le32(file, 4);
    f.pushwall_at = f.state_at + STATE_BYTES;
    f.projectile_count_at = f.pushwall_at + PUSHWALL_BYTES;
    f.actor_count_at = f.projectile_count_at + 2 + PROJECTILE_BYTES * le16(file, f.projectile_count_at);
    f.door_count_at = f.actor_count_at + 2 + ACTOR_BYTES * le16(file, f.actor_count_at);
    f.static_count_at = f.door_count_at + 2 + DOOR_BYTES * le16(file, f.door_count_at);
    f.map_at = f.static_count_at + 2 + STATIC_BYTES * le16(file, f.static_count_at);
    f.tiles_at = f.map_at + MAP_BYTES;
    f.connection_count_at = f.tiles_at + TILE_BYTES;
    // Each connection is two bytes, one area on each side, as 1092 and 1093 read them.
    f.awake_at = f.connection_count_at + 2 + 2 * le16(file, f.connection_count_at);
    f.rows_at = f.awake_at + AWAKE_BYTES;
    f.face_at = f.rows_at + ROWS_BYTES;
    // The face index takes 2 bytes. The tree runs from here to the end of the file and has no
    // count of its own.
    f.bsp_at = f.face_at + 2;
    return f;
}

/* Sets a count and makes its records agree: extra records repeat the
 * first, so only the count's bound can refuse the file. */
void resize_records(Bytes &file, size_t count_at, size_t record_size, uint16_t count)
{
    // Shrinking erases the trailing records. Growing inserts copies of the first record after the
    // old last one, which needs at least one record already present. Going from 2 to 5 inserts
    // three copies at records_at + 2 * record_size. The count is patched last.
    const uint16_t old = le16(file, count_at);
    const size_t records_at = count_at + 2;
    if (count < old) {
        file.erase(file.begin() + (ptrdiff_t)(records_at + count * record_size),
                   file.begin() + (ptrdiff_t)(records_at + old * record_size));
    } else if (count > old) {
        const Bytes first(file.begin() + (ptrdiff_t)records_at, file.begin() + (ptrdiff_t)(records_at + record_size));
        for (uint16_t i = old; i < count; i++) {
            file.insert(file.begin() + (ptrdiff_t)(records_at + old * record_size), first.begin(), first.end());
        }
    }
    patch_le16(file, count_at, count);
}

void set_stored_path(Bytes &file, const std::string &path)
{
    // The old path is cut out, the new one put in its place, and the length at byte 4 rewritten
    // little-endian one byte at a time. Every later offset moves by the difference, so find_blocks
    // must be run again on the result, as 1678 does.
    const uint32_t old = le32(file, 4);
    file.erase(file.begin() + 8, file.begin() + 8 + old);
    file.insert(file.begin() + 8, path.begin(), path.end());
    const uint32_t n = (uint32_t)path.size();
    for (int i = 0; i < 4; i++) {
        file[4 + i] = (uint8_t)(n >> (8 * i));
    }
}

// The value is written as two little-endian halves, low half first.
void put_le32_at(Bytes &file, size_t at, uint32_t value)
{
    patch_le16(file, at, value & 0xFFFF);
    patch_le16(file, at + 2, value >> 16);
}

/* ---- The running game ---- */

const uint8_t *saved_state_bytes() { return (const uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET; }

/* Everything a saved game holds, copied out of the running game. */
struct Snapshot {
    // Each vector holds only the live records, up to the world's counts, so stale slots past a
    // count never affect a comparison.
    Bytes state;
    PushwallState pushwall;
    std::vector<Projectile> projectiles;
    std::vector<Actor> actors;
    std::vector<Door> doors;
    std::vector<StaticObject> statics;
    Bytes map;
    std::vector<uint16_t> tiles;
    std::vector<AreaPair> connections;
    Bytes awake, rows, bsp;
    long face;  /* index of the pushwall's face, -1 for none */

    static Snapshot take()
    {
        Snapshot s;
        // The saved part of game_state is the STATE_BYTES starting at GAME_STATE_SAVED_OFFSET.
        // Fields outside that range, such as difficulty per 948, are not restored by a load.
        s.state.assign(saved_state_bytes(), saved_state_bytes() + STATE_BYTES);
        s.pushwall = world.pushwall;
        s.projectiles.assign(world.projectiles, world.projectiles + world.projectile_count);
        s.actors.assign(world.actors, world.actors + world.actor_count);
        s.doors.assign(world.doors, world.doors + world.door_count);
        s.statics.assign(world.statics, world.statics + world.static_count);
        s.map.assign(level_map.map, level_map.map + MAP_BYTES);
        s.tiles.assign(&world.tiles[0][0], &world.tiles[0][0] + 64 * 64);
        s.connections.assign(world.connections, world.connections + world.connection_count);
        s.awake.assign(world.area_awake, world.area_awake + 64);
        s.rows.assign(&level_view.wall_rows[0][0], &level_view.wall_rows[0][0] + ROWS_BYTES);
        // The tree is copied as raw bytes, bsp_count records of BSP_BYTES each.
        s.bsp.assign((const uint8_t *)level_view.bsp, (const uint8_t *)level_view.bsp + level_view.bsp_count * BSP_BYTES);
        // The face is kept as an index into the tree rather than a pointer, because a restore
        // builds the tree afresh.
        s.face = level_view.pushwall_segment ? level_view.pushwall_segment - level_view.bsp : -1;
        return s;
    }
};

template <typename T> bool same_bytes(const std::vector<T> &a, const std::vector<T> &b)
{
    // memcmp compares whole records, including any padding bytes. Empty vectors compare equal
    // without memcmp ever seeing their possibly null data.
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void expect_same(const Snapshot &a, const Snapshot &b)
{
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(std::memcmp(&a.pushwall, &b.pushwall, sizeof a.pushwall), 0);
    EXPECT_TRUE(same_bytes(a.projectiles, b.projectiles));
    EXPECT_TRUE(same_bytes(a.actors, b.actors));
    EXPECT_TRUE(same_bytes(a.doors, b.doors));
    EXPECT_TRUE(same_bytes(a.statics, b.statics));
    EXPECT_EQ(a.map, b.map);
    EXPECT_EQ(a.tiles, b.tiles);
    EXPECT_TRUE(same_bytes(a.connections, b.connections));
    EXPECT_EQ(a.awake, b.awake);
    EXPECT_EQ(a.rows, b.rows);
    EXPECT_EQ(a.bsp, b.bsp);
    EXPECT_EQ(a.face, b.face);
}

/* The whole of what a refused load must leave alone, compared as bytes. */
struct Untouched {
    // Unlike Snapshot, this copies the whole of game_state and world as raw bytes, saved and
    // unsaved parts alike, so any write at all during a refused load shows.
    Bytes state, world_bytes, map, rows;
    ResourceFile *scenario_file;
    std::string scenario_path;
    // The map pointer is compared too, so freeing or reallocating the map is caught even when the
    // contents stay the same.
    const uint8_t *map_pointer;

    static Untouched take()
    {
        Untouched u;
        u.state.assign((const uint8_t *)&game_state, (const uint8_t *)&game_state + sizeof game_state);
        u.world_bytes.assign((const uint8_t *)&world, (const uint8_t *)&world + sizeof world);
        u.map.assign(level_map.map, level_map.map + level_map.map_length);
        u.rows.assign(&level_view.wall_rows[0][0], &level_view.wall_rows[0][0] + ROWS_BYTES);
        u.scenario_file = resources.scenario_file;
        // A null scenario path is recorded as an empty string, so two nulls compare equal.
        u.scenario_path = savegame_paths.current_scenario_path ? savegame_paths.current_scenario_path : "";
        u.map_pointer = level_map.map;
        return u;
    }
};

void expect_untouched(const Untouched &before)
{
    const Untouched now = Untouched::take();
    // These comparisons go through EXPECT_TRUE and ==, so a failure prints a short message instead
    // of dumping arrays thousands of bytes long.
    EXPECT_TRUE(now.state == before.state) << "GameState changed";
    EXPECT_TRUE(now.world_bytes == before.world_bytes) << "the world changed";
    EXPECT_TRUE(now.map == before.map) << "the level map changed";
    EXPECT_TRUE(now.rows == before.rows) << "the wall rows changed";
    EXPECT_EQ(now.scenario_file, before.scenario_file);
    EXPECT_EQ(now.scenario_path, before.scenario_path);
    EXPECT_EQ(now.map_pointer, before.map_pointer);
}

/* What play does to a level, so that every block holds something the map
 * loader would not have put there. */
void play_a_little()
{
    // Each value differs from what the level's loader sets. FileLaysOut checks these exact numbers
    // at their offsets.
    game_state.score = 1234;
    game_state.health = 77;
    game_state.ammo = 12;
    game_state.keys = 1;
    game_state.has_chain_gun = 1;
    game_state.weapon = 3;
    game_state.pending_weapon = 3;
    game_state.attack_frame = 4;
    game_state.attack_timer = 2;
    game_state.angle = 300;
    game_state.kills = 1;
    game_state.god_mode = 1;

    // Actor 0 is the player (see 1063), so the guard and the officer are actors 1 and 2.
    Actor &guard = world.actors[1];
    guard.x = (uint16_t)(guard.x + 100);
    guard.dir = DIR_EAST;
    guard.state = actor_kinds[guard.kind].chase_state;
    guard.flags |= ACTOR_AWAKE | ACTOR_SEES_PLAYER;
    guard.hit_points = (uint16_t)(guard.hit_points - 5);
    guard.distance = 156;
    Actor &officer = world.actors[2];
    officer.state = actor_kinds[officer.kind].death_state;
    // The officer's flags are replaced outright rather than ORed, so it ends with ACTOR_DEAD
    // alone.
    officer.flags = ACTOR_DEAD;
    // This is the map byte at column 9, row 8, at index 8 * 64 + 9 = 521.
    level_map.map[8 * 64 + 9] = 1;

    Door &door = world.doors[0];
    door.state = DOOR_OPENING;
    door.position = 128;
    // The single connection joins areas 0 and 1, and the count is cut to 1 to match.
    world.connections[0] = {0, 1};
    world.connection_count = 1;
    world.area_awake[1] = 1;

    // The pushwall fields are listed in file order, two bytes each. They are tiles_left 2 at +0,
    // progress 100 at +2, the from column at +4, the to row at +10, direction 0 at +12, then
    // offset_y -2 at +16.
    world.pushwall = {2, 100, SAVEGAME_PUSHWALL_COLUMN, SAVEGAME_WALL_ROW, SAVEGAME_PUSHWALL_COLUMN,
                      SAVEGAME_WALL_ROW - 1, 0, 0, -2};
    // The face pointer points into the tree. The file stores its index plus one at face_at.
    level_view.pushwall_segment = bsp_pushwall_face(SAVEGAME_PUSHWALL_COLUMN, SAVEGAME_WALL_ROW, 0);
    level_view.bsp[1].flags |= SEG_SEEN;
    // The tile the pushwall is moving into is marked as wall and solid.
    tile_at(SAVEGAME_PUSHWALL_COLUMN, SAVEGAME_WALL_ROW - 1) |= TILE_WALL | TILE_SOLID;

    // Each projectile is eight 2-byte fields, beginning with x, y and shape; its area is at +6 and
    // its flags at +10.
    world.projectiles[0] = {1000, 1200, 1, 0, 0, 6, 51, -20};
    world.projectiles[1] = {3000, 9000, 5, 1, 3, 0, 0, 0};
    world.projectile_count = 2;

    /* An item picked up: the last one takes its slot. */
    world.statics[0] = world.statics[world.static_count - 1];
    // An item picked up is removed by moving the last static into its slot and decrementing the
    // count, so the order of the statics changes.
    world.static_count--;
    // This byte sits at 5 * 64 + 7 = 327 into the wall-row block.
    level_view.wall_rows[5][7] = 3;
}

/* The pushwall at rest after its slide: no face to draw displaced. */
void play_past_the_pushwall()
{
    play_a_little();
    // A pushwall at rest has no tiles left and no displaced face to draw, and this state also has
    // no projectiles in flight.
    world.pushwall.tiles_left = 0;
    level_view.pushwall_segment = nullptr;
    world.projectile_count = 0;
}

void play_to_the_limits()
{
    play_a_little();
    // Copies of the guard fill every free actor slot. Each copy's tile column, count % 60 + 1,
    // stays within 1 to 60; actor 75, for example, gets column 16.
    while (world.actor_count < MAX_ACTORS) {
        world.actors[world.actor_count] = world.actors[1];
        world.actors[world.actor_count].tile_x = (uint16_t)(world.actor_count % 60 + 1);
        world.actor_count++;
    }
    while (world.static_count < MAX_STATICS) {
        world.statics[world.static_count] = world.statics[0];
        world.static_count++;
    }
    // Projectile areas are i & 63, which keeps every area below 64, the bound the reader checks.
    for (int i = 0; i < MAX_PROJECTILES; i++) {
        world.projectiles[i] = {(uint16_t)(i * 400), 5000, 1, (uint16_t)(i & 63), 0, 6, 1, 1};
    }
    world.projectile_count = MAX_PROJECTILES;
    for (int i = 0; i < MAX_CONNECTIONS; i++) {
        // The pairs run from (0, 63) upward, so both areas of every pair stay within 0 to 63.
        world.connections[i] = {(uint8_t)i, (uint8_t)(63 - i)};
    }
    world.connection_count = MAX_CONNECTIONS;
}

struct Savegame : ::testing::Test {
    TempFolder folder;
    std::string scenario_path;
    std::string save_path;

    void SetUp() override
    {
        // The current scenario path is set before the game tables switch to the scenario, and both
        // happen before the first level starts.
        scenario_path = folder.write("Levels/Saves (2 Levels).bin", compose_resource_fork(savegame_scenario_resources(2)));
        save_path = folder.path + "game.save";
        replace_string(&savegame_paths.current_scenario_path, scenario_path.c_str());
        game_tables_change_scenario(scenario_path.c_str());
        load_game_tables();
        start_level(0);
    }

    void TearDown() override
    {
        // The scenario is released and the global state is zeroed, so the next test starts from
        // nothing.
        savegame_scenario_release();
        world = {};
        game_state = {};
        level_map = {};
    }

    /* What the level loop does before play, and before a restore. */
    static void start_level(uint16_t level)
    {
        // A failed ASSERT here ends only this helper; the calling test goes on.
        game_state.level = level;
        game_state.difficulty = 2;
        ASSERT_TRUE(load_level_map(level));
        game_state.outcome = OUTCOME_PLAYING;
    }

    Bytes save_now()
    {
        // This is an EXPECT rather than an ASSERT, so a failed write still lets the test read
        // whatever file is there.
        EXPECT_EQ(savegame_write(save_path.c_str()), SAVEGAME_WRITTEN) << savegame.message;
        return read_file_bytes(save_path);
    }

    // The first message is what a structurally bad file gives; the second is what a tree that does
    // not fit the scenario's level gives.
    std::string corrupted(const std::string &path) const { return "Save file is corrupted: " + path; }
    std::string another_version(const std::string &path) const
    {
        return "The saved game does not match this version of its scenario: " + path;
    }
};

TEST_F(Savegame, WorldComesBackAsItWasSavedAtEachPointOfPlay)
{
    struct Point {
        const char *name;
        void (*play)();
    };
    // Each point leaves the world in a different shape before saving. "fresh level" changes
    // nothing at all.
    const Point points[] = {
        {"fresh level", [] {}},
        {"door opening, pushwall sliding, projectiles flying", play_a_little},
        {"pushwall at rest", play_past_the_pushwall},
        {"every array full", play_to_the_limits},
    };
    for (const Point &point : points) {
        SCOPED_TRACE(point.name);
        // Every point starts again from a freshly loaded level 0.
        start_level(0);
        point.play();
        const Snapshot saved = Snapshot::take();
        save_now();

        /* Another level and another game in between. */
        start_level(1);
        // Between the save and the read the test moves to another level, score and difficulty. Any
        // saved field the load failed to restore would show as one of these.
        game_state.score = 5;
        game_state.difficulty = 3;
        ASSERT_TRUE(savegame_read(save_path.c_str())) << savegame.message;
        // savegame_read alone puts the saved state back, before any map is loaded or any restore
        // is made.
        EXPECT_EQ(std::memcmp(saved_state_bytes(), saved.state.data(), STATE_BYTES), 0);
        EXPECT_EQ(game_state.difficulty, 3) << "the difficulty is not part of a saved game";
        EXPECT_STREQ(savegame_paths.current_scenario_path, scenario_path.c_str());

        // The saved level's map is loaded before the restore, and the restore then writes the
        // saved blocks over what the loader produced.
        ASSERT_TRUE(load_level_map(game_state.level));
        ASSERT_TRUE(savegame_restore()) << savegame.message;
        expect_same(Snapshot::take(), saved);
        // A completed restore leaves no file bytes held.
        EXPECT_EQ(savegame.bytes, nullptr) << "the restore source is freed";
    }
}

/* Real levels, with the trees, doors, pushwalls and crowds the level
 * compiler makes, from the free data set's own maps. */
TEST_F(Savegame, EveryLevelOfTheFreeDataSetComesBack)
{
    // The map folders come from the source tree, not the build, so the compiler's own levels are
    // what gets saved.
    const std::string maps_root = std::string(STAHL_SOURCE_DIR) + "/tools/dataset/maps";
    const std::vector<std::string> scenarios = scenario_folders(maps_root);
    ASSERT_FALSE(scenarios.empty());
    for (const std::string &scenario_folder : scenarios) {
        std::vector<CompiledLevel> levels;
        Diagnostics diagnostics;
        ASSERT_TRUE(compile_scenario_folder(scenario_folder, levels, diagnostics)) << scenario_folder;
        // The levels are added as KDAT resources after the test's base resources, numbered upward
        // from TEST_FIRST_MAP_ID.
        std::vector<ForkResource> list = level_test_resources((uint16_t)levels.size());
        for (size_t n = 0; n < levels.size(); n++) {
            list.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), levels[n].map});
        }
        const std::string path = folder.write("Levels/" + fs::path(scenario_folder).filename().string() + ".bin",
                                              compose_resource_fork(list));
        replace_string(&savegame_paths.current_scenario_path, path.c_str());
        game_tables_change_scenario(path.c_str());
        load_game_tables();
        for (uint16_t level = 0; level < levels.size(); level++) {
            SCOPED_TRACE(levels[level].file);
            start_level(level);
            // When the level has an actor besides the player, the last one is woken and set
            // chasing, so at least one actor record differs from what the loader made.
            if (world.actor_count > 1) {
                Actor &last = world.actors[world.actor_count - 1];
                last.state = actor_kinds[last.kind].chase_state;
                last.flags |= ACTOR_AWAKE;
            }
            const Snapshot saved = Snapshot::take();
            const Bytes file = save_now();
            // The file ends exactly at the end of the tree, with bsp_count records after bsp_at.
            EXPECT_EQ(file.size(), find_blocks(file).bsp_at + BSP_BYTES * level_view.bsp_count);

            // The next level wraps with the modulo. A one-level scenario reloads the same level
            // before the read.
            start_level((uint16_t)((level + 1) % levels.size()));
            ASSERT_TRUE(savegame_read(save_path.c_str())) << savegame.message;
            ASSERT_EQ(game_state.level, level);
            ASSERT_TRUE(load_level_map(game_state.level));
            ASSERT_TRUE(savegame_restore()) << savegame.message;
            expect_same(Snapshot::take(), saved);
        }
    }
}

TEST_F(Savegame, FileLaysOutTheRecordsByteForByte)
{
    play_a_little();
    const Bytes file = save_now();
    ASSERT_GT(file.size(), 8u);
    const FileBlocks f = find_blocks(file);

    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "SDL3");
    EXPECT_EQ(le32(file, 4), scenario_path.size());
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 8 + (ptrdiff_t)scenario_path.size()), scenario_path);

    // The state offsets are spelled out field by field. The commented ones are the fields
    // play_a_little set.
    const size_t s = f.state_at;
    EXPECT_EQ(le32(file, s + 0), 1234u);            /* score */
    // The level is stored at +20; the scenario tests patch the same offset at 1678.
    EXPECT_EQ(le16(file, s + 20), game_state.level);
    EXPECT_EQ(le16(file, s + 26), 77);              /* health */
    EXPECT_EQ(le16(file, s + 28), 12);              /* ammo */
    EXPECT_EQ(le16(file, s + 36), 1);               /* keys */
    EXPECT_EQ(file[s + 39], 1);                     /* has_chain_gun */
    EXPECT_EQ(le32(file, s + 44), 3u);              /* weapon */
    EXPECT_EQ(le32(file, s + 48), 3u);              /* pending_weapon */
    EXPECT_EQ(le16(file, s + 52), 4);               /* attack_frame */
    EXPECT_EQ(le16(file, s + 54), 2);               /* attack_timer */
    EXPECT_EQ(le16(file, s + 60), 1);               /* kills */
    EXPECT_EQ(le16(file, s + 80), 300);             /* angle */
    EXPECT_EQ(file[s + 82], 1);                     /* god_mode */

    const size_t p = f.pushwall_at;
    EXPECT_EQ(le16(file, p + 0), 2);                /* tiles_left */
    EXPECT_EQ(le16(file, p + 2), 100);              /* progress */
    EXPECT_EQ(le16(file, p + 4), SAVEGAME_PUSHWALL_COLUMN);
    EXPECT_EQ(le16(file, p + 10), SAVEGAME_WALL_ROW - 1);
    // offset_y is stored as signed 16 bits, so -2 reads back as 0xFFFE.
    EXPECT_EQ((int16_t)le16(file, p + 16), -2);     /* offset_y */

    ASSERT_EQ(le16(file, f.projectile_count_at), 2);
    const size_t q = f.projectile_count_at + 2;
    EXPECT_EQ(le16(file, q + 0), 1000);
    EXPECT_EQ(le16(file, q + 2), 1200);
    EXPECT_EQ(le16(file, q + 4), 1);                /* shape */
    EXPECT_EQ(le16(file, q + 10), 6);               /* flags */
    // The last two projectile fields are signed, and -20 comes back through the int16_t cast.
    EXPECT_EQ((int16_t)le16(file, q + 12), 51);
    EXPECT_EQ((int16_t)le16(file, q + 14), -20);

    ASSERT_EQ(le16(file, f.actor_count_at), world.actor_count);
    for (int i = 0; i < world.actor_count; i++) {
        SCOPED_TRACE(i);
        const Actor &a = world.actors[i];
        const size_t r = f.actor_count_at + 2 + ACTOR_BYTES * i;
        EXPECT_EQ(le16(file, r + 0), a.x);
        EXPECT_EQ(le16(file, r + 2), a.y);
        EXPECT_EQ(le16(file, r + 4), a.shape);
        EXPECT_EQ(le16(file, r + 6), a.area);
        EXPECT_EQ(le16(file, r + 8), a.tics_left);
        EXPECT_EQ((int32_t)le32(file, r + 12), a.kind);
        EXPECT_EQ((int32_t)le32(file, r + 16), a.state);
        EXPECT_EQ(le16(file, r + 20), a.flags);
        EXPECT_EQ(le16(file, r + 22), a.distance);
        EXPECT_EQ(le16(file, r + 24), a.dir);
        EXPECT_EQ(le16(file, r + 26), a.hit_points);
        EXPECT_EQ(le16(file, r + 28), a.speed);
        EXPECT_EQ(le16(file, r + 30), a.tile_x);
        EXPECT_EQ(le16(file, r + 32), a.tile_y);
        EXPECT_EQ(le16(file, r + 34), a.reaction);
    }
    // The first actor record holds the player, and its kind at +12 must be PLAYER_KIND.
    EXPECT_EQ((int32_t)le32(file, f.actor_count_at + 2 + 12), PLAYER_KIND);

    ASSERT_EQ(le16(file, f.door_count_at), 1);
    const size_t d = f.door_count_at + 2;
    EXPECT_EQ(le16(file, d + 0), SAVEGAME_DOOR_COLUMN);
    EXPECT_EQ(le16(file, d + 2), SAVEGAME_WALL_ROW);
    EXPECT_EQ(le16(file, d + 4), DOOR_OPENING);
    EXPECT_EQ(le16(file, d + 6), 128);
    // The door occupies the test scenario's fixed column and row. After its state and position
    // come its kind and the area codes on the south and north sides.
    EXPECT_EQ(le16(file, d + 8), 1);                /* kind: joins north and south */
    EXPECT_EQ(le16(file, d + 12), 1);               /* area code south */
    EXPECT_EQ(le16(file, d + 14), 0);               /* area code north */

    ASSERT_EQ(le16(file, f.static_count_at), world.static_count);
    for (int i = 0; i < world.static_count; i++) {
        const size_t r = f.static_count_at + 2 + STATIC_BYTES * i;
        EXPECT_EQ(le16(file, r + 0), world.statics[i].x);
        EXPECT_EQ(le16(file, r + 2), world.statics[i].y);
        EXPECT_EQ(le16(file, r + 4), world.statics[i].type);
        EXPECT_EQ(le16(file, r + 6), world.statics[i].area);
    }

    EXPECT_TRUE(std::equal(level_map.map, level_map.map + MAP_BYTES, file.begin() + (ptrdiff_t)f.map_at));
    // This is the byte play_a_little set at index 521.
    EXPECT_EQ(file[f.map_at + 8 * 64 + 9], 1);
    for (int row = 0; row < 64; row++) {
        for (int column = 0; column < 64; column++) {
            // Tiles are row-major, two bytes each. The tile at column c and row r sits at tiles_at
            // + 2 * (r * 64 + c); column 9, row 8, for example, is at +1042.
            ASSERT_EQ(le16(file, f.tiles_at + 2 * (row * 64 + column)), tile_at(column, row)) << column << "," << row;
        }
    }
    ASSERT_EQ(le16(file, f.connection_count_at), 1);
    // The connection's two bytes are its two areas, 0 and 1, as play_a_little set them.
    EXPECT_EQ(file[f.connection_count_at + 2], 0);
    EXPECT_EQ(file[f.connection_count_at + 3], 1);
    EXPECT_EQ(file[f.awake_at + 1], 1);
    // The wall row set at [5][7] is at 5 * 64 + 7 = 327 into the block.
    EXPECT_EQ(file[f.rows_at + 5 * 64 + 7], 3);
    // Row 128 starts at 128 * 64 = 8192.
    EXPECT_EQ(file[f.rows_at + 128 * 64], level_view.wall_rows[128][0]);  /* the door frame row */
    // The face is stored one past its index in the tree.
    EXPECT_EQ(le16(file, f.face_at), SAVEGAME_PUSHWALL_FACE + 1);
    ASSERT_EQ(file.size(), f.bsp_at + BSP_BYTES * level_view.bsp_count) << "nothing follows the tree";
    // Byte 1 of each tree record holds its flags, and the SEG_SEEN set during play is saved.
    EXPECT_EQ(file[f.bsp_at + BSP_BYTES * 1 + 1], level_view.bsp[1].flags);
    EXPECT_TRUE(level_view.bsp[1].flags & SEG_SEEN);
}

TEST_F(Savegame, BytesAfterTheTreeAreIgnored)
{
    play_a_little();
    const Snapshot saved = Snapshot::take();
    Bytes file = save_now();
    // Three hundred 0xEE bytes are appended after the tree. The load takes only the tree's length,
    // so the game comes back unchanged.
    file.insert(file.end(), 300, 0xEE);
    write_file(save_path, file);
    ASSERT_TRUE(savegame_read(save_path.c_str())) << savegame.message;
    ASSERT_TRUE(load_level_map(game_state.level));
    ASSERT_TRUE(savegame_restore()) << savegame.message;
    expect_same(Snapshot::take(), saved);
}

TEST_F(Savegame, SavesNothingWhileNoGameRuns)
{
    // No game is running in any of these outcomes, so nothing is written and no file appears.
    for (int32_t outcome : {OUTCOME_NONE, OUTCOME_EXIT, OUTCOME_DIED, OUTCOME_NEW_GAME, OUTCOME_LOAD_GAME}) {
        game_state.outcome = outcome;
        EXPECT_EQ(savegame_write(save_path.c_str()), SAVEGAME_NOT_RUNNING);
        EXPECT_FALSE(fs::exists(save_path));
    }
    // The automap counts as a running game. A null path is still answered with
    // SAVEGAME_NOT_RUNNING, and writes no file.
    game_state.outcome = OUTCOME_AUTOMAP;
    EXPECT_EQ(savegame_write(nullptr), SAVEGAME_NOT_RUNNING);
    EXPECT_EQ(savegame_write(save_path.c_str()), SAVEGAME_WRITTEN);
    // A successful write leaves no temporary file beside the save.
    EXPECT_FALSE(fs::exists(save_path + FILE_REPLACE_TEMP_SUFFIX));
}

TEST_F(Savegame, RestoreWithoutAReadDoesNothing)
{
    // Without a savegame_read before it there is nothing to restore, so the call fails and changes
    // nothing.
    const Untouched before = Untouched::take();
    EXPECT_FALSE(savegame_restore());
    expect_untouched(before);
}

/* ---- Failed saves ---- */

/* The file size limit makes every write past it fail as a full disk
 * would, for root too. */
struct FileSizeLimit {
    // The old limit and signal handler are saved and put back by the destructor. SIGXFSZ is
    // ignored, so a write past the limit fails with EFBIG ("File too large") instead of ending the
    // process. Only the soft limit is lowered.
    rlimit old;
    void (*old_handler)(int);
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old);
        old_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, old_handler);
    }
};

/* What a folder holds, sorted; nothing when it is not a folder. */
std::vector<fs::path> folder_entries(const fs::path &folder)
{
    // A path that is not a folder gives an empty listing, so a missing parent compares equal
    // before and after.
    std::vector<fs::path> entries;
    if (fs::is_directory(folder)) {
        entries.assign(fs::directory_iterator(folder), fs::directory_iterator{});
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

TEST_F(Savegame, FailedSaveReportsAndLeavesThePreviousSaveAsItWas)
{
    // Each case prepares a target. It then expects a failed write with one exact message, and the
    // temporary file and the folder's other entries must be as they were before.
    struct Case {
        const char *name;
        /* Returns the target; `old_save` tells whether one was made there. */
        std::function<std::string(Savegame &, bool &old_save)> prepare;
        rlim_t size_limit;             /* 0: none */
        const char *message;           /* before the path */
        const char *reason;            /* the system's, after it; none: no path either */
        void (*spoil)() = nullptr;     /* what goes wrong in the world */
    };
    const Case cases[] = {
        {"folder gone",
         [](Savegame &t, bool &old_save) {
             old_save = false;
             // The parent folder does not exist, so the write fails with ENOENT.
             return t.folder.path + "gone/game.save";
         },
         0, "Failed to save game: ", "No such file or directory"},
        {"folder is a regular file",
         [](Savegame &t, bool &old_save) {
             old_save = false;
             // A regular file stands where the folder should be, giving ENOTDIR.
             t.folder.write_text("plain", "not a folder");
             return t.folder.path + "plain/game.save";
         },
         0, "Failed to save game: ", "Not a directory"},
        {"folder removed after the last save",
         [](Savegame &t, bool &old_save) {
             old_save = false;
             // A save is first made in the folder, which is then removed. A save that worked
             // before does not make the next one succeed.
             const std::string sub = t.folder.path + "later/";
             fs::create_directories(sub);
             EXPECT_EQ(savegame_write((sub + "game.save").c_str()), SAVEGAME_WRITTEN);
             fs::remove_all(sub);
             return sub + "game.save";
         },
         0, "Failed to save game: ", "No such file or directory"},
        {"target is a folder",
         [](Savegame &t, bool &old_save) {
             old_save = true;
             // The target path is a folder with something inside it. The failed write must leave
             // both the folder and its content in place.
             fs::create_directories(t.folder.path + "game.save/inside");
             return t.save_path;
         },
         0, "Failed to write save file: ", "Is a directory"},
        {"disk full midway",
         [](Savegame &t, bool &old_save) {
             old_save = true;
             // A normal save is made first, with no limit. The 8192-byte limit then stops the
             // second write partway, since the tile block alone is 8192 bytes.
             t.save_now();
             return t.save_path;
         },
         8192, "Failed to write save file: ", "File too large"},
        {"a world no load would accept",
         [](Savegame &t, bool &old_save) {
             old_save = true;
             t.save_now();
             return t.save_path;
         },
         0, "Failed to save game", "", [] { world.actors[1].kind = ACTOR_KIND_COUNT; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Whatever an earlier case left at the save path is cleared, and each case starts from
        // level 0.
        fs::remove_all(save_path);
        start_level(0);
        bool old_save = false;
        const std::string target = c.prepare(*this, old_save);
        const bool is_folder = fs::is_directory(target);
        // The previous bytes are read only when the target is a file; for the folder case the
        // check at 1252 is used instead.
        const Bytes before = old_save && !is_folder ? read_file_bytes(target) : Bytes{};
        // The parent's listing is taken before the write, so a temporary file left behind would
        // show as an extra entry.
        const std::vector<fs::path> folder_before = folder_entries(fs::path(target).parent_path());
        play_a_little();
        if (c.spoil) {
            c.spoil();
        }

        SavegameWriteResult result;
        // The limit is scoped to the write alone and is lifted before the checks read files back.
        if (c.size_limit) {
            FileSizeLimit limit(c.size_limit);
            result = savegame_write(target.c_str());
        } else {
            result = savegame_write(target.c_str());
        }
        EXPECT_EQ(result, SAVEGAME_WRITE_FAILED);
        const std::string message = c.message;
        // With a reason, the expected message is the prefix, the target, ": " and the system's
        // reason text; without one, the message is the prefix alone.
        EXPECT_EQ(std::string(savegame.message), c.reason[0] ? message + target + ": " + c.reason : message);
        EXPECT_FALSE(fs::exists(target + FILE_REPLACE_TEMP_SUFFIX)) << "the temporary file is removed";
        if (old_save && is_folder) {
            EXPECT_TRUE(fs::is_directory(target + "/inside"));
        } else if (old_save) {
            EXPECT_EQ(read_file_bytes(target), before) << "the previous save is untouched";
        }
        EXPECT_EQ(folder_entries(fs::path(target).parent_path()), folder_before) << "only the temporary file is removed";
    }
}

TEST_F(Savegame, SaveIntoReadOnlyFolderFailsAndKeepsThePreviousSave)
{
    // Permissions do not stop root, so this case cannot fail when running as root.
    if (geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop root; the other failed-save cases cover it";
    }
    const std::string sub = folder.path + "locked/";
    fs::create_directories(sub);
    const std::string target = sub + "game.save";
    ASSERT_EQ(savegame_write(target.c_str()), SAVEGAME_WRITTEN);
    const Bytes before = read_file_bytes(target);
    // With the folder read-only, no new file can be created in it, and the write fails with
    // EACCES.
    fs::permissions(sub, fs::perms::owner_read | fs::perms::owner_exec);
    play_a_little();
    EXPECT_EQ(savegame_write(target.c_str()), SAVEGAME_WRITE_FAILED);
    // Write permission is given back before any check, so the checks themselves and later cleanup
    // can write into the folder.
    fs::permissions(sub, fs::perms::owner_all);
    EXPECT_EQ(std::string(savegame.message), "Failed to save game: " + target + ": Permission denied");
    EXPECT_EQ(read_file_bytes(target), before);
}

TEST_F(Savegame, SuccessfulSaveReplacesThePreviousOneAndLeavesNoTemporaryFile)
{
    const Bytes first = save_now();
    play_a_little();
    const Bytes second = save_now();
    EXPECT_NE(first, second);
    EXPECT_EQ(read_file_bytes(save_path), second);
    EXPECT_FALSE(fs::exists(save_path + FILE_REPLACE_TEMP_SUFFIX));
    // The folder holds exactly two entries, Levels and the save.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator{}), 2) << "Levels and the save";
}

/* The names in a folder, sorted. */
std::vector<std::string> names_in(const std::string &folder)
{
    // Only the entries' own names are kept, not their full paths, so listings from different
    // folders can be compared.
    std::vector<std::string> names;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(Savegame, ASaveMadeReadOnlyIsRefusedAndStaysAsItWas)
{
    const Bytes first = save_now();
    // The save file itself is made read-only while its folder stays writable. The write must still
    // refuse the file rather than replace it.
    fs::permissions(save_path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    play_a_little();
    EXPECT_EQ(savegame_write(save_path.c_str()), SAVEGAME_WRITE_FAILED);
    EXPECT_EQ(std::string(savegame.message), "Failed to save game: " + save_path + ": Permission denied");
    EXPECT_EQ(read_file_bytes(save_path), first);
    // The file keeps its read-only mode after the refused write.
    EXPECT_EQ(fs::status(save_path).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"Levels", "game.save"})) << "no temporary file is left";
    // Owner write permission is given back so the folder can be cleared afterwards.
    fs::permissions(save_path, fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(Savegame, ALinkedSaveIsReplacedWhereTheLinkPointsAndStaysALink)
{
    // An empty link_to stands for an absolute link to real. next_link is a relative link made
    // inside saves/.
    const struct {
        const char *name;
        const char *link_to;     /* what "game.save" links to */
        const char *next_link;   /* "saves/middle.save" links here when set */
        const char *real;        /* the file the save ends up in */
    } cases[] = {
        {"relative link", "saves/real.save", nullptr, "saves/real.save"},
        {"absolute link", "", nullptr, "saves/real.save"},
        {"link to a link", "saves/middle.save", "real.save", "saves/real.save"},
        {"link to nothing yet", "saves/new.save", nullptr, "saves/new.save"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder.path + "saves");
        fs::remove(save_path);
        const std::string real = folder.path + c.real;
        const Bytes old_save = {'o', 'l', 'd'};
        // In every case but the last, the real file starts out holding "old". In the last, saves/
        // is created empty and the link dangles.
        if (std::string(c.name) != "link to nothing yet") {
            folder.write("saves/real.save", old_save);
        } else {
            fs::create_directories(folder.path + "saves");
        }
        if (c.next_link) {
            // The relative target "real.save" resolves inside saves/, beside the middle link.
            fs::create_symlink(c.next_link, folder.path + "saves/middle.save");
        }
        fs::create_symlink(c.link_to[0] ? std::string(c.link_to) : real, save_path);
        const std::vector<std::string> saves_before = names_in(folder.path + "saves");

        play_a_little();
        ASSERT_EQ(savegame_write(save_path.c_str()), SAVEGAME_WRITTEN) << savegame.message;
        EXPECT_TRUE(fs::is_symlink(save_path)) << "the link stays a link";
        // The link's own text is unchanged, so a relative link stays relative.
        EXPECT_EQ(fs::read_symlink(save_path).string(), c.link_to[0] ? std::string(c.link_to) : real);
        const Bytes saved = read_file_bytes(real);
        ASSERT_GE(saved.size(), 4u);
        EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "SDL3");
        // Reading through the link gives the bytes that landed in the real file.
        EXPECT_EQ(read_file_bytes(save_path), saved);
        EXPECT_EQ(names_in(folder.path), (std::vector<std::string>{"Levels", "game.save", "saves"}));
        std::vector<std::string> saves_after = saves_before;
        // A file created at the link's target is the only new name expected in saves/.
        if (std::find(saves_after.begin(), saves_after.end(), fs::path(c.real).filename().string()) == saves_after.end()) {
            saves_after.push_back(fs::path(c.real).filename().string());
            std::sort(saves_after.begin(), saves_after.end());
        }
        EXPECT_EQ(names_in(folder.path + "saves"), saves_after) << "no temporary file is left";
    }
}

TEST_F(Savegame, ALeftoverTemporaryFileIsNeitherFollowedNorOverwritten)
{
    // temp is the name the save's temporary file would have. The "a file" case writes
    // "game.save.saving" literally, the same name.
    const std::string temp = save_path + FILE_REPLACE_TEMP_SUFFIX;
    const std::string other = folder.path + "other.txt";
    const Bytes other_bytes = {'k', 'e', 'e', 'p'};
    const struct {
        const char *name;
        std::function<void()> leave;   /* what an earlier save left behind */
        std::vector<std::string> left; /* the names it left, still there after the save */
    } cases[] = {
        {"a file", [&] { folder.write("game.save.saving", other_bytes); }, {"game.save.saving"}},
        {"a link to another file", [&] { fs::create_symlink(other, temp); }, {"game.save.saving"}},
        {"a link to nothing", [&] { fs::create_symlink(folder.path + "nothing", temp); }, {"game.save.saving"}},
        {"two files",
         [&] {
             folder.write("game.save.saving", other_bytes);
             folder.write("game.save.saving.1", other_bytes);
         },
         {"game.save.saving", "game.save.saving.1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every name except Levels is removed between cases.
        for (const std::string &name : names_in(folder.path)) {
            if (name != "Levels") {
                fs::remove(folder.path + name);
            }
        }
        folder.write("other.txt", other_bytes);
        c.leave();
        std::vector<fs::path> links_before;
        for (const std::string &name : c.left) {
            // A link's target is recorded; a plain file gets an empty path, and for those only the
            // content is checked.
            links_before.push_back(fs::is_symlink(folder.path + name) ? fs::read_symlink(folder.path + name) : fs::path());
        }

        play_a_little();
        ASSERT_EQ(savegame_write(save_path.c_str()), SAVEGAME_WRITTEN) << savegame.message;
        // The save ends up as a regular file, not as one of the links left behind.
        EXPECT_FALSE(fs::is_symlink(save_path));
        const Bytes saved = read_file_bytes(save_path);
        ASSERT_GE(saved.size(), 4u);
        EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "SDL3");
        // other.txt still holds "keep", so the save never wrote through a leftover link.
        EXPECT_EQ(read_file_bytes(other), other_bytes) << "nothing was written through a link";
        // The dangling link's target was never created.
        EXPECT_FALSE(fs::exists(folder.path + "nothing"));
        for (size_t i = 0; i < c.left.size(); i++) {
            const std::string left = folder.path + c.left[i];
            if (links_before[i].empty()) {
                EXPECT_EQ(read_file_bytes(left), other_bytes) << c.left[i] << " is not overwritten";
            } else {
                EXPECT_TRUE(fs::is_symlink(left));
                EXPECT_EQ(fs::read_symlink(left), links_before[i]);
            }
        }
        // Afterwards only the save, other.txt, Levels and the leftovers are present. The fresh
        // temporary file went under a name of its own and was renamed into place.
        std::vector<std::string> expected = {"Levels", "game.save", "other.txt"};
        expected.insert(expected.end(), c.left.begin(), c.left.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names_in(folder.path), expected) << "the fresh temporary file is renamed into place";
    }
}

/* ---- Refused loads ---- */

struct Damage {
    // In the READ_REFUSALS table below, an offset of +36 reaches the second actor and +72 the
    // third. A path length of 0xFFFFFFF8 plus the 8 header bytes wraps to 0 in 32 bits. A y of 64
    // * 256 is one past a 64-tile map at 256 units per tile. A weapon of 0x80000001 is negative as
    // a signed value, so a bound has to hold at both ends.
    const char *name;
    // Each function damages its own copy of a good file, using block offsets found in the
    // undamaged file.
    std::function<void(Bytes &, const FileBlocks &)> apply;
};

/* Damage that savegame_read must refuse as corrupted before anything of
 * the running game changes. */
const Damage READ_REFUSALS[] = {
    {"empty file", [](Bytes &b, const FileBlocks &) { b.clear(); }},
    {"signature only", [](Bytes &b, const FileBlocks &) { b.resize(4); }},
    {"header only", [](Bytes &b, const FileBlocks &) { b.resize(8); }},
    {"50 bytes", [](Bytes &b, const FileBlocks &) { b.resize(50); }},
    {"wrong signature", [](Bytes &b, const FileBlocks &) { b[3] = '2'; }},
    {"lower-case signature", [](Bytes &b, const FileBlocks &) { b[0] = 's'; }},
    {"longer than any save", [](Bytes &b, const FileBlocks &) { b.resize(SAVEGAME_MAX_LENGTH + 1, 0); }},
    {"path length past the end", [](Bytes &b, const FileBlocks &) { put_le32_at(b, 4, (uint32_t)b.size()); }},
    {"path length that wraps 32 bits", [](Bytes &b, const FileBlocks &) { put_le32_at(b, 4, 0xFFFFFFF8u); }},
    {"path length all ones", [](Bytes &b, const FileBlocks &) { put_le32_at(b, 4, 0xFFFFFFFFu); }},
    {"path longer than any path",
     [](Bytes &b, const FileBlocks &) { set_stored_path(b, std::string(SAVEGAME_MAX_PATH + 1, 'a')); }},
    {"path with a zero byte", [](Bytes &b, const FileBlocks &f) { b[f.path_at + 3] = 0; }},
    {"GameState cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.state_at + STATE_BYTES - 1); }},
    {"pushwall cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.pushwall_at + 5); }},
    {"projectile count cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.projectile_count_at + 1); }},
    {"projectiles cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.actor_count_at - 1); }},
    {"actors cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.door_count_at - 7); }},
    {"doors cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.static_count_at - 1); }},
    {"statics cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.map_at - 1); }},
    {"tile bytes cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.tiles_at - 1); }},
    {"tile map cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.connection_count_at - 1); }},
    {"connections cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.awake_at - 1); }},
    {"awake flags cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.rows_at - 1); }},
    {"wall rows cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.face_at - 1); }},
    {"wall-face index cut", [](Bytes &b, const FileBlocks &f) { b.resize(f.face_at + 1); }},
    {"33 projectiles", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.projectile_count_at, PROJECTILE_BYTES, 33); }},
    {"no actors", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.actor_count_at, ACTOR_BYTES, 0); }},
    {"129 actors", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.actor_count_at, ACTOR_BYTES, 129); }},
    {"65535 actors", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at, 0xFFFF); }},
    {"65 doors", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.door_count_at, DOOR_BYTES, 65); }},
    {"401 statics", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.static_count_at, STATIC_BYTES, 401); }},
    {"65 connections", [](Bytes &b, const FileBlocks &f) { resize_records(b, f.connection_count_at, 2, 65); }},
    {"weapon 6", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.state_at + 44, 6); }},
    {"weapon past 32 bits' sign", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.state_at + 44, 0x80000001u); }},
    {"pending weapon 6", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.state_at + 48, 6); }},
    {"attack frame 6", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.state_at + 52, 6); }},
    {"angle 512", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.state_at + 80, 512); }},
    {"pushwall direction 4", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.pushwall_at + 12, 4); }},
    {"pushwall from column 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.pushwall_at + 4, 64); }},
    {"pushwall to row 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.pushwall_at + 10, 64); }},
    {"pushwall three tiles to go", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.pushwall_at, 3); }},
    {"projectile in area 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.projectile_count_at + 2 + 6, 64); }},
    {"projectile off the map", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.projectile_count_at + 2 + 2, 64 * 256); }},
    {"player is not the player kind", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.actor_count_at + 2 + 12, 0); }},
    {"actor kind 17", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.actor_count_at + 2 + 36 + 12, 17); }},
    {"actor kind -1", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.actor_count_at + 2 + 36 + 12, 0xFFFFFFFFu); }},
    {"actor state 173", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.actor_count_at + 2 + 36 + 16, 173); }},
    {"actor state -5", [](Bytes &b, const FileBlocks &f) { put_le32_at(b, f.actor_count_at + 2 + 36 + 16, (uint32_t)-5); }},
    {"actor direction 9", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at + 2 + 36 + 24, 9); }},
    {"actor area 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at + 2 + 36 + 6, 64); }},
    {"player area 0xFFFF", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at + 2 + 6, 0xFFFF); }},
    {"actor tile column 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at + 2 + 72 + 30, 64); }},
    {"actor off the map", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.actor_count_at + 2 + 36, 0xFFFF); }},
    {"last actor kind 17",
     [](Bytes &b, const FileBlocks &f) {
         // The last actor's kind sits at +12 in the record count - 1 places past the first. With 4
         // actors, for example, that is actor_count_at + 2 + 108 + 12.
         put_le32_at(b, f.actor_count_at + 2 + 36 * (le16(b, f.actor_count_at) - 1) + 12, 17);
     }},
    {"door tile row 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.door_count_at + 2 + 2, 64); }},
    {"door state 5", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.door_count_at + 2 + 4, 5); }},
    {"door kind 8", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.door_count_at + 2 + 8, 8); }},
    {"door side in area 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.door_count_at + 2 + 14, 64); }},
    {"static in area 64", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.static_count_at + 2 + 6, 64); }},
    {"static off the map", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.static_count_at + 2 + 0, 0x8000); }},
    {"connection to area 64", [](Bytes &b, const FileBlocks &f) { b[f.connection_count_at + 3] = 64; }},
    {"connection from area 255", [](Bytes &b, const FileBlocks &f) { b[f.connection_count_at + 2] = 255; }},
};

TEST_F(Savegame, DamagedFilesAreRefusedAndTheGameGoesOnUntouched)
{
    play_a_little();
    const Bytes good = save_now();
    // The offsets come from the good file. Every damage is applied to a fresh copy of it, so the
    // offsets stay right for each one.
    const FileBlocks blocks = find_blocks(good);
    /* The game that is running when the damaged file is loaded. */
    start_level(1);
    // The running game is level 1 with score 99, neither of which is in the file. A partial load
    // would therefore show.
    game_state.score = 99;
    for (const Damage &damage : READ_REFUSALS) {
        SCOPED_TRACE(damage.name);
        Bytes file = good;
        damage.apply(file, blocks);
        const std::string path = folder.write("damaged.save", file);
        const Untouched before = Untouched::take();
        EXPECT_FALSE(savegame_read(path.c_str()));
        EXPECT_EQ(std::string(savegame.message), corrupted(path));
        // A refused read keeps no bytes for a later restore.
        EXPECT_EQ(savegame.bytes, nullptr);
        expect_untouched(before);
    }
    /* And the undamaged file still loads. */
    write_file(save_path, good);
    // The same file, undamaged, still loads, so every refusal above was caused by the damage.
    EXPECT_TRUE(savegame_read(save_path.c_str())) << savegame.message;
}

/* The tree is checked against the saved level's map when the file is
 * read: refused then, a save loaded during play leaves that game going. */
TEST_F(Savegame, DamageInTheTreeIsRefusedWhenReadAndTheGameGoesOn)
{
    play_a_little();
    const Bytes good = save_now();
    const FileBlocks blocks = find_blocks(good);
    // The tree's size is taken before start_level(1) replaces the tree.
    const uint16_t bsp_count = level_view.bsp_count;
    // In the first tree record, the root's lesser child is at bytes 4 and 5 and the other child at
    // bytes 2 and 3. SEG_LAST is cleared in the fourth record's flags byte.
    const Damage tree_refusals[] = {
        {"wall-face index past the tree", [&](Bytes &b, const FileBlocks &f) { patch_le16(b, f.face_at, bsp_count + 1); }},
        {"wall-face index 0xFFFF", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.face_at, 0xFFFF); }},
        {"tree cut by one byte", [](Bytes &b, const FileBlocks &) { b.pop_back(); }},
        {"tree missing", [](Bytes &b, const FileBlocks &f) { b.resize(f.bsp_at); }},
        /* The root's lesser child, little-endian at bytes 4 and 5. */
        {"child past the tree", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.bsp_at + 4, 99); }},
        {"root child 0x7FFF", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.bsp_at + 4, 0x7FFF); }},
        {"root is its own child", [](Bytes &b, const FileBlocks &f) { patch_le16(b, f.bsp_at + 2, 0); }},
        {"segment list without an end", [](Bytes &b, const FileBlocks &f) { b[f.bsp_at + 3 * BSP_BYTES + 1] &= ~SEG_LAST; }},
    };
    start_level(1);
    game_state.score = 99;
    for (const Damage &damage : tree_refusals) {
        SCOPED_TRACE(damage.name);
        Bytes file = good;
        damage.apply(file, blocks);
        const std::string path = folder.write("damaged.save", file);
        const Untouched before = Untouched::take();
        EXPECT_FALSE(savegame_read(path.c_str()));
        // Tree damage is reported as a save that does not match this version of its scenario, not
        // as corruption.
        EXPECT_EQ(std::string(savegame.message), another_version(path));
        EXPECT_EQ(savegame.bytes, nullptr);
        expect_untouched(before);
    }
}

/* The reader's check of the saved level is the map loader's own: a map
 * the loader refuses would end the program at the level start. */
TEST_F(Savegame, ASavedLevelWhoseMapTheLoaderRefusesIsRefusedWhenRead)
{
    const Bytes good = save_now();
    // This is level 0's map as encoded bytes. Bytes 4166 and 4167 hold, little-endian, the offset
    // of its tree within the map.
    const Bytes map = encode_level_map(savegame_level_map(0));
    const uint16_t bsp_at = (uint16_t)(map[4166] | map[4167] << 8);
    struct Case {
        const char *name;
        std::function<void(std::vector<ForkResource> &)> change;
    };
    // The damage is applied to the first level's map resource only.
    const auto replace_map = [](std::vector<ForkResource> &list, const std::function<void(Bytes &)> &damage) {
        for (ForkResource &resource : list) {
            if (resource.type == fourcc("KDAT") && resource.id == TEST_FIRST_MAP_ID) {
                damage(resource.bytes);
            }
        }
    };
    // Map bytes 4160, 4164 and 4166 are the header fields these cases damage. An offset of 0 at
    // 4166 makes the tree overlap the map's tile bytes.
    const Case cases[] = {
        {"map under the song list's id",
         [&](std::vector<ForkResource> &list) {
             for (ForkResource &resource : list) {
                 if (resource.type == fourcc("KDAT") && resource.id == LEVEL_TABLE_ID) {
                     resource.bytes = encode_level_table(SONG_LIST_ID, {{0xFFFF, 0xFFFF, 90, 0, 0}});
                 }
             }
             list.push_back({fourcc("KDAT"), SONG_LIST_ID, map});
         }},
        {"objects past the map's end",
         [&](std::vector<ForkResource> &list) { replace_map(list, [](Bytes &b) { patch_le16(b, 4160, 0xFFFF); }); }},
        {"tree past the map's end",
         [&](std::vector<ForkResource> &list) { replace_map(list, [](Bytes &b) { patch_le16(b, 4164, 0x7FFF); }); }},
        {"tree over the tile bytes",
         [&](std::vector<ForkResource> &list) { replace_map(list, [](Bytes &b) { patch_le16(b, 4166, 0); }); }},
        {"root child 0x7FFF in the map",
         [&](std::vector<ForkResource> &list) {
             replace_map(list, [&](Bytes &b) { patch_le16(b, bsp_at + 4, 0x7FFF); });
         }},
    };
    start_level(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a one-level scenario under its own name, then points the save at it.
        std::vector<ForkResource> list = savegame_scenario_resources(1);
        c.change(list);
        const std::string scenario = folder.write("Levels/Refused.bin", compose_resource_fork(list));
        Bytes file = good;
        set_stored_path(file, scenario);
        const std::string path = folder.write("refused.save", file);
        const Untouched before = Untouched::take();
        EXPECT_FALSE(savegame_read(path.c_str()));
        // Level 0 is shown as "level 1" in the message; a level the loader refuses is reported as
        // missing.
        EXPECT_EQ(std::string(savegame.message), "The saved game's scenario has no level 1: " + scenario);
        expect_untouched(before);
    }
}

TEST_F(Savegame, RestoreOntoALevelOfAnotherTreeIsRefused)
{
    play_a_little();
    save_now();
    // The read succeeds and level 0's map is what it expects; level 1's map is loaded in its
    // place.
    ASSERT_TRUE(savegame_read(save_path.c_str()));
    /* Level 1's tree is a single segment: the saved face index 3 lies past it. */
    ASSERT_TRUE(load_level_map(1));
    const Untouched before = Untouched::take();
    EXPECT_FALSE(savegame_restore());
    EXPECT_EQ(std::string(savegame.message), another_version(save_path));
    expect_untouched(before);
}

TEST_F(Savegame, ASaveOfAnEarlierVersionOfTheScenarioSaysSo)
{
    play_a_little();
    save_now();
    /* The scenario's first level is rebuilt with another tree after the
     * game was saved. */
    std::vector<ForkResource> changed = savegame_scenario_resources(2);
    // Level 0 is rebuilt with level 1's map, so the saved tree no longer fits it.
    for (ForkResource &resource : changed) {
        if (resource.type == fourcc("KDAT") && resource.id == TEST_FIRST_MAP_ID) {
            resource.bytes = encode_level_map(savegame_level_map(1));
        }
    }
    // The scenario is replaced at the same path, so the save still names it.
    fs::remove(scenario_path);
    folder.write("Levels/Saves (2 Levels).bin", compose_resource_fork(changed));
    start_level(1);
    const Untouched before = Untouched::take();
    EXPECT_FALSE(savegame_read(save_path.c_str()));
    EXPECT_EQ(std::string(savegame.message),
              "The saved game does not match this version of its scenario: " + save_path);
    expect_untouched(before);
}

TEST_F(Savegame, ScenarioThatMovedOrIsNoScenarioIsAnErrorNotAnEnd)
{
    play_a_little();
    const Bytes good = save_now();
    // These three files are wrong targets for a saved scenario: a text file, a scenario with one
    // level, and a fork with no level table.
    const std::string text_file = folder.write_text("notes.txt", "not a resource fork at all");
    const std::string one_level = folder.write("Levels/Short (1 Level).bin", compose_resource_fork(savegame_scenario_resources(1)));
    const std::string no_table = folder.write("Levels/Empty.bin", compose_resource_fork({{fourcc("KDAT"), 1, {1, 2}}}));
    struct Case {
        const char *name;
        std::string scenario;
        uint16_t level;
        std::string message;
    };
    const std::string moved = folder.path + "Levels/Moved (2 Levels).bin";
    // The watchdog's FIFO stands in for a scenario. fired reports whether anything opened it for
    // reading.
    FifoWatchdog fifo(folder.path + "Levels/Fifo.bin");
    ASSERT_TRUE(fifo.made());
    // Levels are shown one-based in the messages: level 1 as "level 2" and 0xFFFF as "65536". An
    // empty path falls back to DEFAULT_SCENARIO_PATH, which is absent here.
    const Case cases[] = {
        {"a FIFO", fifo.path, 0, "Failed to open the saved game's scenario: " + fifo.path},
        {"scenario moved", moved, 0, "Failed to open the saved game's scenario: " + moved},
        {"not a scenario file", text_file, 0, "Failed to open the saved game's scenario: " + text_file},
        {"a folder", folder.path + "Levels", 0, "Failed to open the saved game's scenario: " + folder.path + "Levels"},
        {"no path: the default scenario, absent here", "", 0,
         std::string("Failed to open the saved game's scenario: ") + DEFAULT_SCENARIO_PATH},
        {"level past the scenario's last", one_level, 1, "The saved game's scenario has no level 2: " + one_level},
        {"level 65535", scenario_path, 0xFFFF, "The saved game's scenario has no level 65536: " + scenario_path},
        {"no level table", no_table, 0, "The saved game's scenario has no level 1: " + no_table},
    };
    start_level(1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = good;
        // Changing the path moves the state block, so find_blocks runs on the changed file before
        // the level at +20 is patched.
        set_stored_path(file, c.scenario);
        patch_le16(file, find_blocks(file).state_at + 20, c.level);
        const std::string path = folder.write("moved.save", file);
        const Untouched before = Untouched::take();
        EXPECT_FALSE(savegame_read(path.c_str()));
        EXPECT_EQ(std::string(savegame.message), c.message);
        expect_untouched(before);
    }
    // The FIFO was never opened for reading; opening it would have waited for a writer.
    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";
}

/* Any file can be picked: a huge one is refused from its length, before
 * anything is allocated or read for it (reading these 4 GiB would take
 * long, and allocating them would end the program). */
TEST_F(Savegame, HugeFileIsRefusedBeforeItIsRead)
{
    Bytes start = save_now();
    start.resize(4096);
    const std::string path = folder.write("huge.save", start);
    // The file grows to 4 GiB without the test writing that much. It must be refused from its
    // length alone.
    fs::resize_file(path, (uintmax_t)4 << 30);
    const Untouched before = Untouched::take();
    EXPECT_FALSE(savegame_read(path.c_str()));
    EXPECT_EQ(std::string(savegame.message), corrupted(path));
    expect_untouched(before);
}

TEST_F(Savegame, FileThatDoesNotOpenIsRefusedSilently)
{
    const Untouched before = Untouched::take();
    EXPECT_FALSE(savegame_read((folder.path + "no such save").c_str()));
    // A file that does not open gives an empty message, unlike a damaged one.
    EXPECT_STREQ(savegame.message, "");
    // A null path is refused the same way.
    EXPECT_FALSE(savegame_read(nullptr));
    EXPECT_STREQ(savegame.message, "");
    expect_untouched(before);
}

/* Anything but a regular file is refused as a missing one is, and never
 * opened for a read that could wait: a FIFO waits for a writer, maybe for
 * ever. Neither is the program ended. */
TEST_F(Savegame, WhatIsNoRegularFileIsRefusedAsAMissingFileIs)
{
    FifoWatchdog fifo(folder.path + "fifo");
    ASSERT_TRUE(fifo.made());
    const struct {
        const char *name;
        std::string path;
    } cases[] = {
        {"a folder", folder.path},
        {"a FIFO", fifo.path},
        {"a device", "/dev/null"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Untouched before = Untouched::take();
        EXPECT_FALSE(savegame_read(c.path.c_str()));
        EXPECT_STREQ(savegame.message, "") << "as for a file that does not exist";
        expect_untouched(before);
    }
    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";
}

TEST_F(Savegame, LoadSwitchesToTheSavedScenarioAndBack)
{
    /* A copy of the scenario elsewhere: the save names the copy, and loading
     * it makes the copy the current scenario. */
    const std::string copy = folder.write("Other/Copy (2 Levels).bin", read_file_bytes(scenario_path));
    // The save is made while the copy is the current scenario, so the file names the copy.
    replace_string(&savegame_paths.current_scenario_path, copy.c_str());
    play_a_little();
    save_now();
    // The current scenario is switched back before the read, and the read must switch to the copy
    // again.
    replace_string(&savegame_paths.current_scenario_path, scenario_path.c_str());
    ResourceFile *old_file = resources.scenario_file;
    ASSERT_TRUE(savegame_read(save_path.c_str()));
    EXPECT_STREQ(savegame_paths.current_scenario_path, copy.c_str());
    // Loading opened the copy, replacing the original scenario file.
    EXPECT_NE(resources.scenario_file, old_file);
    EXPECT_NE(game_tables.level_table, nullptr);
    // The previous map is released with the old file, so a map must be loaded for the saved level
    // before restoring.
    EXPECT_EQ(level_map.map, nullptr) << "the map of the closed file is no longer held";
    ASSERT_TRUE(load_level_map(game_state.level));
    EXPECT_TRUE(savegame_restore());
}

}  // namespace
