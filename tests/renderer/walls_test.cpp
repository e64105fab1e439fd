#include "renderer/render_fixture.h"

#include "renderer/column_runs.h"

#include <cmath>
#include <random>

using Walls = RenderTest;

/* Room of tiles 10..17 on both axes: half tiles 20..36, map units
 * 2560..4608. */
constexpr uint8_t ROOM_LO = 20;
constexpr uint8_t ROOM_HI = 36;
constexpr double ROOM_MIN = ROOM_LO * 128.0;
constexpr double ROOM_MAX = ROOM_HI * 128.0;

/* Depth along the view direction at which the ray through the centre of
 * column x meets the room's walls, a floating-point ray cast; `wall` tells
 * which of the four it meets. Column x covers screen positions from just
 * right of x - 1 up to x, so its centre is x - 0.5. */
static double room_depth(double vx, double vy, int heading, int x, int width, int *wall = nullptr)
{
    double theta = heading * 2 * M_PI / HEADINGS;
    double half = width / 2;
    double lateral = (half - (x - 0.5)) / half;  /* left of the view direction */
    double dx = std::cos(theta) - lateral * std::sin(theta);
    double dy = -std::sin(theta) - lateral * std::cos(theta);
    double tx = dx > 0 ? (ROOM_MAX - vx) / dx : dx < 0 ? (ROOM_MIN - vx) / dx : INFINITY;
    double ty = dy > 0 ? (ROOM_MAX - vy) / dy : dy < 0 ? (ROOM_MIN - vy) / dy : INFINITY;
    if (wall) {
        *wall = tx < ty ? (dx > 0 ? 2 : 0) : (dy > 0 ? 3 : 1);
    }
    return std::min(tx, ty);
}

TEST_F(Walls, HeightsInAConvexRoomMatchARayCast)
{
    std::mt19937 random(7);
    for (int mode = 0; mode < SCREEN_MODE_COUNT; mode++) {
        use_mode(mode);
        tree.clear();
        build_room(ROOM_LO, ROOM_HI, 0, 1);
        load_tree();
        set_texture(0, 100);
        set_texture(1, 101);
        const int width = frame_buffer.view_width;
        const double numerator = width / 2 * 144.0;
        double worst = 0;
        for (int trial = 0; trial < 150; trial++) {
            uint16_t vx = (uint16_t)(ROOM_MIN + 48 + random() % 1900);
            uint16_t vy = (uint16_t)(ROOM_MIN + 48 + random() % 1900);
            int heading = (int)(random() % HEADINGS);
            place_viewer(vx, vy, (uint16_t)heading);
            render_frame();
            for (int x = 1; x + 1 < width; x++) {
                int wall_left, wall, wall_right;
                room_depth(vx, vy, heading, x - 1, width, &wall_left);
                room_depth(vx, vy, heading, x + 1, width, &wall_right);
                double expected = numerator / room_depth(vx, vy, heading, x, width, &wall);
                if (wall_left != wall || wall_right != wall) {
                    continue;  /* within a pixel of a corner */
                }
                double got = walls.wall_heights[x];
                /* A span's heights are interpolated from whole-pixel ends
                 * (up to 1 pixel low) with a step truncated to 1/256 pixel
                 * per column (up to 2.5 pixels low across 640 columns),
                 * and the ends' depths divide by cosines truncated to
                 * 8.8, which at grazing angles (cosine near 20/256) is off
                 * by a few percent. */
                double error = std::fabs(got - expected);
                ASSERT_LE(error, 4 + 0.04 * expected)
                    << "mode " << mode << " viewer " << vx << "," << vy << " heading " << heading << " column " << x;
                worst = std::max(worst, error / expected);
                ASSERT_EQ(wall_rows_drawn(x), std::min(2 * (int)got, (int)frame_buffer.view_height)) << x;
            }
        }
        EXPECT_LT(worst, 0.25) << "mode " << mode;
    }
}

