/* Screenshots of a real window as the x11_window helper writes them
 * (binary PPM), and the colour measures the real-window tests use. */
#pragma once

#include "writer/encoders.h"

#include <cstdint>
#include <string>
#include <vector>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

bool read_ppm(const std::string &path, Screenshot &shot);

/* Share of the pixels that are exactly `color`. */
double share_of(const Screenshot &shot, Rgb8 color);

/* Share of the pixels inside the rectangle [x0, x1) x [y0, y1) that are
 * exactly `color`. */
double share_of_in(const Screenshot &shot, Rgb8 color, int x0, int y0, int x1, int y1);

/* Where a frame of frame_width x frame_height lies in a window shot when
 * it is scaled by a whole factor and centred, the default way. */
struct FramePlacement {
    int scale, left, top;
    int x(int frame_x) const { return left + frame_x * scale; }
    int y(int frame_y) const { return top + frame_y * scale; }
};
FramePlacement place_frame(const Screenshot &shot, int frame_width, int frame_height);

/* Share of the pixels that differ between two shots of one size (1 when
 * the sizes differ). */
double share_changed(const Screenshot &a, const Screenshot &b);

/* Share of the pixels that differ inside the rectangle [x0, x1) x [y0, y1). */
double share_changed_in(const Screenshot &a, const Screenshot &b, int x0, int y0, int x1, int y1);
