/* The level overview of a map compiled by the level compiler and loaded by
 * the game's loader: the marks of walls, doors, pushwalls, switches, items,
 * actors and the start lie on their tiles in their colours. */
#include "dataset/levels/dataset.h"
#include "overview/overview.h"

#include "assets/level_fixture.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

namespace {

/* Rooms either side of a gold door; a pushwall into a closet with the
 * secret exit; a medkit, a chalice, the gold key; a guard and a guard in
 * ambush. Beyond the rows the fill is red brick. */
const char *const MAP =
    "fill: red-brick\n"
    "map:\n"
    "##########\n"
    "#N.m#..$##\n"
    "#...1.g.>..#\n"
    "#k..#.G.#.##\n"
    "##X######?#\n";

constexpr int GREY_STONE_TEXTURE = 0;
constexpr int RED_BRICK_TEXTURE = 6;

struct Mean {
    double r = 0, g = 0, b = 0;
};

class LevelOverview : public ::testing::Test {
protected:
    static inline TempFolder *folder;
    static inline RgbCanvas canvas;
    static inline uint8_t palette[768];

    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        folder->write_text("Overview Test/01-rooms.txt", MAP);
        DatasetFile file;
        Diagnostics diagnostics;
        ASSERT_TRUE(build_scenario_file(folder->path + "Overview Test", 0, file, diagnostics));
        const std::string main = folder->write("main.rsrc", compose_resource_fork(startup_resources()));
        resources.main_file = resource_file_open(main.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        game_tables_change_scenario(write_dataset_file(folder->path, file, CONTAINER_MACBINARY).c_str());
        load_game_tables();
        ASSERT_TRUE(load_level_map(0));
        /* Every index its own colour, so averages can be traced back. */
        for (int i = 0; i < 256; i++) {
            palette[3 * i] = (uint8_t)i;
            palette[3 * i + 1] = (uint8_t)(255 - i);
            palette[3 * i + 2] = (uint8_t)(i / 2 + 64);
        }
        draw_level_overview(canvas, palette, "Overview Test", 0);
    }

    static void TearDownTestSuite()
    {
        reset_level_state();
        level_view = {};
        delete folder;
    }

    static int count(int column, int row, Rgb colour)
    {
        int n = 0;
        for (int y = 0; y < OVERVIEW_TILE; y++) {
            for (int x = 0; x < OVERVIEW_TILE; x++) {
                n += canvas.get(overview_tile_x(column) + x, overview_tile_y(row) + y) == colour;
            }
        }
        return n;
    }

    static Mean tile_mean(int column, int row)
    {
        Mean m;
        for (int y = 0; y < OVERVIEW_TILE; y++) {
            for (int x = 0; x < OVERVIEW_TILE; x++) {
                const Rgb c = canvas.get(overview_tile_x(column) + x, overview_tile_y(row) + y);
                m.r += c.r, m.g += c.g, m.b += c.b;
            }
        }
        const double n = OVERVIEW_TILE * OVERVIEW_TILE;
        return {m.r / n, m.g / n, m.b / n};
    }