TEST_F(Walls, EveryColumnDrawnOnceFacingAWall)
{
    use_mode(2);
    build_room(ROOM_LO, ROOM_HI, 0, 1);
    load_tree();
    set_texture(0, 100);
    set_texture(1, 101);
    place_viewer(3584, 3584, 0);  /* the middle, looking east at 1024 units */
    render_frame();
    /* The room's corners lie on the view's edges. */
    for (int x = 2; x < 638; x++) {
        ASSERT_EQ(walls.wall_heights[x], 45) << x;  /* 320 × 144 / 1024 */
        ASSERT_EQ(pixel(x, 160 - 46), CEILING_COLOUR);
        ASSERT_EQ(pixel(x, 160 - 45), 101);
        ASSERT_EQ(pixel(x, 160 + 44), 101);
        ASSERT_EQ(pixel(x, 160 + 45), FLOOR_COLOUR);
    }
    EXPECT_EQ(pixel(639, 319), FLOOR_COLOUR);
    EXPECT_EQ(pixels[frame_buffer.row_offsets[0] + 640], 0xEE) << "the pitch's padding is never written";
}

/* Texture column drawn at the screen centre, facing each wall from the
 * middle of the room: textures hold column + 1. */
TEST_F(Walls, MirroringByOrientationAndTextureFlag)
{
    struct Case {
        int heading;
        bool never_mirrored;
        int expected_column;
    };
    const Case cases[] = {
        {0, false, 0},      /* east wall, orientation 2 */
        {128, false, 0},    /* north wall, orientation 1 */
        {256, false, 127},  /* west wall, orientation 0: mirrored */
        {384, false, 127},  /* south wall, orientation 3: mirrored */
        {256, true, 0},
        {384, true, 0},
    };
    use_mode(2);
    build_room(ROOM_LO, ROOM_HI, 0, 1);
    load_tree();
    set_texture(0, 0);
    set_texture(1, 0);
    for (const Case &c : cases) {
        level_view.wall_texture_flags[1] = level_view.wall_texture_flags[2] = c.never_mirrored ? TEXTURE_NEVER_MIRRORED : 0;
        place_viewer(3584, 3584, (uint16_t)c.heading);
        render_frame();
        EXPECT_EQ(pixel(320, 160), c.expected_column + 1) << "heading " << c.heading;
    }
}

TEST_F(Walls, AViewerOnAWallsLineDoesNotSeeIt)
{
    use_mode(0);
    tree.push_back(bsp_segment(2, 24, 20, 28, 0, 3, true));
    load_tree();
    set_texture(0, 90);
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        level_view.wall_rows[0][i] = 0;
    }
    place_viewer(24 * 128, 3 * 1024, 0);
    render_frame();
    EXPECT_FALSE(tree[0].flags & SEG_SEEN);
    EXPECT_EQ(walls.areas_seen[3], 0);
    place_viewer(24 * 128 - 1, 3 * 1024, 0);
    render_frame();
    EXPECT_TRUE(tree[0].flags & SEG_SEEN);
    EXPECT_EQ(walls.areas_seen[3], 1);
}

TEST_F(Walls, BackFacesAreNeitherDrawnNorSeen)
{
    use_mode(0);
    build_room(ROOM_LO, ROOM_HI, 0, 9);
    tree.back().flags &= (uint8_t)~SEG_LAST;
    /* A wall inside the room facing away from the viewer. */
    tree.push_back(bsp_segment(0, 30, 22, 26, 0, 10, true));
    load_tree();
    set_texture(0, 100);
    set_texture(1, 101);
    place_viewer(2700, 3000, 0);
    render_frame();
    EXPECT_FALSE(tree[4].flags & SEG_SEEN);
    EXPECT_EQ(walls.areas_seen[10], 0);
    EXPECT_TRUE(tree[2].flags & SEG_SEEN) << "the east wall behind it";
    EXPECT_FALSE(tree[0].flags & SEG_SEEN) << "the west wall behind the viewer";
    EXPECT_EQ(walls.areas_seen[9], 1);
}

