/* The automap frame: only seen wall segments' tiles, doors and pushwalls
 * among them, pictures that exist, the window's scroll, and the arrow. */
#include "renderer/frame.h"
#include "renderer/view.h"
#include "world/automap.h"
#include "world_fixture.h"

namespace {

// The colour that fills the buffer before a draw; drawn_picture reads it as no picture.
constexpr uint8_t BACKGROUND = 250;

class Automap : public OpenFloor {
protected:
    // The buffer is handed to render_to_memory as 320 wide, a 320-byte pitch, 200 high and a
    // 160-high view.
    std::vector<uint8_t> pixels = std::vector<uint8_t>(320 * 480, BACKGROUND);
    std::vector<uint8_t> miniatures = std::vector<uint8_t>(MINIATURE_COUNT * 256);
    // The BSP records that level_view reads. segment() re-points level_view.bsp after each
    // push_back because the vector may move its storage.
    std::vector<BspRecord> records;

    void SetUp() override
    {
        OpenFloor::SetUp();
        render_to_memory(pixels.data(), 320, 320, 200, 160, 0);
        /* Picture n is filled with n + 100. */
        for (int n = 0; n < MINIATURE_COUNT; n++) {
            std::fill(miniatures.begin() + n * 256, miniatures.begin() + (n + 1) * 256, (uint8_t)(n + 100));
        }
        automap = {};
        automap.miniatures = miniatures.data();
        view.view_x = centre(40);
        view.view_y = centre(40);
    }
    // Clearing automap and the bsp pointer leaves no later test pointing at this fixture's
    // vectors.
    void TearDown() override
    {
        automap = {};
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
        OpenFloor::TearDown();
    }

