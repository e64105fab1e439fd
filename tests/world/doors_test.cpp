/* Door timings, the doorway checks, locks, and the area connections an
 * opening door makes; pushwall travel. */
#include "world/doors.h"
#include "world/pushwall.h"
#include "world_fixture.h"

#include <vector>

namespace {

// The fixture uses the open floor with a single door, which door() reads back as index 0 of
// world.doors.
class Doors : public OpenFloor {
protected:
    /* A door between area 1 (west) and area 2 (east), the player in area
     * 1 a few tiles west of it. */
    void SetUp() override
    {
        OpenFloor::SetUp();
        // A wall down column 20 leaves the door as the only way between the halves; the tile
        // values 1 and 2 mark the area of each floor tile on either side.
        for (int r = 1; r < MAP_SIZE - 1; r++) {
            wall(20, r);
        }
        for (int r = 1; r < MAP_SIZE - 1; r++) {
            for (int c = 1; c < 20; c++) tile_at(c, r) = 1;
            for (int c = 21; c < MAP_SIZE - 1; c++) tile_at(c, r) = 2;
        }
        place_player(15, 10);
        place_door(20, 10, 0, 1, 2);
    }

    static Door &door() { return world.doors[0]; }

    // Runs update_doors with the current play.tics until the door reaches state. It returns the
    // 1-based pass on which that happened, or -1 after 1000 passes.
    int passes_until(uint16_t state)
    {
        for (int pass = 1; pass <= 1000; pass++) {
            update_doors();
            if (door().state == state) {
                return pass;
            }
        }
        return -1;
    }
};

// Expected passes for each phase at a given play.tics. At 3 ticks a pass the door moves 12 a pass,
// so 255 takes 22 passes and the 120 open ticks take 40 passes.
struct DoorTiming {
    uint16_t tics;
    int to_open, open_for, to_close;
};

/* 4 units a tick to 255, 120 ticks open, 4 units a tick back to 0. */
const DoorTiming DOOR_TIMINGS[] = {{1, 64, 120, 64}, {2, 32, 60, 32}, {3, 22, 40, 22}, {4, 16, 30, 16}};

TEST_F(Doors, OpenStandAndCloseByTheTicks)
{
    // Each round ends with the door closed at position 0, so the next timing starts from the same
    // place without a reset. The tile loses its solid and wall bits only once the door is fully
    // open, and gets them back as closing begins.
    for (const DoorTiming &t : DOOR_TIMINGS) {
        SCOPED_TRACE(t.tics);
        play.tics = t.tics;
        door().state = DOOR_OPENING;
        EXPECT_EQ(passes_until(DOOR_OPEN), t.to_open);
        EXPECT_EQ(door().position, 255);
        EXPECT_EQ(tile_at(20, 10) & (TILE_SOLID | TILE_WALL), 0);
        EXPECT_EQ(passes_until(DOOR_CLOSING), t.open_for);
        EXPECT_EQ(tile_at(20, 10) & (TILE_SOLID | TILE_WALL), TILE_SOLID | TILE_WALL);
        EXPECT_EQ(passes_until(DOOR_CLOSED), t.to_close);
        EXPECT_EQ(door().position, 0);
    }
}

TEST_F(Doors, AnOpeningDoorJoinsItsAreasUntilItHasClosed)
{
    // The first pass after use_door adds the 1-2 pair and wakes area 2. The pair stays while the
    // door closes, and it goes, with area 2 asleep again, only when the door is fully closed.
    EXPECT_FALSE(world.area_awake[2]);
    use_door(0);
    update_doors();
    ASSERT_EQ(world.connection_count, 1);
    EXPECT_EQ(world.connections[0].a, 1);
    EXPECT_EQ(world.connections[0].b, 2);
    EXPECT_TRUE(world.area_awake[2]);
    passes_until(DOOR_CLOSING);
    EXPECT_EQ(world.connection_count, 1) << "still joined while closing";
    passes_until(DOOR_CLOSED);
    EXPECT_EQ(world.connection_count, 0);
    EXPECT_FALSE(world.area_awake[2]);
}

// Two passes of no ticks neither move the door nor add a pair. Two passes of one tick then move it
// 4 each, to 8, still with only one pair.
TEST_F(Doors, APassOfNoTicksAddsNoSecondPair)
{
    use_door(0);
    play.tics = 0;
    update_doors();
    update_doors();
    play.tics = 1;
    update_doors();
    update_doors();
    EXPECT_EQ(world.connection_count, 1);
    EXPECT_EQ(door().position, 8);
}

// A second door between the same areas is used and given a pass of no ticks, which adds no pair.
// It is then used again, so it is closing without having moved. Its one-tick pass closes it, and
// the pair made by the first door, still open, must stay.
TEST_F(Doors, ADoorThatNeverMovedLeavesAnotherDoorsPair)
{
    use_door(0);
    update_doors();
    passes_until(DOOR_OPEN);
    ASSERT_EQ(world.connection_count, 1);
    const Door &other = place_door(20, 30, 0, 1, 2);
    use_door(1);
    play.tics = 0;
    update_doors();
    EXPECT_EQ(world.connection_count, 1) << "no pair from a pass of no ticks";
    use_door(1);
    ASSERT_EQ(other.state, DOOR_CLOSING);
    play.tics = 1;
    update_doors();
    EXPECT_EQ(other.state, DOOR_CLOSED);
    EXPECT_EQ(door().state, DOOR_OPEN);
    ASSERT_EQ(world.connection_count, 1) << "the open door's pair survives";
    EXPECT_EQ(world.connections[0].a, 1);
    EXPECT_EQ(world.connections[0].b, 2);
    EXPECT_TRUE(world.area_awake[2]);
}

TEST_F(Doors, ReopeningWhileClosingKeepsOnePair)
{
    // Reopening a door that has begun closing, then letting it open fully, must not add a second
    // pair.
    use_door(0);
    passes_until(DOOR_CLOSING);
    update_doors();
    use_door(0);
    EXPECT_EQ(door().state, DOOR_OPENING);
    passes_until(DOOR_OPEN);
    EXPECT_EQ(world.connection_count, 1);
}

TEST_F(Doors, ClosingOnlyRemovesAPairThatIsThere)
{
    // This pair joins other areas. A door closing from position 4 finishes in one pass and must
    // leave alone a pair it does not find.
    world.connections[0] = {5, 6};
    world.connection_count = 1;
    door().state = DOOR_CLOSING;
    door().position = 4;
    update_doors();
    EXPECT_EQ(door().state, DOOR_CLOSED);
    ASSERT_EQ(world.connection_count, 1);
    EXPECT_EQ(world.connections[0].a, 5);
}

TEST_F(Doors, ThePlayerInTheDoorwayKeepsItOpen)
{
    // An open door with timer 119 tries to close on each pass. With the player 218 units west and
    // south of the tile centre it stays open and the timer does not advance. At 219 units west the
    // doorway is clear and the door starts closing.
    door().state = DOOR_OPEN;
    door().position = 255;
    door().timer = 119;
    tile_at(20, 10) &= (uint16_t)~(TILE_SOLID | TILE_WALL);
    player().x = (uint16_t)(centre(20) - 218);
    player().y = (uint16_t)(centre(10) + 218);
    for (int pass = 0; pass < 5; pass++) {
        update_doors();
        EXPECT_EQ(door().state, DOOR_OPEN);
        EXPECT_EQ(door().timer, 119) << "tried again every pass";
    }
    player().x = (uint16_t)(centre(20) - 219);
    update_doors();
    EXPECT_EQ(door().state, DOOR_CLOSING);
}

TEST_F(Doors, WhatLiesInTheDoorway)
{
    struct Case {
        uint16_t bit;
        uint16_t state, timer;
    };
    // A body turns an open door into DOOR_HELD_OPEN and keeps its timer. Items or an actor keep
    // the door open and set the timer back to 60. The second pass checks that none of these lets
    // the door close at once.
    const Case cases[] = {{TILE_BODY, DOOR_HELD_OPEN, 119}, {TILE_ITEMS, DOOR_OPEN, 60}, {TILE_ACTOR, DOOR_OPEN, 60}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bit);
        door().state = DOOR_OPEN;
        door().timer = 119;
        tile_at(20, 10) = TILE_DOOR | c.bit;
        update_doors();
        EXPECT_EQ(door().state, c.state);
        EXPECT_EQ(door().timer, c.timer);
        update_doors();
        EXPECT_NE(door().state, DOOR_CLOSING);
    }
    /* A closing door that something enters opens again. */
    for (uint16_t bit : {TILE_BODY, TILE_ITEMS, TILE_ACTOR}) {
        // The tile carries the solid and wall bits of a closing door. The reversal keeps position
        // 100, so the door opens again from where it was.
        door().state = DOOR_CLOSING;
        door().position = 100;
        tile_at(20, 10) = TILE_DOOR | TILE_SOLID | TILE_WALL | bit;
        update_doors();
        EXPECT_EQ(door().state, DOOR_OPENING);
        EXPECT_EQ(door().position, 100);
    }
}

