/*
 * Checks level-map loading by building a map plan, encoding it into a scenario through
 * LevelFixture, loading one level and inspecting the globals the loader fills: world, game_state,
 * level_map and level_view. Tiles sit on a 64 × 64 grid, and world positions are tile × 256 plus
 * 128 for the tile's centre. Each case that loads more than once inside one test calls
 * reset_level_state at its end, because the fixture's TearDown runs only once per test. Without
 * that call the next case would start from the previous case's loaded tables, map and graphics.
 */
#include "level_fixture.h"

#include "assets/map_objects.h"
#include "platform/video.h"
#include "state/actor.h"
#include "ui/screens.h"

#include <SDL3/SDL.h>

#include <set>

namespace {

using LevelMapTest = LevelFixture;

// World coordinate of a tile's centre: tile 6 gives 6 × 256 + 128 = 1664.
constexpr uint16_t centre(int tile) { return (uint16_t)(tile * 256 + 128); }

// Counts the non-null entries of level_view.wall_textures, which is how many wall textures the
// last load brought in.
int loaded_textures()
{
    int count = 0;
    for (const uint8_t *texture : level_view.wall_textures) {
        count += texture != nullptr;
    }
    return count;
}

// The encoded empty plan is asserted to be exactly LEVEL_MAP_FIXED_SIZE bytes. Resizing it to 4167
// cuts one byte and is refused, while 4168 keeps it whole and loads.
TEST_F(LevelMapTest, MapLengthDecidesWhetherItLoads)
{
    const struct {
        size_t length;
        bool loads;
    } cases[] = {{4167, false}, {4168, true}};
    for (const auto &c : cases) {
        Bytes map = encode_level_map(LevelMapPlan{});
        ASSERT_EQ(map.size(), LEVEL_MAP_FIXED_SIZE);
        map.resize(c.length);
        open_scenario({map});
        EXPECT_EQ(load_level_map(0), c.loads) << c.length;
        // Success leaves the map both held by id and pointed at, and refusal leaves neither.
        EXPECT_EQ(level_map.held_map_id != 0 && level_map.map != nullptr, c.loads) << c.length;
        reset_level_state();
    }
}

// The cases fit first texture = 2 × (low seven bits − 1). For example, 0x9D has low bits 29,
// giving textures 56 and 57, and 0x9E gives 58, whose pair is never loaded.
TEST_F(LevelMapTest, WallBytesChooseTexturePairsAndRows)
{
    const struct {
        uint8_t byte;
        int first_texture;
        bool pair_loaded;
    } cases[] = {{0x81, 0, true}, {0x9D, 56, true}, {0x9E, 58, false}};
    for (const auto &c : cases) {
        LevelMapPlan plan;
        map_tile(plan, 10, 12) = c.byte;
        ASSERT_TRUE(load(plan)) << (int)c.byte;
        EXPECT_EQ(tile_at(10, 12), c.byte | TILE_WALL);
        // The first 64 rows are indexed [y][x] and take the pair's first texture. The rows from 64
        // on are indexed [64 + x][y] and take the second.
        EXPECT_EQ(level_view.wall_rows[12][10], c.first_texture);
        EXPECT_EQ(level_view.wall_rows[64 + 10][12], c.first_texture + 1);
        // The empty tile east of the wall gets no face.
        EXPECT_EQ(level_view.wall_rows[12][11], NO_WALL);
        /* The door faces and frame are always there; texture 58 never. */
        EXPECT_EQ(loaded_textures(), (c.pair_loaded ? 2 : 0) + 5) << (int)c.byte;
        EXPECT_EQ(level_view.wall_textures[c.first_texture] != nullptr, c.pair_loaded);
        EXPECT_EQ(level_view.wall_textures[58], nullptr);
        for (int t = 59; t <= 63; t++) {
            EXPECT_NE(level_view.wall_textures[t], nullptr) << t;
        }
        reset_level_state();
    }
}

TEST_F(LevelMapTest, RemapAppliesOnlyToMarkedTextures)
{
    LevelMapPlan plan;
    // Pair 0 loads textures 0 and 1, and textures 60 and 61 come in on every level, so both even
    // and odd entries can be sampled.
    map_tile(plan, 1, 1) = wall_tile(0);
    ASSERT_TRUE(load(plan));
    /* Texture t is filled with colour t + 1; odd entries ask for the
     * remap, which adds 100. */
    EXPECT_EQ(level_view.wall_textures[0][5000], 1);
    EXPECT_EQ(level_view.wall_textures[1][5000], 102);
    EXPECT_EQ(level_view.wall_textures[60][0], 61);
    EXPECT_EQ(level_view.wall_textures[61][0], 162);
}

// Resource 136, the remap table, is replaced by a 255-byte one. The loader leaves it unused, so
// odd texture 61 keeps its plain colour 62 instead of 162.
TEST_F(LevelMapTest, ShortRemapTableIsNotUsed)
{
    LevelMapPlan plan;
    ASSERT_TRUE(load(plan, 65, {{fourcc("KDAT"), 136, Bytes(255, 7)}}));
    EXPECT_EQ(level_view.wall_textures[61][0], 62);
}

// Types 99 and 125 are skipped as three-byte objects, and the pushwall takes four bytes. The
// statics at 6,6 and 9,9 read correctly only if those widths are right. Their shapes 140 and 135
// are type + 112.
TEST_F(LevelMapTest, IgnoredTypesTakeThreeBytesAndPushwallsFour)
{
    LevelMapPlan plan;
    add_map_object(plan, 5, 5, 99);
    add_map_object(plan, 6, 6, 28);
    add_map_object(plan, 7, 7, 125);
    add_pushwall(plan, 20, 20, 3);
    add_map_object(plan, 9, 9, 23);
    ASSERT_TRUE(load(plan));
    ASSERT_EQ(world.static_count, 2);
    EXPECT_EQ(world.statics[0].x, centre(6));
    EXPECT_EQ(world.statics[0].type, 140);
    EXPECT_EQ(world.statics[1].y, centre(9));
    EXPECT_EQ(world.statics[1].type, 135);
    EXPECT_EQ(tile_at(6, 6), TILE_ITEMS);
    EXPECT_EQ(tile_at(5, 5), 0);
    // The pushwall's tile takes 0x2280 and counts one secret, while the ignored type at 5,5 sets
    // no bits.
    EXPECT_EQ(tile_at(20, 20), 0x2280);
    EXPECT_EQ(game_state.secrets_total, 1);
}

// Types 19 to 22 set the starting angle to 128, 0, 384 and 256. The player always lands in actor
// slot 0 with the area code of its tile.
TEST_F(LevelMapTest, PlayerStartFacesByType)
{
    const struct {
        uint8_t type;
        uint16_t angle;
    } cases[] = {{19, 128}, {20, 0}, {21, 384}, {22, 256}};
    for (const auto &c : cases) {
        LevelMapPlan plan;
        map_tile(plan, 30, 40) = 5;
        add_map_object(plan, 30, 40, c.type);
        ASSERT_TRUE(load(plan));
        EXPECT_EQ(game_state.angle, c.angle) << (int)c.type;
        EXPECT_EQ(world.actors[0].x, centre(30));
        EXPECT_EQ(world.actors[0].y, centre(40));
        EXPECT_EQ(world.actors[0].kind, PLAYER_KIND);
        EXPECT_EQ(world.actors[0].area, 5);
        EXPECT_EQ(world.actor_count, 1);
        reset_level_state();
    }
}

TEST_F(LevelMapTest, PlayerStartWakesTheAreasItReaches)
{
    LevelMapPlan plan;
    plan.area_numbers.resize(64);
    for (int code = 0; code < 64; code++) {
        plan.area_numbers[code] = (uint8_t)(63 - code);
    }
    plan.area_numbers[9] = 200;  /* beyond the flags: kept inside them */
    // Tile code 3 maps through area_numbers to 63 − 3 = 60, so only area 60 is woken.
    map_tile(plan, 3, 3) = 3;
    add_map_object(plan, 3, 3, 20);
    ASSERT_TRUE(load(plan));
    for (int area = 0; area < AREA_COUNT; area++) {
        EXPECT_EQ(world.area_awake[area], area == 60) << area;
    }
    // Entry 9 was 200, and the loader brings it below AREA_COUNT.
    EXPECT_LT(world.area_numbers[9], AREA_COUNT);
    EXPECT_EQ(world.connection_count, 0);
}

// Types 90 and 96 take side_a from the west tile and side_b from the east tile. Types 91 and 97
// take them from south and north. The door kind is type − 90.
TEST_F(LevelMapTest, DoorsTakeTheirSidesByOrientation)
{
    const struct {
        uint8_t type;
        uint16_t side_a, side_b;
    } cases[] = {{90, 1, 2}, {91, 3, 4}, {96, 1, 2}, {97, 3, 4}};
    for (const auto &c : cases) {
        LevelMapPlan plan;
        map_tile(plan, 9, 10) = 1;   /* west */
        map_tile(plan, 11, 10) = 2;  /* east */
        map_tile(plan, 10, 11) = 3;  /* south */
        map_tile(plan, 10, 9) = 4;   /* north */
        // A first door at 2,2 puts the tested door at index 1, so doors are appended in object
        // order.
        add_map_object(plan, 2, 2, 90);
        add_map_object(plan, 10, 10, c.type);
        ASSERT_TRUE(load(plan));
        ASSERT_EQ(world.door_count, 2);
        const Door &door = world.doors[1];
        EXPECT_EQ(door.tile_x, 10);
        EXPECT_EQ(door.tile_y, 10);
        EXPECT_EQ(door.kind, c.type - 90);
        EXPECT_EQ(door.state, DOOR_CLOSED);
        EXPECT_EQ(door.position, 0);
        EXPECT_EQ(door.side_a, c.side_a) << (int)c.type;
        EXPECT_EQ(door.side_b, c.side_b) << (int)c.type;
        EXPECT_EQ(tile_at(10, 10), 0x2480 | 1);
        reset_level_state();
    }
}

TEST_F(LevelMapTest, DoorOnTheMapEdgeSeesAreaZeroBeyond)
{
    LevelMapPlan plan;
    map_tile(plan, 1, 0) = 7;
    map_tile(plan, 63, 6) = 8;
    // At 0,0 the west neighbour lies outside the grid and reads as area 0, while the east tile 1,0
    // gives 7. The second door, oriented by type 91, takes south 63,6 as side_a.
    add_map_object(plan, 0, 0, 90);
    add_map_object(plan, 63, 5, 91);
    ASSERT_TRUE(load(plan));
    ASSERT_EQ(world.door_count, 2);
    EXPECT_EQ(world.doors[0].side_a, 0);
    EXPECT_EQ(world.doors[0].side_b, 7);
    EXPECT_EQ(world.doors[1].side_a, 8);
    EXPECT_EQ(world.doors[1].side_b, 0);
}

// Types 23 to 58 map to shape type + 112 (23 → 135, 58 → 170), and type 59 maps to shape 40. Each
// type adds no bit, TILE_SOLID or TILE_ITEMS. Only 48 and 52 among these count as treasure, and
// every placed shape is loaded.
TEST_F(LevelMapTest, StaticsAddTileBitsShapesAndTreasures)
{
    const struct {
        uint8_t type;
        uint16_t shape, bits;
        bool treasure;
    } cases[] = {
        {23, 135, 0, false},          {24, 136, TILE_SOLID, false}, {28, 140, TILE_ITEMS, false},
        {34, 146, 0, false},          {38, 150, TILE_SOLID, false}, {47, 159, TILE_ITEMS, false},
        {48, 160, TILE_ITEMS, true},  {52, 164, TILE_ITEMS, true},  {53, 165, TILE_SOLID, false},
        {58, 170, TILE_ITEMS, false}, {59, 40, 0, false},
    };
    for (const auto &c : cases) {
        LevelMapPlan plan;
        map_tile(plan, 4, 4) = 6;
        add_map_object(plan, 4, 4, c.type);
        ASSERT_TRUE(load(plan));
        ASSERT_EQ(world.static_count, 1);
        EXPECT_EQ(world.statics[0].type, c.shape) << (int)c.type;
        EXPECT_EQ(world.statics[0].area, 6);
        EXPECT_EQ(tile_at(4, 4), 6 | c.bits) << (int)c.type;
        EXPECT_EQ(game_state.treasures_total, c.treasure ? 1 : 0) << (int)c.type;
        EXPECT_NE(level_view.shapes[c.shape].bytes, nullptr) << (int)c.type;
        reset_level_state();
    }
}

// Types 108 onward give kind type − 108 with flags 0x41, and kinds 13 and 16 get no flags. Types
// from 126 give kind type − 126 with bit 0x10 added. Only flagged kinds with bit 0x01 add to
// kills_total.
TEST_F(LevelMapTest, ActorsStartInTheirStandingState)
{
    const struct {
        uint8_t type;
        int32_t kind;
        uint16_t flags;
        uint16_t kills;
    } cases[] = {
        {108, 0, 0x41, 1}, {111, 3, 0x41, 1}, {120, 12, 0x41, 1}, {121, 13, 0, 0},
        {124, 16, 0, 0},   {126, 0, 0x51, 1}, {139, 13, 0x10, 0},
    };
    for (const auto &c : cases) {
        LevelMapPlan plan;
        map_tile(plan, 12, 13) = 9;
        add_map_object(plan, 12, 13, c.type);
        ASSERT_TRUE(load(plan));
        // Slot 0 is held for the player even with no start object, so the placed actor is index 1.
        ASSERT_EQ(world.actor_count, 2) << (int)c.type;
        const Actor &a = world.actors[1];
        const ActorKind &kind = actor_kinds[c.kind];
        EXPECT_EQ(a.kind, c.kind);
        EXPECT_EQ(a.x, centre(12));
        EXPECT_EQ(a.y, centre(13));
        EXPECT_EQ(a.tile_x, 12);
        EXPECT_EQ(a.tile_y, 13);
        EXPECT_EQ(a.area, 9);
        EXPECT_EQ(a.state, kind.stand_state);
        EXPECT_EQ(a.shape, actor_states[kind.stand_state].shape);
        EXPECT_EQ(a.tics_left, actor_states[kind.stand_state].tics);
        EXPECT_EQ(a.hit_points, kind.hit_points);
        EXPECT_EQ(a.speed, kind.speed);
        EXPECT_EQ(a.flags, c.flags) << (int)c.type;
        EXPECT_EQ(a.dir, DIR_NONE);
        EXPECT_EQ(a.distance, 0);
        EXPECT_EQ(a.reaction, 0);
        EXPECT_EQ(game_state.kills_total, c.kills) << (int)c.type;
        EXPECT_EQ(tile_at(12, 13), 9 | TILE_ACTOR);
        EXPECT_EQ(level_map.map[13 * 64 + 12], 1) << "the object layer holds the index";
        reset_level_state();
    }
}

TEST_F(LevelMapTest, ActorKindsLoadTheirShapeSets)
{
    const struct {
        uint8_t type;
        std::vector<std::pair<int, int>> ranges;
    } cases[] = {
        {108, {{30, 40}, {157, 157}}},
        {110, {{114, 124}, {157, 158}}},
        {111, {{20, 29}}},
        {117, {{9, 19}, {151, 152}}},  /* kind 9 also loads the silver key it drops */
        {118, {{51, 60}, {72, 82}}},
        {121, {{171, 171}}},
        {124, {{174, 174}}},
        {134, {{61, 71}, {151, 151}}},
    };
    for (const auto &c : cases) {
        LevelMapPlan plan;
        add_map_object(plan, 12, 13, c.type);
        ASSERT_TRUE(load(plan));
        std::vector<int> loaded, expected;
        // The scan starts at 9 because shapes 1 to 8 are loaded on every level and are checked
        // separately.
        for (int s = 9; s <= 174; s++) {
            if (level_view.shapes[s].bytes) {
                loaded.push_back(s);
            }
        }
        for (const auto &range : c.ranges) {
            for (int s = range.first; s <= range.second; s++) {
                expected.push_back(s);
            }
        }
        EXPECT_EQ(loaded, expected) << (int)c.type;
        for (int s = 1; s <= 8; s++) {
            EXPECT_NE(level_view.shapes[s].bytes, nullptr) << s;
        }
        reset_level_state();
    }
}

TEST_F(LevelMapTest, ActorKindsLoadEveryShapeTheirStatesShow)
{
    /* Kind 12 is the player's: placed on a map it shows shapes its set
     * does not name. */
    for (int kind = 0; kind < ACTOR_KIND_COUNT; kind++) {
        if (kind == PLAYER_KIND) {
            continue;
        }
        LevelMapPlan plan;
        add_map_object(plan, 12, 13, (uint8_t)(108 + kind));
        ASSERT_TRUE(load(plan));
        const ActorKind &info = actor_kinds[kind];
        std::vector<int> todo = {info.chase_state, info.stand_state, info.attack_state, info.death_state};
        // A zero pain_state means the kind has none, so state 0 is not walked for it.
        if (info.pain_state) {
            todo.push_back(info.pain_state);
        }
        std::set<int> states;
        while (!todo.empty()) {
            const int s = todo.back();
            todo.pop_back();
            // insert reports false for a state already seen, which ends the walk when next links
            // form a cycle.
            if (states.insert(s).second) {
                todo.push_back(actor_states[s].next);
                EXPECT_NE(level_view.shapes[actor_states[s].shape].bytes, nullptr)
                    << "kind " << kind << " state " << s << " shape " << actor_states[s].shape;
            }
        }
        reset_level_state();
    }
}

// The 130 actors, 401 statics and 66 doors overrun their lists, and the loader drops the extras.
// The rows used (1–3, 10–16, 30–31) keep the three kinds from sharing tiles.
TEST_F(LevelMapTest, FullListsDropFurtherObjects)
{
    LevelMapPlan plan;
    for (int i = 0; i < 130; i++) {
        add_map_object(plan, 1 + i % 60, 1 + i / 60, 108);
    }
    for (int i = 0; i < 401; i++) {
        add_map_object(plan, 1 + i % 60, 10 + i / 60, 23);
    }
    for (int i = 0; i < 66; i++) {
        add_map_object(plan, 1 + i % 60, 30 + i / 60, 90);
    }
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(world.actor_count, MAX_ACTORS);
    // One slot is the player's, so one fewer enemy is counted than actors stored.
    EXPECT_EQ(game_state.kills_total, MAX_ACTORS - 1);
    EXPECT_EQ(world.static_count, MAX_STATICS);
    EXPECT_EQ(world.door_count, MAX_DOORS);
    /* The 129th actor's tile was left alone. */
    EXPECT_EQ(tile_at(1 + 127 % 60, 1 + 127 / 60) & TILE_ACTOR, 0);
    // i = 126 is the last actor placed and i = 127 the first dropped, so placement stops exactly
    // when the list fills.
    EXPECT_EQ(tile_at(1 + 126 % 60, 1 + 126 / 60) & TILE_ACTOR, TILE_ACTOR);
}

// Type 100 on a wall adds 0x0180 and type 101 adds 0x8080, on top of the wall bits.
TEST_F(LevelMapTest, ExitSwitchesAddTheirBits)
{
    LevelMapPlan plan;
    map_tile(plan, 5, 6) = wall_tile(2);
    map_tile(plan, 7, 6) = wall_tile(2);
    add_map_object(plan, 5, 6, 100);
    add_map_object(plan, 7, 6, 101);
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(tile_at(5, 6), wall_tile(2) | TILE_WALL | 0x0180);
    EXPECT_EQ(tile_at(7, 6), wall_tile(2) | TILE_WALL | 0x8080);
}

// The pushwall stands on a wall_tile(3) tile, whose pair is textures 6 and 7. Its faces are copied
// into both orientations for the tile and the two tiles each way it could slide to. Southward this
// stops at 20,21, since 20,22 is already a wall.
TEST_F(LevelMapTest, PushwallFacesCoverWhereItCanSlide)
{
    LevelMapPlan plan;
    map_tile(plan, 20, 20) = wall_tile(3);
    map_tile(plan, 20, 22) = wall_tile(1);  /* two rows south: already a wall */
    add_pushwall(plan, 20, 20, 4);
    ASSERT_TRUE(load(plan));
    const int cells[][2] = {{20, 20}, {21, 20}, {22, 20}, {19, 20}, {18, 20}, {20, 21}, {20, 19}, {20, 18}};
    for (const auto &cell : cells) {
        EXPECT_EQ(level_view.wall_rows[cell[1]][cell[0]], 6) << cell[0] << "," << cell[1];
        EXPECT_EQ(level_view.wall_rows[64 + cell[0]][cell[1]], 7) << cell[0] << "," << cell[1];
    }
    // The wall at 20,22 keeps its own pair's first texture 2, and the tiles three away in x get
    // nothing.
    EXPECT_EQ(level_view.wall_rows[22][20], 2);
    EXPECT_EQ(level_view.wall_rows[20][23], NO_WALL);
    EXPECT_EQ(level_view.wall_rows[20][17], NO_WALL);
    EXPECT_NE(level_view.wall_textures[6], nullptr) << "the pushwall's pair is the map's";
}

// From 0,63 the faces reach two tiles east and two north and write nothing outside the grid. The
// tile is empty, so the faces take texture 0.
TEST_F(LevelMapTest, PushwallOnTheMapEdgeStaysInside)
{
    LevelMapPlan plan;
    add_pushwall(plan, 0, 63, 1);
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(level_view.wall_rows[63][0], 0);
    EXPECT_EQ(level_view.wall_rows[63][2], 0);
    EXPECT_EQ(level_view.wall_rows[61][0], 0);
}

// Objects with x of 64 or more, or y of 64 or more, are skipped but still consume their bytes, so
// the static at 2,3 reads right. The only actor left is the player slot.
TEST_F(LevelMapTest, ObjectsOutsideTheMapAreSkipped)
{
    LevelMapPlan plan;
    add_map_object(plan, 64, 3, 23);
    add_map_object(plan, 3, 200, 108);
    add_pushwall(plan, 255, 255, 2);
    add_map_object(plan, 2, 3, 23);
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(world.static_count, 1);
    EXPECT_EQ(world.statics[0].x, centre(2));
    EXPECT_EQ(world.actor_count, 1);
    EXPECT_EQ(game_state.secrets_total, 0);
}

// The walk ends where the object would run past the map. The pushwall before it still counts its
// secret, and nothing is placed at 12,12.
TEST_F(LevelMapTest, ObjectWalkStopsAtTheEndOfTheMap)
{
    LevelMapPlan plan;
    add_pushwall(plan, 10, 10, 1);
    add_map_object(plan, 12, 12, 98);  /* its fourth byte would lie past the end */
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(game_state.secrets_total, 1);
    EXPECT_EQ(tile_at(12, 12), 0);
}

// Each plan breaks one consistency rule: an object count of 2 with one object stored, a tree count
// of 2 with one entry, a node child of 5 in a two-entry tree, a node leading back to entry 0,
// segments carrying 0 where valid trees carry 0x40, and a tree offset placed inside the tile
// bytes.
TEST_F(LevelMapTest, InconsistentMapsFailToLoad)
{
    LevelMapPlan objects_past_end;
    add_map_object(objects_past_end, 3, 3, 23);
    objects_past_end.object_count_word = 2;

    LevelMapPlan tree_past_end;
    tree_past_end.bsp = single_segment_tree();
    tree_past_end.bsp_count_word = 2;

    LevelMapPlan child_out_of_range;
    child_out_of_range.bsp = {bsp_node(10, 1, 1, 5), bsp_segment(10, 0x40, 0, 2, 0, 0)};

    LevelMapPlan looping_tree;
    looping_tree.bsp = {bsp_node(10, 1, 1, 0), bsp_segment(10, 0x40, 0, 2, 0, 0)};

    LevelMapPlan unterminated_list;
    unterminated_list.bsp = {bsp_segment(10, 0, 0, 2, 0, 0), bsp_segment(10, 0, 2, 4, 0, 0)};

    LevelMapPlan tree_over_tiles;
    tree_over_tiles.bsp = single_segment_tree();
    tree_over_tiles.bsp_offset_word = 4000;
    const BspBytes segment = single_segment_tree()[0];
    std::copy(segment.begin(), segment.end(), tree_over_tiles.tiles.begin() + 4000);

    const struct {
        const char *name;
        const LevelMapPlan &plan;
    } cases[] = {
        {"objects past the end", objects_past_end}, {"tree past the end", tree_past_end},
        {"child out of range", child_out_of_range}, {"looping tree", looping_tree},
        {"unterminated list", unterminated_list},   {"tree over the tile bytes", tree_over_tiles},
    };
    for (const auto &c : cases) {
        // A refused map must leave neither the map nor the tree pointer set.
        EXPECT_FALSE(load(c.plan)) << c.name;
        EXPECT_EQ(level_map.map, nullptr) << c.name;
        EXPECT_EQ(level_view.bsp, nullptr) << c.name;
        reset_level_state();
    }
}

TEST_F(LevelMapTest, ValidTreeIsPointedAtInsideTheMap)
{
    LevelMapPlan plan;
    add_map_object(plan, 3, 3, 23);
    plan.bsp = {bsp_node(10, 1, 1, 2), bsp_segment(10, 0x40, 0, 2, 0, 0), bsp_segment(10, 0x42, 2, 4, 1, 0)};
    ASSERT_TRUE(load(plan));
    EXPECT_EQ(level_view.bsp_count, 3);
    // The tree lies in the loaded map itself, just after the fixed part and the single three-byte
    // object.
    EXPECT_EQ((const uint8_t *)level_view.bsp, level_map.map + LEVEL_MAP_FIXED_SIZE + 3);
    EXPECT_EQ(level_view.pushwall_segment, nullptr);
}

// A texture-entry count of 64 refuses even an empty map, and 65 loads it.
TEST_F(LevelMapTest, TextureListOfSixtyFourEntriesFailsEveryLevel)
{
    EXPECT_FALSE(load(LevelMapPlan{}, 64));
    reset_level_state();
    EXPECT_TRUE(load(LevelMapPlan{}, 65));
}

TEST_F(LevelMapTest, MissingWallTextureFailsTheLevel)
{
    LevelMapPlan plan;
    map_tile(plan, 1, 1) = wall_tile(3);
    // With resource 137 replaced by this eight-word list, the wall at 1,1 cannot get its textures
    // and the load fails.
    EXPECT_FALSE(load(plan, 65, {{fourcc("KDAT"), 137, encode_word_list({0, 1000, 1001, 1002, 1003, 1004, 1005, 0})}}));
}

// Level table 146 names resource 137, the wall-texture list, as its first map.
TEST_F(LevelMapTest, MapIdNamingAGameTableFailsAndLeavesTheTableHeld)
{
    /* A level table whose first map is the wall-texture list itself. */
    const Bytes table = encode_level_table(137, {{0xFFFF, 0xFFFF, 0, 0, 1}});
    Bytes list;
    put_be16(list, 0);
    // The leading word plus 2100 entries make 4202 bytes, more than a map needs, so the length
    // check alone does not reject it.
    for (int t = 0; t < 2100; t++) {
        put_be16(list, 1000 + t % 64);
    }
    open_scenario({}, 65, {{fourcc("KDAT"), 146, table}, {fourcc("KDAT"), 137, list}});
    ASSERT_NE(game_tables.level_table, nullptr);
    EXPECT_FALSE(load_level_map(0));
    EXPECT_EQ(level_map.held_map_id, 0) << "a refused map is not held";
    /* Each of these purges the held map: had the refused id been held, the
     * list would be freed from under the game tables. */
    EXPECT_FALSE(load_level_map(0));
    release_level_map();
    // The list still has its data after the refused loads and a release, so the game tables still
    // read it.
    ASSERT_NE(game_data_find(137)->data, nullptr);
    EXPECT_EQ(game_tables.wall_texture_list[1], 1000);
}

// The first load rewrites the object layer in memory, and the actor's cell then holds 1. The
// second load still finds type 108 there with area 5, so it starts from the stored map bytes.
TEST_F(LevelMapTest, ReloadReadsTheMapAfresh)
{
    LevelMapPlan plan;
    map_tile(plan, 10, 10) = 5;
    add_map_object(plan, 10, 10, 108);
    open_scenario({encode_level_map(plan)});
    ASSERT_TRUE(load_level_map(0));
    EXPECT_EQ(level_map.map[10 * 64 + 10], 1);
    ASSERT_TRUE(load_level_map(0));
    EXPECT_EQ(tile_at(10, 10), 5 | TILE_ACTOR);
    EXPECT_EQ(world.actors[1].area, 5);
}

// Level n uses resource TEST_FIRST_MAP_ID + n. kills and secrets_found are zeroed, and totals are
// recounted per level. The treasure of level 0 is not carried into level 1.
TEST_F(LevelMapTest, LevelNumberSelectsItsMapAndCountersRestart)
{
    LevelMapPlan first, second;
    add_map_object(first, 3, 3, 48);
    add_map_object(second, 3, 3, 23);
    open_scenario({encode_level_map(first), encode_level_map(second)});
    game_state.kills = 4;
    game_state.secrets_found = 2;
    ASSERT_TRUE(load_level_map(0));
    EXPECT_EQ(game_state.treasures_total, 1);
    EXPECT_EQ(game_state.kills, 0);
    EXPECT_EQ(game_state.secrets_found, 0);
    ASSERT_TRUE(load_level_map(1));
    EXPECT_EQ(level_map.held_map_id, TEST_FIRST_MAP_ID + 1);
    EXPECT_EQ(game_state.treasures_total, 0);
    EXPECT_EQ(world.statics[0].type, 135);
}

// With no progress callback the bar keeps width 0. With loading_progress set on a 320 × 200 video,
// a load leaves the bar 184 wide.
TEST_F(LevelMapTest, LoadingBarEndsFullWhenTheGameDrawsIt)
{
    ASSERT_TRUE(load(LevelMapPlan{}));
    EXPECT_EQ(video.loading_bar.w, 0.0f) << "no bar without a progress callback";
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
    video_configure(320, 200);
    show_loading_screen();
    level_map.progress = loading_progress;
    ASSERT_TRUE(load_level_map(0));
    level_map.progress = nullptr;
    EXPECT_EQ(video.loading_bar.w, 184.0f);
    video_close();
    SDL_Quit();
}

// release_level_map frees the map resource and the tree pointer into it. free_level_graphics drops
// every wall texture and shape.
TEST_F(LevelMapTest, ReleaseForgetsTheMapAndGraphics)
{
    LevelMapPlan plan;
    plan.bsp = single_segment_tree();
    ASSERT_TRUE(load(plan));
    const ResourceEntry *entry = game_data_find(TEST_FIRST_MAP_ID);
    ASSERT_NE(entry->data, nullptr);
    release_level_map();
    free_level_graphics();
    EXPECT_EQ(entry->data, nullptr);
    EXPECT_EQ(level_map.map, nullptr);
    EXPECT_EQ(level_view.bsp, nullptr);
    EXPECT_EQ(loaded_textures(), 0);
    EXPECT_EQ(level_view.shapes[1].bytes, nullptr);
}

// The scenario lacks resource 146, the level table. The sequence exits with code 1 and this
// message.
TEST(LevelMapDeathTest, NoLevelTableStopsTheProgram)
{
    TempFolder folder;
    std::vector<ForkResource> list = level_test_resources(1);
    std::erase_if(list, [](const ForkResource &r) { return r.id == 146; });
    const std::string path = folder.write("scenario", compose_resource_fork(list));
    EXPECT_EXIT(
        {
            resources.main_file = resource_file_open(path.c_str(), nullptr);
            load_game_tables();
            load_level_map(0);
        },
        ::testing::ExitedWithCode(1), "No levels found in scenario file");
}

} // namespace