    static Mean texture_mean(int texture)
    {
        Mean m;
        const uint8_t *texels = level_view.wall_textures[texture];
        EXPECT_NE(texels, nullptr) << "texture " << texture;
        for (int i = 0; texels && i < WALL_TEXTURE_BYTES; i++) {
            m.r += palette[3 * texels[i]], m.g += palette[3 * texels[i] + 1], m.b += palette[3 * texels[i] + 2];
        }
        return {m.r / WALL_TEXTURE_BYTES, m.g / WALL_TEXTURE_BYTES, m.b / WALL_TEXTURE_BYTES};
    }
};

void expect_near(Mean got, Mean expected, double tolerance, const char *what)
{
    EXPECT_NEAR(got.r, expected.r, tolerance) << what;
    EXPECT_NEAR(got.g, expected.g, tolerance) << what;
    EXPECT_NEAR(got.b, expected.b, tolerance) << what;
}

TEST_F(LevelOverview, MarksLieOnTheirTilesInTheirColours)
{
    struct Case {
        int column, row;
        Rgb colour;
        const char *what;
    };
    static const Case CASES[] = {
        {4, 2, OVERVIEW_DOOR_LOCKS[1], "gold door"},
        {8, 2, OVERVIEW_PUSHWALL, "pushwall"},
        {2, 4, OVERVIEW_EXIT, "exit switch"},
        {9, 4, OVERVIEW_SECRET_EXIT, "secret exit switch"},
        {1, 1, OVERVIEW_START, "start"},
        {3, 1, OVERVIEW_HEALTH, "medkit"},
        {7, 1, OVERVIEW_TREASURE, "chalice"},
        {1, 3, OVERVIEW_DOOR_LOCKS[1], "gold key"},
        {6, 2, OVERVIEW_SOLDIER, "guard"},
        {6, 3, OVERVIEW_SOLDIER, "guard in ambush"},
        {5, 1, OVERVIEW_FLOOR, "floor"},
    };
    for (const Case &c : CASES) {
        EXPECT_GE(count(c.column, c.row, c.colour), 12) << c.what;
    }
    /* Each mark only where it belongs. */
    EXPECT_EQ(count(4, 2, OVERVIEW_DOOR_LOCKS[0]), 0) << "the gold door is not drawn as a plain one";
    EXPECT_EQ(count(2, 4, OVERVIEW_SECRET_EXIT), 0);
    EXPECT_EQ(count(9, 4, OVERVIEW_EXIT), 0);
    EXPECT_EQ(count(7, 2, OVERVIEW_PUSHWALL), 0);
    EXPECT_EQ(count(5, 2, OVERVIEW_SOLDIER), 0);
    EXPECT_EQ(count(5, 1, OVERVIEW_HEALTH), 0);
}

TEST_F(LevelOverview, TheDoorRunsAcrossItsCorridor)
{
    /* The corridor runs east and west, so the door is a bar from top to
     * bottom through the tile's middle, leaving its sides floor. */
    const int x = overview_tile_x(4), y = overview_tile_y(2);
    EXPECT_EQ(canvas.get(x + 8, y + 2), OVERVIEW_DOOR_LOCKS[1]);
    EXPECT_EQ(canvas.get(x + 8, y + 13), OVERVIEW_DOOR_LOCKS[1]);
    EXPECT_EQ(canvas.get(x + 2, y + 8), OVERVIEW_FLOOR);
    EXPECT_EQ(canvas.get(x + 13, y + 8), OVERVIEW_FLOOR);
}

TEST_F(LevelOverview, TheStartPointsTheWayThePlayerFaces)
{
    /* 'N': facing north, so the arrow narrows to its tip towards the top
     * of the tile. */
    int widths[OVERVIEW_TILE] = {};
    for (int y = 0; y < OVERVIEW_TILE; y++) {
        for (int x = 0; x < OVERVIEW_TILE; x++) {
            widths[y] += canvas.get(overview_tile_x(1) + x, overview_tile_y(1) + y) == OVERVIEW_START_ARROW;
        }
    }
    int tip = -1, base = -1;
    for (int y = 0; y < OVERVIEW_TILE; y++) {
        if (widths[y] > 0 && (tip < 0 || widths[y] < widths[tip])) {
            tip = y;
        }
        if (widths[y] > 0 && (base < 0 || widths[y] > widths[base])) {
            base = y;
        }
    }
    ASSERT_GE(tip, 0) << "no arrow";
    EXPECT_LT(tip, OVERVIEW_TILE / 2);
    EXPECT_GT(base, OVERVIEW_TILE / 2);
}

TEST_F(LevelOverview, AmbushIsRinged)
{
    /* The top of the disc's rim. */
    EXPECT_EQ(canvas.get(overview_tile_x(6) + 8, overview_tile_y(3) + 1), OVERVIEW_AMBUSH_RING);
    EXPECT_EQ(canvas.get(overview_tile_x(6) + 8, overview_tile_y(2) + 1), OVERVIEW_OUTLINE);
}

TEST_F(LevelOverview, WallsShowTheirOwnTextureAndBuriedOnesAreDimmed)
{
    const Mean grey = texture_mean(GREY_STONE_TEXTURE), brick = texture_mean(RED_BRICK_TEXTURE);
    expect_near(tile_mean(0, 1), grey, 1.0, "grey stone beside the start");
    expect_near(tile_mean(10, 1), brick, 1.0, "the fill beside the closet");
    const Mean buried = tile_mean(40, 40);
    const double kept = (256 - 212) / 256.0;
    expect_near(buried, {brick.r * kept, brick.g * kept, brick.b * kept}, 1.5, "fill far from any floor");
}

} // namespace