TEST_F(Doors, LocksWantTheirKey)
{
    struct Case {
        uint16_t kind, keys;
        bool opens;
    };
    // Each case is traced as kind*10+keys, so 31 is kind 3 with keys 1. Kinds 0, 1, 6 and 7 open
    // with no keys, kind 3 opens with keys 1 and kind 5 with keys 2. Kinds 2 and 4 stay shut with
    // each keys value tried.
    const Case cases[] = {{0, 0, true},  {1, 0, true},  {2, 0, false}, {3, 1, true}, {2, 2, false},
                          {4, 0, false}, {5, 2, true},  {4, 1, false}, {6, 0, true}, {7, 0, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 10 + c.keys);
        door().kind = c.kind;
        door().state = DOOR_CLOSED;
        game_state.keys = c.keys;
        use_door(0);
        EXPECT_EQ(door().state, c.opens ? DOOR_OPENING : DOOR_CLOSED);
    }
}

TEST_F(Doors, UsingAnOpeningDoorClosesItAtOnce)
{
    door().state = DOOR_OPENING;
    door().position = 40;
    // Using a door in the middle of opening reverses it at once and makes the tile solid again. A
    // held-open door ignores the use.
    player().x = centre(19);  /* right beside it: no doorway check for it */
    use_door(0);
    EXPECT_EQ(door().state, DOOR_CLOSING);
    EXPECT_EQ(tile_at(20, 10) & (TILE_SOLID | TILE_WALL), TILE_SOLID | TILE_WALL);
    door().state = DOOR_HELD_OPEN;
    use_door(0);
    EXPECT_EQ(door().state, DOOR_HELD_OPEN);
}

