/* A FrameBuffer in plain memory and hand-made level geometry, so the
 * renderer draws without a window or a level file. */
#pragma once

#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

/* Rows are padded past the width so code that ignores the pitch shows. */
constexpr int TEST_PITCH_PADDING = 24;

inline BspRecord bsp_node(uint8_t split, uint8_t kind, uint16_t greater, uint16_t lesser)
{
    return {split, kind, (uint8_t)greater, (uint8_t)(greater >> 8), (uint8_t)lesser, (uint8_t)(lesser >> 8)};
}

inline BspRecord bsp_segment(int orientation, uint8_t plane, uint8_t start, uint8_t end, uint8_t row, uint8_t area,
                             bool last)
{
    uint8_t flags = (uint8_t)(REC_SEGMENT | orientation | (last ? SEG_LAST : 0));
    return {plane, flags, start, end, row, area};
}

/* A shape of `width` columns, each one post from half-texel rows top to
 * bottom whose texels all have `colour` (or, with colour 0, the column
 * index + 1). */
std::vector<uint8_t> solid_shape(int width, int top, int bottom, uint8_t colour);

class RenderTest : public ::testing::Test {
protected:
    std::vector<uint8_t> pixels;
    std::vector<BspRecord> tree;
    std::vector<std::vector<uint8_t>> textures;
    std::map<int, std::vector<uint8_t>> shape_bytes;

    void SetUp() override;
    void configure(int width, int frame_height, int view_height, uint16_t screen_mode);
    void TearDown() override;

    /* A FrameBuffer of one of the screen modes, tables built for it. */
    void use_mode(int mode);
    /* A FrameBuffer of any size; screen_mode SCREEN_MODE_NONE and the
     * tables built for its width. */
    void use_size(int width, int frame_height, int view_height);

    uint8_t pixel(int x, int y) const { return pixels[frame_buffer.row_offsets[y] + x]; }
    /* The rows of column x whose colour is not the ceiling's or floor's. */
    int wall_rows_drawn(int x) const;

    /* Texture t: texel (column c, row r) = `colour`, or with colour 0 the
     * value c + 1 so the drawn pixel tells the texture column. */
    void set_texture(int t, uint8_t colour);
    void set_shape(int number, const std::vector<uint8_t> &bytes);
    /* Puts the tree into level_view. */
    void load_tree();
    void place_viewer(uint16_t x, uint16_t y, uint16_t heading);
    /* A square room of wall pairs `pair` from half tiles lo to hi on both
     * axes, as one segment list; wall_rows filled so every tile of its
     * lines shows texture 2 × pair (x lines) or 2 × pair + 1 (y lines). */
    void build_room(uint8_t lo, uint8_t hi, int pair, uint8_t area);
};