    /* A wall segment: orientation 0..3, on `plane`, from `start` to `end`
     * in half tiles. */
    void segment(uint8_t orientation, uint8_t plane, uint8_t start, uint8_t end, bool seen = true)
    {
        // The record holds plane, then the segment flag combined with the orientation and the seen
        // bit, then the start and end half tiles.
        records.push_back({plane, (uint8_t)(REC_SEGMENT | orientation | (seen ? SEG_SEEN : 0)), start, end, 0, 0});
        level_view.bsp = records.data();
        level_view.bsp_count = (uint16_t)records.size();
    }
    void wall_tile(int column, int row, uint8_t picture)
    {
        // 0x81 in the object layer makes the automap treat the tile as a wall; 0x7F is read as
        // floor (see UnseenWallsAndFloorAreNotDrawn).
        object_at(column, row) = 0x81;
        level_view.wall_rows[row][column] = picture;
    }
    /* The colour at the middle of a window cell: the picture drawn there
     * plus 100, or BACKGROUND. */
    uint8_t cell(int x, int y) const { return pixels[(y * 16 + 8) * 320 + x * 16 + 8]; }
    int drawn_picture(int x, int y) const { return cell(x, y) == BACKGROUND ? -1 : cell(x, y) - 100; }
};

TEST_F(Automap, SeenSegmentsShowTheirTilesAndOneBeyondEachEnd)
{
    /* Orientation 0 on plane 11: column 5; half tiles 4..8 run rows 1..4. */
    for (int r = 0; r <= 6; r++) {
        wall_tile(5, r, 3);
    }
    segment(0, 11, 4, 8);
    automap_draw(0, 0);
    // Rows 0 and 5 hold wall tiles too, yet lie outside the segment's run and stay blank, as does
    // column 4, which is beside the run.
    EXPECT_EQ(drawn_picture(5, 0), -1);
    for (int r = 1; r <= 5 - 1; r++) {
        EXPECT_EQ(drawn_picture(5, r), 3) << r;
    }
    EXPECT_EQ(drawn_picture(5, 5), -1);
    EXPECT_EQ(drawn_picture(4, 2), -1);
}

TEST_F(Automap, EachOrientationLooksAtTheWallSideOfItsLine)
{
    struct Case {
        uint8_t orientation, plane;
        int column, row;  /* a tile of the run */
    };
    // Orientations 0 and 2 put the run on column 5 from planes 11 and 10; orientations 1 and 3 put
    // it on row 5.
    const Case cases[] = {{0, 11, 5, 2}, {2, 10, 5, 2}, {1, 11, 2, 5}, {3, 10, 2, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orientation);
        std::fill(pixels.begin(), pixels.end(), BACKGROUND);
        records.clear();
        wall_tile(c.column, c.row, 9);
        segment(c.orientation, c.plane, 4, 6);
        automap_draw(0, 0);
        EXPECT_EQ(drawn_picture(c.column, c.row), 9);
        // The tile is cleared so it is not drawn in the next case.
        object_at(c.column, c.row) = 0;
    }
}

TEST_F(Automap, UnseenWallsAndFloorAreNotDrawn)
{
    wall_tile(5, 2, 3);
    segment(0, 11, 4, 6, false);
    automap_draw(0, 0);
    EXPECT_EQ(drawn_picture(5, 2), -1);
    records.clear();
    segment(0, 11, 4, 6);
    object_at(5, 2) = 0x7F;
    automap_draw(0, 0);
    EXPECT_EQ(drawn_picture(5, 2), -1) << "a floor byte";
}

TEST_F(Automap, DoorsPushwallsAndMissingPictures)
{
    segment(1, 11, 2, 12);  /* row 5, columns 0..6 */
    // A door tile is drawn as MINIATURE_DOOR whatever its wall_rows entry.
    tile_at(1, 5) = TILE_DOOR | 3;
    tile_at(2, 5) = TILE_PUSHWALL;
    level_view.wall_rows[5][2] = 12;
    wall_tile(3, 5, 200);        /* names a picture that does not exist */
    // NO_WALL draws nothing, just as a missing picture does.
    wall_tile(4, 5, NO_WALL);
    wall_tile(5, 5, 68);
    automap_draw(0, 0);
    EXPECT_EQ(drawn_picture(1, 5), MINIATURE_DOOR);
    EXPECT_EQ(drawn_picture(2, 5), 12) << "a pushwall looks like a wall";
    EXPECT_EQ(drawn_picture(3, 5), -1);
    EXPECT_EQ(drawn_picture(4, 5), -1);
    EXPECT_EQ(drawn_picture(5, 5), 68);
    // With marking set, the same pushwall shows MINIATURE_PUSHWALL_MARK instead of its wall
    // picture.
    automap.marking = 1;
    automap_draw(0, 0);
    EXPECT_EQ(drawn_picture(2, 5), MINIATURE_PUSHWALL_MARK);
}

TEST_F(Automap, TheWindowScrolls)
{
    wall_tile(25, 15, 7);
    segment(0, 51, 30, 32);
    automap_draw(10, 8);
    // With the window's corner at (10, 8), tile (25, 15) lands in cell (15, 7).
    EXPECT_EQ(drawn_picture(15, 7), 7);
    std::fill(pixels.begin(), pixels.end(), BACKGROUND);
    automap_draw(0, 0);
    // 107 is picture 7's colour.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 107), 0) << "column 25 is outside a 20-tile window";
    automap_draw(63, 63);
}

TEST_F(Automap, TheArrowFollowsTheFacing)
{
    struct Case {
        uint16_t angle, picture;
    };
    // Each quarter of the 512 angles picks one arrow: 448..63 gives 65, 64..191 gives 64, 192..319
    // gives 67 and 320..447 gives 66; both sides of every boundary are checked.
    const Case cases[] = {{0, 65}, {63, 65}, {64, 64}, {191, 64}, {192, 67}, {319, 67}, {320, 66}, {447, 66}, {448, 65}};
    view.view_x = centre(3);
    view.view_y = centre(4);
    for (const Case &c : cases) {
        game_state.angle = c.angle;
        automap_draw(0, 0);
        EXPECT_EQ(drawn_picture(3, 4), c.picture) << c.angle;
    }
    view.view_x = centre(30);
    std::fill(pixels.begin(), pixels.end(), BACKGROUND);
    automap_draw(0, 0);
    // Tile 30 lies outside the window that starts at column 0, so not a single pixel changes.
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), BACKGROUND), (long)pixels.size()) << "outside the window";
}

}  // namespace