TEST_F(Doors, DamagedDoorNumbersAndAreaCodesStayInBounds)
{
    // Door number 200 names no placed door, and tile_x 300 lies off the map. Area codes 0xFFFF and
    // 0x1234 come out as 63 and 0x34, their low six bits.
    use_door(200);
    door().side_a = 0xFFFF;
    door().side_b = 0x1234;
    door().tile_x = 300;
    door().state = DOOR_OPENING;
    update_doors();
    EXPECT_EQ(world.connections[0].a, 63);
    EXPECT_EQ(world.connections[0].b, 0x34);
}

using Pushwalls = OpenFloor;

struct PushCase {
    int direction;
    int step_x, step_y;
};

// Directions 0 to 3 step north (row -1), east, south and west.
const PushCase PUSHES[] = {{0, 0, -1}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}};

TEST_F(Pushwalls, TravelTwoTilesIn128Ticks)
{
    for (const PushCase &p : PUSHES) {
        SCOPED_TRACE(p.direction);
        // SetUp runs again so each direction starts on a fresh map with no pushwall moving.
        SetUp();
        const int c = 30, r = 30;
        tile_at(c, r) = TILE_PUSHWALL | TILE_WALL | TILE_SOLID;
        // Starting clears the start tile's pushwall bit, stamps the next tile as solid wall,
        // counts a secret and sets two tiles to go. The offset is already 2 along the direction.
        start_pushwall(c, r, p.direction);
        const PushwallState &w = world.pushwall;
        EXPECT_EQ(tile_at(c, r) & TILE_PUSHWALL, 0);
        EXPECT_EQ(tile_at(c + p.step_x, c + p.step_y) & (TILE_WALL | TILE_SOLID), TILE_WALL | TILE_SOLID);
        EXPECT_EQ(game_state.secrets_found, 1);
        EXPECT_EQ(w.tiles_left, 2);
        EXPECT_EQ(w.offset_x, 2 * p.step_x);
        EXPECT_EQ(w.offset_y, 2 * p.step_y);
        play.tics = 1;
        // At one tick a pass the offset grows 4 a tick: 2 + 4 * 63 = 254, still short of a whole
        // tile of 256.
        for (int tick = 1; tick <= 63; tick++) {
            update_pushwall();
        }
        EXPECT_EQ(w.offset_x, 254 * p.step_x);
        EXPECT_EQ(w.offset_y, 254 * p.step_y);
        EXPECT_EQ(w.tiles_left, 2);
        // The 64th tick crosses the tile, leaving one tile to go with progress 2. The block's
        // origin moves to the next tile and its destination to two tiles from the start, and the
        // tile it left is no longer solid.
        update_pushwall();
        EXPECT_EQ(w.tiles_left, 1);
        EXPECT_EQ(w.progress, 2);
        EXPECT_EQ(tile_at(c, r) & TILE_SOLID, 0) << "the tile it left";
        EXPECT_EQ(w.from_x, c + p.step_x);
        EXPECT_EQ(w.to_y, r + 2 * p.step_y);
        // 64 more ticks, 128 in all, carry the block across the second tile, where it stays as a
        // solid wall.
        for (int tick = 65; tick <= 128; tick++) {
            update_pushwall();
        }
        EXPECT_EQ(w.tiles_left, 0);
        EXPECT_EQ(tile_at(c + p.step_x, r + p.step_y) & TILE_SOLID, 0);
        EXPECT_EQ(tile_at(c + 2 * p.step_x, r + 2 * p.step_y) & (TILE_WALL | TILE_SOLID), TILE_WALL | TILE_SOLID);
    }
}

