/*
 * Points the shared FrameBuffer at rows of 8-bit pixels and copies raw pictures into it.
 * frame_buffer_point_at computes row_offsets from the pitch. render_to_memory makes a caller's own
 * memory the frame and sets the view up for its size. raw_picture_blit copies a picture with a
 * big-endian width and height header, clipped to the frame.
 */
#include "renderer/frame.h"

#include "renderer/view.h"

#include <algorithm>
#include <cstring>

FrameBuffer frame_buffer;

void frame_buffer_point_at(uint8_t *pixels, uint16_t pitch)
{
    frame_buffer.pixels = pixels;
    frame_buffer.pitch = pitch;
    // All FRAME_MAX_HEIGHT rows get offsets, whatever the frame's height.
    for (uint32_t y = 0; y < FRAME_MAX_HEIGHT; y++) {
        frame_buffer.row_offsets[y] = y * pitch;
    }
}

void render_to_memory(uint8_t *pixels, uint16_t pitch, uint16_t width, uint16_t frame_height, uint16_t view_height,
                      uint16_t screen_mode)
{
    frame_buffer.view_width = width;
    frame_buffer.frame_height = frame_height;
    frame_buffer.view_height = view_height;
    frame_buffer.screen_mode = screen_mode;
    frame_buffer_point_at(pixels, pitch);
    /* A size of no screen mode gets a table tag of its own. */
    view_setup((int16_t)(screen_mode < SCREEN_MODE_COUNT ? screen_mode : SCREEN_MODE_COUNT));
}

void raw_picture_blit(const uint8_t *picture, int x, int y)
{
    const FrameBuffer &frame = frame_buffer;
    const int width = (picture[0] << 8) | picture[1];
    const int height = (picture[2] << 8) | picture[3];
    const uint8_t *pixels = picture + 4;
    /* Clipped so a picture larger than the frame cannot write past it. */
    const int left = std::max(x, 0), right = std::min(x + width, (int)frame.view_width);
    const int top = std::max(y, 0), bottom = std::min(y + height, (int)frame.frame_height);
    // No horizontal overlap returns here. No vertical overlap just leaves the loop empty.
    if (left >= right) {
        return;
    }
    for (int row = top; row < bottom; row++) {
        // Clipped rows and columns are skipped in the source. x = -3 with width 10 copies from
        // column 3, up to 7 bytes.
        std::memcpy(frame.pixels + frame.row_offsets[row] + left, pixels + (size_t)(row - y) * width + (left - x),
                   (size_t)(right - left));
    }
}
