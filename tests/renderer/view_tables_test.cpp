/*
 * Checks the lookup tables that view_setup builds for a screen mode and view width. The checks
 * cover spot values at the tables' edges, agreement of the constant sine, cosine and arctangent
 * tables with their formulas, and range and ordering rules that tie angle_to_column and
 * column_to_angle together across several widths. They also check when the tables are rebuilt: on
 * a new built_mode or a new built_width, with the width-independent tables made only on the first
 * build. Fixture helpers set the mode or size before the tables are read, and the last test drives
 * the same rebuild through the real window layer instead.
 */
#include "platform/video.h"
#include "renderer/render_fixture.h"

#include <cmath>

using ViewTablesTest = RenderTest;

// One spot check: the width to build for, a reader for the table, the index and the value expected
// there. The readers return int, so one loop can check tables of different element types.
struct TableEntry {
    const char *what;
    int width;
    int (*read)(int index);
    int index;
    int expected;
};

// The scale entries follow view_width / 2 * 144 / depth, clamped to 32767. At width 320, depth 256
// gives 160 * 144 / 256 = 90. At width 640, depth 2 gives 23040, depth 1 gives 46080 and is
// clamped, and depth 8191 gives 5.
static int scale(int i) { return view_tables.scale_table[i]; }
static int tangent(int i) { return view_tables.tangent_table[i]; }
static int fine_sine(int i) { return view_tables.fine_sine_table[i]; }
static int to_column(int i) { return view_tables.angle_to_column[i]; }
static int to_angle(int i) { return view_tables.column_to_angle[i]; }
static int sine(int i) { return sin_table[i]; }
static int cosine(int i) { return cos_table[i]; }
static int arctangent(int i) { return arctangent_table[i]; }
// The cast is needed because reciprocal_table holds unsigned values; 1 << 30 still fits an int.
static int reciprocal(int i) { return (int)view_tables.reciprocal_table[i]; }
// Row r is read at column r % WALL_ROW_LENGTH, so each row is checked at one position that differs
// from row to row.
static int wall_row(int r) { return level_view.wall_rows[r][r % WALL_ROW_LENGTH]; }

static const TableEntry TABLE_ENTRIES[] = {
    {"scale at depth 0", 320, scale, 0, 32767},
    {"scale one tile away", 320, scale, 256, 90},
    {"scale at depth 1, wide", 640, scale, 1, 32767},
    {"scale at depth 2, wide", 640, scale, 2, 23040},
    {"scale at the far end", 640, scale, 8191, 5},
    {"tangent straight ahead", 640, tangent, 2048, 0},
    {"tangent at 45 degrees", 640, tangent, 3072, 256},
    {"tangent at -45 degrees", 640, tangent, 1024, -255},
    {"tangent near -90 degrees", 640, tangent, 0, -32767},
    {"tangent near 90 degrees", 640, tangent, 4095, 32767},
    {"fine sine at 0", 640, fine_sine, 0, 1},
    {"fine sine at 1", 640, fine_sine, 1, 1},
    {"fine sine at a quarter turn", 640, fine_sine, 2048, 255},
    {"fine sine just before half a turn", 640, fine_sine, 4095, 1},
    {"column straight ahead, 320", 320, to_column, 2048, 160},
    {"column straight ahead, 512", 512, to_column, 2048, 256},
    {"column straight ahead, 640", 640, to_column, 2048, 320},
    {"column 45 degrees left", 640, to_column, 3072, 0},
    {"column 45 degrees right", 640, to_column, 1024, 639},
    {"column far left", 640, to_column, 4095, 0},
    {"column far right", 640, to_column, 0, 640},
    {"angle of the centre column", 640, to_angle, 320, 4},
    {"angle of the left edge, 320", 320, to_angle, 0, 1028},
    {"angle of the left edge, 640", 640, to_angle, 0, 1026},
    {"angle of the right edge, 640", 640, to_angle, 640, -1025},
    {"sin of a quarter turn", 640, sine, 128, 255},
    {"sin of three quarters", 640, sine, 384, -255},
    {"cos of 0", 640, cosine, 0, 255},
    {"cos of half a turn", 640, cosine, 256, -255},
    {"arctangent of 0", 640, arctangent, 0, 0},
    {"arctangent of 1/512", 640, arctangent, 1, 20},
    {"arctangent of 1", 640, arctangent, 512, 8192},
    {"reciprocal of 1", 640, reciprocal, 1, 1 << 30},
    {"reciprocal of 2047", 640, reciprocal, 2047, (1 << 30) / 2047},
    {"door frame row", 640, wall_row, 128, 63},
    {"first door face row", 640, wall_row, 129, 59},
    {"last door face row", 640, wall_row, 132, 62},
};

TEST_F(ViewTablesTest, EdgeEntries)
{
    // Each entry rebuilds for its own width first, so entries of different widths can be mixed in
    // any order. The message names the entry when a check fails.
    for (const TableEntry &entry : TABLE_ENTRIES) {
        use_size(entry.width, 400, 320);
        EXPECT_EQ(entry.read(entry.index), entry.expected) << entry.what << " (entry " << entry.index << ")";
    }
}