TEST_F(Pushwalls, TheMovingFaceIsFoundForEachTileAndHiddenAsItIsLeft)
{
    /* The face toward the player of the tile the block leaves, by
     * direction: orientation, plane and start in half tiles of tile (c, r). */
    struct Face {
        uint8_t orientation;
        int plane_c, plane_r, plane_k;  /* plane = plane_c * c + plane_r * r + plane_k */
        bool start_by_row;
    };
    // For each direction this is the face of the leaving tile that the pushwall must find. It
    // gives the orientation, the plane as a linear function of the tile, and a two-half-tile span
    // starting from the column or row.
    const Face faces[4] = {{1, 0, 2, 2, false}, {2, 2, 0, 0, true}, {3, 0, 2, 0, false}, {0, 2, 0, 2, true}};
    for (const PushCase &p : PUSHES) {
        SCOPED_TRACE(p.direction);
        SetUp();
        const Face &f = faces[p.direction];
        auto record = [&](int c, int r, uint8_t extra_flags) {
            return BspRecord{(uint8_t)(f.plane_c * c + f.plane_r * r + f.plane_k), (uint8_t)(f.orientation | extra_flags),
                             (uint8_t)(f.start_by_row ? 2 * r : 2 * c), (uint8_t)((f.start_by_row ? 2 * r : 2 * c) + 2),
                             0, 0};
        };
        const int c = 30, r = 30, c1 = c + p.step_x, r1 = r + p.step_y;
        std::vector<BspRecord> tree = {
            record(c, r, 0),            /* the face's numbers on a node, not a segment */
            record(c, r, REC_SEGMENT),  /* another start */
            record(c, r, REC_SEGMENT),  /* another orientation */
            record(c, r, REC_SEGMENT),  /* the first tile's face */
            record(c1, r1, REC_SEGMENT),
            record(c, r, REC_SEGMENT),  /* a later match is not taken */
        };
        // Shifts tree[1]'s span by one tile, so only its start fails to match.
        tree[1].start = (uint8_t)(tree[1].start + 2);
        // Changes only tree[2]'s orientation, leaving its plane and span matching.
        tree[2].flags = (uint8_t)(REC_SEGMENT | ((f.orientation + 1) & SEG_ORIENTATION));
        level_view.bsp = tree.data();
        level_view.bsp_count = (uint16_t)tree.size();
        tile_at(c, r) = TILE_PUSHWALL | TILE_WALL | TILE_SOLID;
        // The search must skip the node, the wrong start and the wrong orientation, and take the
        // first full match, tree[3].
        start_pushwall(c, r, p.direction);
        EXPECT_EQ(level_view.pushwall_segment, &tree[3]);
        // At four ticks a pass, 16 passes make 64 ticks, which is one tile. After that the face is
        // hidden and the search moves to the next tile's face, tree[4].
        play.tics = 4;
        for (int pass = 0; pass < 16; pass++) {
            EXPECT_FALSE(tree[3].flags & SEG_HIDDEN) << pass;
            update_pushwall();
        }
        EXPECT_TRUE(tree[3].flags & SEG_HIDDEN) << "hidden once the block has left the tile";
        EXPECT_EQ(level_view.pushwall_segment, &tree[4]) << "the next tile's face";
        EXPECT_FALSE(tree[4].flags & SEG_HIDDEN);
        for (int pass = 0; pass < 16; pass++) {
            update_pushwall();
        }
        EXPECT_EQ(world.pushwall.tiles_left, 0);
        EXPECT_TRUE(tree[4].flags & SEG_HIDDEN);
        // tree[5] also matches the first tile but lies after tree[3], so it is not taken and stays
        // visible. The records that do not match are left untouched.
        EXPECT_FALSE(tree[5].flags & SEG_HIDDEN);
        for (int i : {0, 1, 2}) {
            EXPECT_FALSE(tree[i].flags & SEG_HIDDEN) << i;
        }
        // Clears the global view so the next direction, and later tests, do not hold a pointer
        // into this vector.
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
        level_view.pushwall_segment = nullptr;
    }
}

