/*
 * Sets up the renderer's global state for tests and draws into a plain memory buffer. SetUp clears
 * every renderer global and forces the view tables to rebuild on the next configure. use_size and
 * use_mode go through configure to point the renderer at a padded pixel vector. The texture, shape
 * and tree helpers keep their bytes in fixture members and store pointers to them in level_view,
 * so those pointers are valid only while the fixture lives. solid_shape writes a shape resource
 * with big-endian 16-bit fields.
 */
#include "renderer/render_fixture.h"

#include "renderer/column_runs.h"
#include "writer/byte_writer.h"

// Each post takes 8 bytes: top, bottom, a texel offset, and the 0xFFFF end marker. For width 64,
// top 0 and bottom 256: 128 texels per column, posts at byte 130, texels at byte 642, 8834 bytes
// in all.
std::vector<uint8_t> solid_shape(int width, int top, int bottom, uint8_t colour)
{
    /* width, column offsets, then per column one post and its end marker,
     * then the texels of every column. */
    const int texels = bottom / 2 - top / 2;
    const size_t posts_at = 2 + 2 * (size_t)width;
    const size_t pixels_at = posts_at + 8 * (size_t)width;
    std::vector<uint8_t> bytes(pixels_at + (size_t)width * texels);
    patch_be16(bytes, 0, (uint32_t)width);
    for (int c = 0; c < width; c++) {
        size_t post = posts_at + 8 * (size_t)c;
        size_t column_pixels = pixels_at + (size_t)c * texels;
        patch_be16(bytes, 2 + 2 * (size_t)c, (uint32_t)post);
        patch_be16(bytes, post, (uint32_t)top);
        patch_be16(bytes, post + 2, (uint32_t)bottom);
        // Stored less top / 2, so that this value plus top / 2 is the column's first texel.
        patch_be16(bytes, post + 4, (uint32_t)(column_pixels - top / 2));
        patch_be16(bytes, post + 6, 0xFFFF);
        for (int r = 0; r < texels; r++) {
            bytes[column_pixels + r] = colour ? colour : (uint8_t)(c + 1);
        }
    }
    return bytes;
}

void RenderTest::SetUp()
{
    if (!view_tables.scale_table) {
        view_tables_alloc();
    }
    level_view = {};
    /* The door rows live in level_view, cleared just now, and view_setup
     * fills them only when it builds: make the next configure build. */
    view_tables.built_mode = VIEW_NOTHING_BUILT;
    world = {};
    walls = {};
    sprites = {};
    frame_inputs = {};
    game_state = {};
    view = {};
    frame_buffer = {};
}

void RenderTest::TearDown()
{
    /* Runs a test queued without drawing them point into this test's
     * textures, which are freed with the fixture: draw them now rather than
     * into the next test's frame. */
    draw_queued_runs();
    // level_view points into this fixture's textures, shapes and tree, so it is cleared along with
    // the other globals.
    level_view = {};
    world = {};
    frame_buffer = {};
}

void RenderTest::use_size(int width, int frame_height, int view_height)
{
    configure(width, frame_height, view_height, SCREEN_MODE_NONE);
}

void RenderTest::configure(int width, int frame_height, int view_height, uint16_t screen_mode)
{
    // For example width 320 gives a pitch of 344.
    const uint16_t pitch = (uint16_t)(width + TEST_PITCH_PADDING);
    // Filled with 0xEE so any pixel the renderer never wrote can be seen, including the padding
    // past the width.
    pixels.assign((size_t)pitch * FRAME_MAX_HEIGHT, 0xEE);
    render_to_memory(pixels.data(), pitch, (uint16_t)width, (uint16_t)frame_height, (uint16_t)view_height,
                     screen_mode);
}

void RenderTest::use_mode(int mode)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    configure(m.width, m.height, m.view_height, (uint16_t)mode);
}

// Any colour other than ceiling or floor counts, so sprites and the 0xEE fill are counted too.
int RenderTest::wall_rows_drawn(int x) const
{
    int count = 0;
    for (int y = 0; y < frame_buffer.view_height; y++) {
        uint8_t p = pixel(x, y);
        count += p != CEILING_COLOUR && p != FLOOR_COLOUR;
    }
    return count;
}

void RenderTest::set_texture(int t, uint8_t colour)
{
    // The outer vector is sized once to the full count, so later calls never reallocate it.
    if (textures.size() < WALL_TEXTURE_COUNT) {
        textures.resize(WALL_TEXTURE_COUNT);
    }
    textures[t].assign(WALL_TEXTURE_BYTES, colour);
    if (!colour) {
        for (int c = 0; c < WALL_TEXTURE_SIZE; c++) {
            for (int r = 0; r < WALL_TEXTURE_SIZE; r++) {
                // Column-major layout: texel (c, r) sits at c × WALL_TEXTURE_SIZE + r.
                textures[t][c * WALL_TEXTURE_SIZE + r] = (uint8_t)(c + 1);
            }
        }
    }
    level_view.wall_textures[t] = textures[t].data();
}

void RenderTest::set_shape(int number, const std::vector<uint8_t> &bytes)
{
    // std::map nodes do not move, so the pointer stored in level_view stays valid until the same
    // number is set again, which also updates that pointer.
    std::vector<uint8_t> &kept = shape_bytes[number];
    kept = bytes;
    level_view.shapes[number] = {kept.data(), (uint32_t)kept.size()};
}

void RenderTest::load_tree()
{
    // Growing tree after this call may move its storage, so call it after every segment has been
    // added.
    level_view.bsp = tree.data();
    level_view.bsp_count = (uint16_t)tree.size();
}

void RenderTest::place_viewer(uint16_t x, uint16_t y, uint16_t heading)
{
    view.view_x = x;
    view.view_y = y;
    view.view_heading = heading;
}

void RenderTest::build_room(uint8_t lo, uint8_t hi, int pair, uint8_t area)
{
    // For example lo 20 and hi 60 give row 73 (west), 94 (east), 9 (north) and 30 (south). The x
    // lines use rows offset by 64.
    const uint8_t west_row = (uint8_t)(64 + lo / 2 - 1);
    const uint8_t east_row = (uint8_t)(64 + hi / 2);
    const uint8_t north_row = (uint8_t)(lo / 2 - 1);
    const uint8_t south_row = (uint8_t)(hi / 2);
    for (int i = 0; i < WALL_ROW_LENGTH; i++) {
        // West and east rows get texture 2 × pair + 1, and north and south rows get 2 × pair.
        level_view.wall_rows[west_row][i] = level_view.wall_rows[east_row][i] = (uint8_t)(2 * pair + 1);
        level_view.wall_rows[north_row][i] = level_view.wall_rows[south_row][i] = (uint8_t)(2 * pair);
    }
    tree.push_back(bsp_segment(0, lo, lo, hi, west_row, area, false));
    tree.push_back(bsp_segment(1, lo, lo, hi, north_row, area, false));
    tree.push_back(bsp_segment(2, hi, lo, hi, east_row, area, false));
    // Only the fourth segment carries SEG_LAST, which closes the room's list. All four share the
    // given area.
    tree.push_back(bsp_segment(3, hi, lo, hi, south_row, area, true));
}