TEST_F(ViewTablesTest, ConstantTablesFollowTheirFormulas)
{
    for (int i = 0; i < HEADINGS; i++) {
        double a = 2 * M_PI * i / HEADINGS;
        // With index 2048 of a 4096-step half turn as straight ahead, a quarter turn of this table
        // is index 128, where 255 * sin gives 255.
        ASSERT_EQ(sin_table[i], std::lround(255 * std::sin(a))) << i;
        ASSERT_EQ(cos_table[i], std::lround(255 * std::cos(a))) << i;
    }
    EXPECT_EQ(sin_table + HEADINGS, cos_table) << "stored one after the other";
    for (int i = 0; i < ARCTANGENT_ENTRIES; i++) {
        // The 1e-9 keeps exact results from flooring one short. For i = 512, atan(1) * 65536 / 2π
        // is exactly 8192 in theory and must not come out as 8191.
        ASSERT_EQ(arctangent_table[i], (int)std::floor(std::atan(i / 512.0) * 65536 / (2 * M_PI) + 1e-9)) << i;
    }
}

TEST_F(ViewTablesTest, WidthDependentTablesStayInRange)
{
    // The widths include 369, which is neither a power of two nor even.
    for (int width : {320, 369, 512, 640, 1024}) {
        use_size(width, 480, 400);
        // previous starts at the largest allowed column, so the first entry is limited only by the
        // range checks.
        int previous = width;
        for (int j = 0; j < ANGLE_TO_COLUMN_ENTRIES; j++) {
            int x = view_tables.angle_to_column[j];
            ASSERT_GE(x, 0) << width;
            ASSERT_LE(x, width) << width;
            ASSERT_LE(x, previous) << "rays further left never project further right";
            previous = x;
        }
        // column_to_angle has width + 1 entries, and column width itself is included.
        for (int x = 0; x <= width; x++) {
            int a = view_tables.column_to_angle[x];
            ASSERT_GE(a, -2049);
            ASSERT_LE(a, 2047);
            /* The angle's ray still projects at or right of the column,
             * the next one to its left no longer does. */
            if (x > 0) {
                // Adding 2048 turns the signed angle into an angle_to_column index, where 2048 is
                // straight ahead.
                ASSERT_GE(view_tables.angle_to_column[a + 2048], x) << width << " column " << x;
            }
            // For column 0 the limit is 1, so the next ray to the left must project to column 0
            // itself.
            ASSERT_LT(view_tables.angle_to_column[a + 2049], x > 0 ? x : 1) << width << " column " << x;
        }
        EXPECT_NEAR(view_tables.column_to_angle[0], 1024, 5) << "a 90 degree field of view";
        // The half angle is the left edge's angle times 8, and the field angle is that angle times
        // 16, each truncated to 16 bits.
        EXPECT_EQ(view_tables.view_half_angle, (uint16_t)(view_tables.column_to_angle[0] * 8));
        EXPECT_EQ(view_tables.view_field_angle, (int16_t)(view_tables.column_to_angle[0] * 16));
    }
}

TEST_F(ViewTablesTest, SameModeTwiceBuildsOnce)
{
    use_mode(2);
    ASSERT_EQ(view_tables.built_mode, 2);
    // A marker poked into scale_table shows whether a later view_setup rewrote it. A rebuild for
    // width 640 restores 320 * 144 / 100 = 460.
    view_tables.scale_table[100] = 7;
    view_setup(2);
    EXPECT_EQ(view_tables.scale_table[100], 7) << "nothing rebuilt for the mode already built";
    view_setup(3);
    EXPECT_EQ(view_tables.scale_table[100], 640 / 2 * 144 / 100) << "another mode rebuilds even at the same width";
    EXPECT_EQ(view_tables.built_mode, 3);
}

TEST_F(ViewTablesTest, ANewWidthRebuildsTheSameMode)
{
    use_mode(2);
    // Only the width changes, so the rebuild must come from built_width differing. At 320, depth
    // 256 gives 90 and the centre column is 160.
    frame_buffer.view_width = 320;
    view_setup(2);
    EXPECT_EQ(view_tables.built_width, 320);
    EXPECT_EQ(view_tables.scale_table[256], 90);
    EXPECT_EQ(view_tables.angle_to_column[2048], 160);
}

TEST_F(ViewTablesTest, WidthIndependentTablesAreBuiltOnlyOnce)
{
    use_mode(0);
    // Markers in the three width-independent tables survive a change of mode. Only resetting
    // built_mode to VIEW_NOTHING_BUILT makes the next build remake them.
    view_tables.tangent_table[5] = 1234;
    view_tables.fine_sine_table[5] = 99;
    view_tables.reciprocal_table[5] = 42;
    use_mode(2);
    EXPECT_EQ(view_tables.tangent_table[5], 1234);
    EXPECT_EQ(view_tables.fine_sine_table[5], 99);
    EXPECT_EQ(view_tables.reciprocal_table[5], 42u);
    view_tables.reciprocal_table[5] = (1u << 30) / 5;
    view_tables.built_mode = VIEW_NOTHING_BUILT;
    use_mode(1);
    EXPECT_NE(view_tables.tangent_table[5], 1234) << "the very first build makes them";
}

/* Changing the frame's size through the window layer is enough: the next
 * view_setup sees the new width without anyone asking for a rebuild. */
TEST(ViewTablesSeam, ReconfiguringTheFrameRebuildsOnTheNextSetup)
{
    // This test uses the real video layer, not the fixture, so SDL is started here and closed at
    // the end.
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
    video_configure(320, 200);
    view_setup(0);
    EXPECT_EQ(view_tables.angle_to_column[2048], 160);
    video_configure(320, 200);
    view_setup(0);
    // Reconfiguring to the same size leaves built_width at 320.
    EXPECT_EQ(view_tables.built_width, 320) << "same size: nothing rebuilt";
    video_configure(640, 400);
    view_setup(0);
    EXPECT_EQ(view_tables.angle_to_column[2048], 320) << "mode 0 rebuilt for the new width";

    video_close();
    SDL_Quit();
}