TEST_F(Pushwalls, TheTileEnteredIsStampedWhateverItHolds)
{
    // The tile entered keeps its item bit and its low bits 5, and only gains wall and solid.
    tile_at(30, 30) = TILE_PUSHWALL | TILE_SOLID;
    tile_at(31, 30) = TILE_ITEMS | 5;
    start_pushwall(30, 30, 1);
    EXPECT_EQ(tile_at(31, 30), TILE_ITEMS | TILE_WALL | TILE_SOLID | 5);
}

TEST_F(Pushwalls, OnlyOneMovesAtATime)
{
    // A second start while one block is moving is ignored. The first block stays, one secret is
    // counted, and the second tile keeps its pushwall bit.
    tile_at(30, 30) = TILE_PUSHWALL | TILE_SOLID;
    tile_at(40, 40) = TILE_PUSHWALL | TILE_SOLID;
    start_pushwall(30, 30, 1);
    start_pushwall(40, 40, 1);
    EXPECT_EQ(world.pushwall.from_x, 30);
    EXPECT_EQ(game_state.secrets_found, 1);
    EXPECT_NE(tile_at(40, 40) & TILE_PUSHWALL, 0);
}

TEST_F(Pushwalls, NeverLeaveTheMap)
{
    // Column 63 is the map edge, so a push east cannot start and nothing moves.
    tile_at(63, 20) = TILE_PUSHWALL | TILE_SOLID;
    EXPECT_FALSE(pushwall_can_start(63, 20, 1));
    start_pushwall(63, 20, 1);
    EXPECT_EQ(world.pushwall.tiles_left, 0);

    /* One tile from the edge it stops after one tile. */
    tile_at(1, 20) = TILE_PUSHWALL | TILE_SOLID;
    // From column 1 the block moves west to column 0 in 64 ticks and stops there, with one of its
    // two tiles unused.
    start_pushwall(1, 20, 3);
    play.tics = 4;
    for (int pass = 0; pass < 16; pass++) {
        update_pushwall();
    }
    EXPECT_EQ(world.pushwall.tiles_left, 0);
    EXPECT_EQ(world.pushwall.to_x, 0);
}

TEST_F(Pushwalls, FourTicksAPassGoFourTimesAsFast)
{
    tile_at(30, 30) = TILE_PUSHWALL | TILE_SOLID;
    start_pushwall(30, 30, 2);
    // 31 passes of 4 ticks make 124 ticks, short of 128, so one tile remains; the 32nd pass
    // finishes the move.
    play.tics = 4;
    for (int pass = 0; pass < 31; pass++) {
        update_pushwall();
    }
    EXPECT_EQ(world.pushwall.tiles_left, 1);
    update_pushwall();
    EXPECT_EQ(world.pushwall.tiles_left, 0);
}

}  // namespace