TEST_F(Walls, AWallCloserThanTheTableReachIsDrawnAtFullHeight)
{
    use_mode(3);
    build_room(ROOM_LO, ROOM_HI, 0, 1);
    load_tree();
    set_texture(0, 0);
    set_texture(1, 0);
    place_viewer(ROOM_HI * 128 - 3, 3584, 0);
    render_frame();
    EXPECT_GT(walls.wall_heights[320], 2047);
    for (int x : {0, 100, 320, 639}) {
        EXPECT_EQ(wall_rows_drawn(x), 400) << x;
    }
    /* 2047 half-height with 400 rows shown: the middle texels only. */
    EXPECT_EQ(pixel(320, 0), pixel(320, 399));
}

/* Tiles of the wall's line outside the segment show texture 5; the
 * position along the wall is clamped to the segment so they never do. */
TEST_F(Walls, TexturePositionStaysInsideTheSegment)
{
    use_mode(1);
    set_texture(4, 100);
    set_texture(5, 250);
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        level_view.wall_rows[7][i] = (i >= 12 && i < 14) ? 4 : 5;
    }
    tree.push_back(bsp_segment(2, 40, 24, 28, 7, 0, true));  /* x = tile 20, y tiles 12..13 */
    load_tree();
    std::mt19937 random(3);
    for (int trial = 0; trial < 400; trial++) {
        uint16_t vx = (uint16_t)(1000 + random() % 4000);
        uint16_t vy = (uint16_t)(1000 + random() % 5000);
        place_viewer(vx, vy, (uint16_t)(random() % HEADINGS));
        render_frame();
        for (int y = 0; y < frame_buffer.view_height; y++) {
            for (int x = 0; x < frame_buffer.view_width; x += 3) {
                ASSERT_NE(pixel(x, y), 250) << vx << "," << vy << " heading " << view.view_heading;
            }
        }
    }
}

class Doors : public RenderTest {
protected:
    /* A door of kind 0 (texture 59) across x = tile 24 from y tiles 11 to
     * 12, seen from the west through a room whose walls show 100. */
    void SetUp() override
    {
        RenderTest::SetUp();
        use_mode(2);
        tree.push_back(bsp_segment(2, 48, 22, 24, DOOR_ROW_BASE + 0, 5, false));
        build_room(ROOM_LO, 60, 0, 1);
        load_tree();
        set_texture(0, 100);
        set_texture(1, 100);
        set_texture(59, 0);
        world.door_count = 1;
        world.doors[0] = {24, 11, DOOR_CLOSED, 0, 0, 0, 1, 1};
        place_viewer(48 * 128 - 600, 23 * 128, 0);
    }

    /* First and one-past-last column showing the door. */
    std::pair<int, int> door_columns() const
    {
        int first = -1, end = -1;
        for (int x = 0; x < 640; x++) {
            if (pixel(x, 160) != 100) {
                if (first < 0) {
                    first = x;
                }
                end = x + 1;
            }
        }
        return {first, end};
    }
};

TEST_F(Doors, AClosedDoorFillsTheDoorway)
{
    render_frame();
    auto [first, end] = door_columns();
    /* The doorway's edges at ±128 units across, 600 units ahead. */
    EXPECT_NEAR(first, 320 - 320 * 128 / 600, 1);
    EXPECT_NEAR(end, 320 + 320 * 128 / 600, 1);
    /* A column is two units of the door wide here, one texel. */
    EXPECT_LE(pixel(first, 160), 2) << "texture column 0 at the start end";
    EXPECT_GE(pixel(end - 1, 160), 127);
}

