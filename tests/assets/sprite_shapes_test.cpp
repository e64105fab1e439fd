/*
 * Tests the sprite shape check: shapes are built as big-endian 16-bit words (a width, one column
 * offset per column, then posts and an end word 0xFFFF), and each is accepted or refused by
 * shape_valid. The table cases cover the size limits, while the shared-list test has many columns
 * enter one post list at different places. The fixture tests load shapes through a level, where a
 * refused or absent shape leaves its slot's bytes null and the resource data is released after
 * unpacking.
 */
#include "level_fixture.h"

#include "assets/sprite_shapes.h"
#include "writer/encoders.h"

#include <SDL3/SDL.h>

namespace {

/* A shape assembled word by word: width, column offsets, then anything. */
Bytes words(std::initializer_list<uint32_t> list)
{
    Bytes out;
    for (uint32_t w : list) {
        // Each value is written as two bytes with the high byte first, so {1, 4} becomes the bytes
        // 0, 1, 0, 4.
        put_be16(out, w);
    }
    return out;
}

Bytes padded(Bytes bytes, size_t size)
{
    // Filler bytes of 9 extend the shape to the given size without adding another end word, so a
    // case can grow past an offset or texel limit while its post list is unchanged.
    bytes.resize(size, 9);
    return bytes;
}

TEST(ShapeCheckTest, AcceptsWhatCanBeDrawnAndRefusesTheRest)
{
    // In the post cases the first two post words are twice the first row and twice the end row,
    // and the third is the pixel offset; row r reads the byte at pixel offset plus r. So {8, 16,
    // 8} reads bytes 12 to 15 and needs at least 16 bytes.
    const struct {
        const char *name;
        Bytes shape;
        bool valid;
    } cases[] = {
        {"width 0", words({0}), true},
        {"plain shape", plain_sprite_shape(5, 0, 64, 3), true},
        {"plain shape, tall post", plain_sprite_shape(1, 10, 128, 3), true},
        {"one byte", Bytes{0}, false},
        {"width past the end", words({3, 6, 6}), false},
        /* width 1, column at 4: the list is {end} */
        {"empty column", padded(words({1, 4, 0xFFFF}), 10), true},
        {"column offset + 6 past the end", words({1, 4, 0xFFFF}), false},
        {"odd offset starts at the even byte", padded(words({1, 5, 0xFFFF}), 12), true},
        /* a post {0, 8, pixels 12}: rows 0..3 at 12..15, then end */
        {"texels inside", words({1, 4, 0, 8, 12, 0xFFFF, 0, 0}), true},
        {"texels one past", words({1, 4, 0, 8, 13, 0xFFFF, 0, 0}), false},
        /* rows 4..7 read pixels + 4 .. pixels + 7 */
        {"rows from the middle", words({1, 4, 8, 16, 8, 0xFFFF, 0, 0}), true},
        {"rows from the middle, one past", words({1, 4, 8, 16, 9, 0xFFFF, 0, 0}), false},
        {"list without an end", words({1, 4, 0, 2, 10, 0, 2, 10}), false},
        {"list ends on the last word", words({1, 4, 0, 2, 11, 0xFFFF}), true},
        {"empty post far away", padded(words({1, 4, 0, 0, 0xFFF0, 0xFFFF}), 14), false},
        {"upside-down post", padded(words({1, 4, 20, 4, 12, 0xFFFF}), 14), true},
        {"shared list", padded(words({3, 8, 8, 8, 0, 2, 14, 0xFFFF}), 20), true},
    };
    // The size passed is exactly the vector's length, so the checks beyond the end measure against
    // that length and not the filler.
    for (const auto &c : cases) {
        EXPECT_EQ(shape_valid(c.shape.data(), (uint32_t)c.shape.size()), c.valid) << c.name;
    }
}

TEST(ShapeCheckTest, ColumnsMayStartInsideAnotherColumnsList)
{
    Bytes shape = words({300});
    // The lists start right after the width word and 300 two-byte offsets, at byte 602.
    const uint32_t list_at = 2 + 2 * 300;
    for (int c = 0; c < 300; c++) {
        // Column c enters the shared list at post c % 7, so the columns begin at seven different
        // posts of the same list.
        put_be16(shape, list_at + (c % 7) * 6);
    }
    // Ten posts of one row each read byte 100, which lies inside the column offset table. That is
    // still inside the shape, so it is allowed.
    for (int p = 0; p < 10; p++) {
        put_be16(shape, 0);
        put_be16(shape, 2);
        put_be16(shape, 100);
    }
    // There is a single end word for all 300 columns, so removing it below leaves every column
    // without one.
    put_be16(shape, 0xFFFF);
    EXPECT_TRUE(shape_valid(shape.data(), (uint32_t)shape.size()));
    /* Cut inside the list: every column now runs past the end. */
    shape.resize(shape.size() - 2);
    EXPECT_FALSE(shape_valid(shape.data(), (uint32_t)shape.size()));
}

using LevelShapesTest = LevelFixture;

TEST_F(LevelShapesTest, InvalidAndMissingShapesLeaveEmptySlots)
{
    const uint32_t KDAT = fourcc("KDAT");
    // A shape resource that declares a size below 2; its bytes are left as written, not passed
    // through encode_sprite_shape.
    Bytes size_one{1, 0, 0xFF, 0};
    const std::vector<ForkResource> extra = {
        {KDAT, SHAPE_BASE_ID + 2, encode_sprite_shape(words({1, 4, 0, 8, 15, 0xFFFF, 0, 0}))},
        {KDAT, SHAPE_BASE_ID + 3, size_one},
        {KDAT, SHAPE_BASE_ID + 4, Bytes{7}},
        {KDAT, SHAPE_BASE_ID + 5, encode_sprite_shape(words({0}))},
    };
    LevelMapPlan plan;
    // The extra resources take the places of shape ids 2 to 5 in the level that is loaded; shape 1
    // comes from the fixture's own resources.
    ASSERT_TRUE(load(plan, 65, extra));
    EXPECT_NE(level_view.shapes[1].bytes, nullptr);
    EXPECT_EQ(level_view.shapes[2].bytes, nullptr) << "texels past the end";
    EXPECT_EQ(level_view.shapes[3].bytes, nullptr) << "size below 2";
    EXPECT_EQ(level_view.shapes[4].bytes, nullptr) << "shorter than its size word";
    ASSERT_NE(level_view.shapes[5].bytes, nullptr) << "width 0 is accepted";
    EXPECT_EQ(level_view.shapes[5].size, 2u);
    // Shape 1 must come out byte for byte as the plain shape built with these arguments, so
    // unpacking does not change a valid shape.
    const Bytes expected = plain_sprite_shape(1 % 8 + 1, 10, 100, 1);
    EXPECT_EQ(Bytes(level_view.shapes[1].bytes, level_view.shapes[1].bytes + level_view.shapes[1].size), expected);
    // Every one of the 174 shape entries has its data released once unpacked, refused or not.
    for (int s = SHAPE_BASE_ID + 1; s <= SHAPE_BASE_ID + 174; s++) {
        const ResourceEntry *entry = game_data_find((uint16_t)s);
        EXPECT_EQ(entry->data, nullptr) << s << " released after unpacking";
    }
}

TEST_F(LevelShapesTest, MissingShapeResourceIsSkipped)
{
    std::vector<ForkResource> list = level_test_resources(1);
    // Only shape 6 is removed from the usual resources, so its neighbours show whether a missing
    // id affects the other slots.
    std::erase_if(list, [](const ForkResource &r) { return r.id == SHAPE_BASE_ID + 6; });
    list.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, encode_level_map(LevelMapPlan{})});
    // The fork holds the edited list plus an empty level map at the first map id; it is written to
    // a file and opened as the main resource file before the tables and the map are loaded.
    resources.main_file = resource_file_open(folder.write("no-six", compose_resource_fork(list)).c_str(), nullptr);
    load_game_tables();
    ASSERT_TRUE(load_level_map(0));
    EXPECT_EQ(level_view.shapes[6].bytes, nullptr);
    EXPECT_NE(level_view.shapes[7].bytes, nullptr);
}

} // namespace
