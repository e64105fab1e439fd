/* The FrameBuffer's pixels: the 8-bit palettised image all game drawing
 * writes bytes into, through row_offsets. The window layer points it at
 * its surface; tools, tests, benchmarks and fuzzers point it at plain
 * memory with render_to_memory. Nothing here needs a window. */
#pragma once

#include "base/catalogue.h"

#include <cstdint>

constexpr int FRAME_MAX_HEIGHT = 480;
constexpr uint16_t SCREEN_MODE_NONE = 0xFFFF;

struct FrameBuffer {
    uint8_t *pixels;
    uint16_t pitch;
    uint32_t row_offsets[FRAME_MAX_HEIGHT];
    uint16_t view_width;
    uint16_t frame_height;
    uint16_t view_height;
    uint16_t screen_mode = SCREEN_MODE_NONE;  /* none until the first mode is set */
};
extern FrameBuffer frame_buffer;

/* Takes the pixels and fills row_offsets for y = 0..479 with the pitch. */
void frame_buffer_point_at(uint8_t *pixels, uint16_t pitch);

/* Copies a RawPicture (already checked with raw_picture_fits) into the
 * FrameBuffer with its top-left corner at (x, y), clipped to the frame. */
void raw_picture_blit(const uint8_t *picture, int x, int y);

/* Points the FrameBuffer at caller-owned memory of pitch x FRAME_MAX_HEIGHT
 * bytes, with no window or palette, and builds the view tables for it: for
 * drawing in tools, tests, benchmarks and fuzzers. screen_mode is
 * SCREEN_MODE_NONE for a size that is no screen mode. */
void render_to_memory(uint8_t *pixels, uint16_t pitch, uint16_t width, uint16_t frame_height, uint16_t view_height,
                      uint16_t screen_mode);