TEST_F(Doors, AnOpeningDoorShrinksFromItsStartAndSlidesItsTexture)
{
    world.doors[0].position = 128;
    render_frame();
    auto [first, end] = door_columns();
    EXPECT_NEAR(first, 320, 1) << "half of it has slid away";
    EXPECT_NEAR(end, 320 + 320 * 128 / 600, 1);
    EXPECT_LE(pixel(first, 160), 2) << "the texture moved with the door";
    EXPECT_LT(pixel(end - 1, 160), 80) << "its far half is in the wall";
    world.doors[0].position = 255;
    render_frame();
    EXPECT_LE(door_columns().second - door_columns().first, 2);
}

TEST_F(Doors, DoorKindsChooseTheFaceAndNumbersBeyondTheCountAreSkipped)
{
    set_texture(60, 61);
    set_texture(62, 63);
    world.doors[0].kind = 3;  /* row 130: texture 60 */
    render_frame();
    EXPECT_EQ(pixel(320, 160), 61);
    world.doors[0].kind = 7;
    render_frame();
    EXPECT_EQ(pixel(320, 160), 63);
    world.door_count = 0;
    tree[0].flags &= (uint8_t)~SEG_SEEN;
    render_frame();
    EXPECT_EQ(pixel(320, 160), 100) << "the room's wall behind the missing door";
    EXPECT_FALSE(tree[0].flags & SEG_SEEN);
    tree[0].row = 255;  /* door 126 of a list of 64 */
    world.door_count = 64;
    render_frame();
    EXPECT_EQ(pixel(320, 160), 100);
}

TEST_F(Doors, AMovingPushwallIsDrawnAtItsOffset)
{
    tree[0].row = 0;  /* an ordinary wall now */
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        level_view.wall_rows[0][i] = 59;
    }
    render_frame();
    uint16_t resting = walls.wall_heights[320];
    EXPECT_EQ(resting, 320 * 144 / 600);
    world.pushwall.offset_x = 200;
    render_frame();
    EXPECT_EQ(walls.wall_heights[320], resting) << "only the pushwall's own segment moves";
    level_view.pushwall_segment = &tree[0];
    render_frame();
    EXPECT_EQ(walls.wall_heights[320], 320 * 144 / 800);
    world.pushwall.offset_x = -300;
    render_frame();
    EXPECT_EQ(walls.wall_heights[320], 320 * 144 / 300);
    tree[0].flags |= SEG_HIDDEN;
    render_frame();
    EXPECT_EQ(pixel(320, 160), 100) << "a hidden segment is skipped";
}

/* With the clip list full, a visible wall is still drawn but no longer
 * recorded. */
TEST_F(Walls, AFullClipListDrawsWithoutRecording)
{
    use_mode(2);
    tree.push_back(bsp_segment(2, 40, 20, 22, 0, 0, true));  /* left of the view centre */
    set_texture(0, 77);
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        level_view.wall_rows[0][i] = 0;
    }
    place_viewer(4000, 3072, 0);
    render_frame();  /* no tree yet: view angles and sentinels only */
    load_tree();
    /* Fill the list with tiny ranges right of the view centre. */
    ClipRange right_sentinel = walls.clip_ranges[1];
    walls.clip_count = 1;
    for (uint16_t a = 0x7F00; walls.clip_count < MAX_CLIP_RANGES - 1; a = (uint16_t)(a - 4)) {
        walls.clip_ranges[walls.clip_count++] = {a, (uint16_t)(a - 1)};
    }
    walls.clip_ranges[walls.clip_count++] = right_sentinel;
    render_segment(&tree[0]);
    draw_queued_runs();
    EXPECT_EQ(walls.clip_count, MAX_CLIP_RANGES);
    EXPECT_EQ(pixel(200, 160), 77) << "drawn";
    walls.clip_count--;
    walls.clip_ranges[walls.clip_count - 1] = right_sentinel;
    render_segment(&tree[0]);
    EXPECT_EQ(walls.clip_count, MAX_CLIP_RANGES) << "recorded once there is room";
}

