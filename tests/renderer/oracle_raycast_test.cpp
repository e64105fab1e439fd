/* The ray caster the renderer is checked against, checked itself on maps
 * small enough to work out by hand. */
#include "renderer/oracle_raycast.h"

#include <gtest/gtest.h>

#include <cmath>

/* A room of open tiles 10..17 on both axes inside walls, nothing else. */
static OracleMap room()
{
    OracleMap map{};
    for (int y = 0; y < ORACLE_MAP_SIDE; y++) {
        for (int x = 0; x < ORACLE_MAP_SIDE; x++) {
            const bool open = x >= 10 && x <= 17 && y >= 10 && y <= 17;
            map.cells[y][x] = open ? ORACLE_OPEN : ORACLE_WALL;
        }
    }
    return map;
}

TEST(OracleRaycast, StrikesTheFaceOfTheWallAhead)
{
    struct Case {
        double dx, dy;
        int tile_x, tile_y;
        OracleSide side;
        double line;
    };
    /* From the middle of the room, (3584, 3584), 1024 units to each wall. */
    const Case cases[] = {
        {1, 0, 18, 14, SIDE_WEST, 4608},
        {0, -1, 14, 9, SIDE_SOUTH, 2560},
        {-1, 0, 9, 14, SIDE_EAST, 2560},
        {0, 1, 14, 18, SIDE_NORTH, 4608},
    };
    const OracleMap map = room();
    for (const Case &c : cases) {
        const OracleHit hit = oracle_cast(map, 3584, 3584, c.dx, c.dy);
        ASSERT_TRUE(hit.found);
        EXPECT_FALSE(hit.door);
        EXPECT_EQ(hit.tile_x, c.tile_x);
        EXPECT_EQ(hit.tile_y, c.tile_y);
        EXPECT_EQ(hit.side, c.side);
        EXPECT_DOUBLE_EQ(hit.t, 1024);
        EXPECT_DOUBLE_EQ(hit.line, c.line);
        EXPECT_DOUBLE_EQ(hit.along, 3584);
    }
    /* Obliquely: (3584 + t, 3584 − 0.3 t) meets x = 4608 at t = 1024,
     * y = 3276.8, on tile row 12, after crossing two row edges. */
    const OracleHit hit = oracle_cast(map, 3584, 3584, 1, -0.3);
    EXPECT_EQ(hit.side, SIDE_WEST);
    EXPECT_EQ(hit.tile_x, 18);
    EXPECT_EQ(hit.tile_y, 12);
    EXPECT_DOUBLE_EQ(hit.t, 1024);
    EXPECT_NEAR(hit.along, 3276.8, 1e-9);
}

TEST(OracleRaycast, TheStartTileNeverStopsARayAndTheMapEdgeEndsIt)
{
    OracleMap map = room();
    const OracleHit from_wall = oracle_cast(map, 9 * 256 + 128, 3584, 1, 0);
    ASSERT_TRUE(from_wall.found);
    EXPECT_EQ(from_wall.tile_x, 18);
    map = {};
    EXPECT_FALSE(oracle_cast(map, 3584, 3584, 1, 0.3).found);
    EXPECT_FALSE(oracle_cast(map, -10, 3584, 1, 0).found);
}

/* A corridor along row 14 with a door on tile 14, 14 whose leaf lies on
 * the line x = 3712, spanning y 3584..3840 less what has slid open. */
TEST(OracleRaycast, DoorsAreThinWallsOnTheirCentreLineWithTheOpenPartMissing)
{
    OracleMap map = room();
    map.cells[14][14] = ORACLE_DOOR;
    map.door_leaf_vertical[14][14] = true;
    struct Case {
        uint16_t open;
        double y;  /* where the ray runs east */
        bool door;
    };
    const Case cases[] = {
        {0, 3584, true},        /* the leaf's near end */
        {0, 3839.5, true},
        {100, 3683.5, false},   /* through the open part */
        {100, 3684, true},
        {255, 3838, false},
        {255, 3839.5, true},
    };
    for (const Case &c : cases) {
        map.door_open[14][14] = c.open;
        const OracleHit east = oracle_cast(map, 3000, c.y, 1, 0);
        ASSERT_TRUE(east.found);
        EXPECT_EQ(east.door, c.door) << c.open << " " << c.y;
        if (c.door) {
            EXPECT_EQ(east.side, SIDE_WEST);
            EXPECT_DOUBLE_EQ(east.t, 712);
            const OracleHit west = oracle_cast(map, 4200, c.y, -1, 0);
            EXPECT_TRUE(west.door);
            EXPECT_EQ(west.side, SIDE_EAST);
            EXPECT_DOUBLE_EQ(west.line, 3712);
        } else {
            EXPECT_EQ(east.tile_x, 18);
        }
    }
    /* A leaf across the other axis: seen from the south, its south face. */
    map.door_leaf_vertical[14][14] = false;
    map.door_open[14][14] = 0;
    const OracleHit north = oracle_cast(map, 3700, 4400, 0, -1);
    EXPECT_TRUE(north.door);
    EXPECT_EQ(north.side, SIDE_SOUTH);
    EXPECT_DOUBLE_EQ(north.t, 4400 - 3712);
}

TEST(OracleRaycast, ScreenGeometry)
{
    const OracleMap map = room();
    /* 640 wide: the focal length is 320 pixels. Facing the east wall from
     * 1024 units: half-height 320 × 144 / 1024 = 45 across the view. */
    const OracleView view = oracle_view(3584, 3584, 0, 640);
    EXPECT_DOUBLE_EQ(view.half_width, 320);
    const OracleHit centre = oracle_cast_screen(map, view, 320);
    EXPECT_DOUBLE_EQ(centre.t, 1024);
    EXPECT_DOUBLE_EQ(centre.along, 3584);
    EXPECT_DOUBLE_EQ(oracle_half_height(view, centre.t), 45);
    /* Halfway to the screen's edges the rays run at atan(1/2) to either
     * side: on the wall 512 units north (left) and south (right) of the
     * centre, at the same depth. */
    const OracleHit left = oracle_cast_screen(map, view, 160);
    const OracleHit right = oracle_cast_screen(map, view, 480);
    EXPECT_DOUBLE_EQ(left.t, 1024);
    EXPECT_DOUBLE_EQ(left.along, 3072);
    EXPECT_DOUBLE_EQ(right.t, 1024);
    EXPECT_DOUBLE_EQ(right.along, 4096);
    double s = 0;
    ASSERT_TRUE(oracle_project(view, 4608, 3072, s));
    EXPECT_DOUBLE_EQ(s, 160);
    ASSERT_TRUE(oracle_project(view, 4608, 2560, s));
    EXPECT_DOUBLE_EQ(s, 0);
    EXPECT_FALSE(oracle_project(view, 3000, 3584, s));
    /* Heading 128 looks north, and the screen's left is west. */
    const OracleView north = oracle_view(3584, 3584, 128, 320);
    const OracleHit north_left = oracle_cast_screen(map, north, 40);
    EXPECT_EQ(north_left.side, SIDE_SOUTH);
    EXPECT_DOUBLE_EQ(north_left.t, 1024);
    EXPECT_DOUBLE_EQ(north_left.along, 3584 - 768);
    /* Depths beyond 8191 units project as if at 8191; nearer ones as far
     * as 32767 pixels. */
    EXPECT_DOUBLE_EQ(oracle_half_height(view, 20000), 320 * 144 / 8191.0);
    EXPECT_DOUBLE_EQ(oracle_half_height(view, 0.5), 32767);
}
