/*
 * Draws into an RgbCanvas, a byte vector of red, green, blue triples stored row by row; reset
 * sizes it and must come before any drawing. Every drawing call ends in set, which drops pixels
 * outside the picture, so rectangles, discs and triangles may run past the edges. Text comes from
 * the game font's glyph table and one-bit bitmap, and text_width sums the same advances draw_text
 * moves by, so a measured string is drawn exactly that wide.
 */
#include "overview/canvas.h"

#include "ui/font.h"

#include <algorithm>
#include <cmath>

Rgb mix(Rgb from, Rgb to, int amount)
{
    // Linear in amount / 256, truncating: 0 gives `from`, 256 gives `to`, and 128 from 200 to 0
    // gives 200 + (-200 * 128 / 256) = 100.
    auto channel = [amount](int a, int b) { return (uint8_t)(a + (b - a) * amount / 256); };
    return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b)};
}

void RgbCanvas::reset(int w, int h, Rgb background)
{
    width = w;
    height = h;
    pixels.assign((size_t)w * h * 3, 0);
    fill(0, 0, w, h, background);
}

Rgb RgbCanvas::get(int x, int y) const
{
    // Outside the picture the result is black, all channels 0.
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return {};
    }
    const uint8_t *p = &pixels[((size_t)y * width + x) * 3];
    return {p[0], p[1], p[2]};
}

void RgbCanvas::set(int x, int y, Rgb colour)
{
    if (x < 0 || x >= width || y < 0 || y >= height) {
        return;
    }
    uint8_t *p = &pixels[((size_t)y * width + x) * 3];
    p[0] = colour.r;
    p[1] = colour.g;
    p[2] = colour.b;
}

void RgbCanvas::fill(int x, int y, int w, int h, Rgb colour)
{
    // Both ranges are clamped to the canvas, so only the overlap is drawn, and a zero or negative
    // w or h draws nothing.
    for (int row = std::max(y, 0); row < std::min(y + h, height); row++) {
        for (int column = std::max(x, 0); column < std::min(x + w, width); column++) {
            set(column, row, colour);
        }
    }
}

void RgbCanvas::frame(int x, int y, int w, int h, int thickness, Rgb colour)
{
    // Four strips inside the rectangle; the corners are filled twice.
    fill(x, y, w, thickness, colour);
    fill(x, y + h - thickness, w, thickness, colour);
    fill(x, y, thickness, h, colour);
    fill(x + w - thickness, y, thickness, h, colour);
}

void RgbCanvas::disc(double cx, double cy, double radius, Rgb colour)
{
    // The bounding box is rounded outward, and pixel x spans x to x + 1, so its centre is tested
    // at x + 0.5.
    const int top = (int)std::floor(cy - radius), bottom = (int)std::ceil(cy + radius);
    const int left = (int)std::floor(cx - radius), right = (int)std::ceil(cx + radius);
    for (int y = top; y <= bottom; y++) {
        for (int x = left; x <= right; x++) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            if (dx * dx + dy * dy <= radius * radius) {
                set(x, y, colour);
            }
        }
    }
}

void RgbCanvas::triangle(const double (&c)[3][2], Rgb colour)
{
    const double left = std::min({c[0][0], c[1][0], c[2][0]}), right = std::max({c[0][0], c[1][0], c[2][0]});
    const double top = std::min({c[0][1], c[1][1], c[2][1]}), bottom = std::max({c[0][1], c[1][1], c[2][1]});
    // A cross product whose sign tells which side of the edge from a to b the point is on.
    // Requiring all three signs to agree accepts either winding order, and a centre exactly on an
    // edge counts as inside.
    auto side = [](const double *a, const double *b, double x, double y) {
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
    };
    for (int y = (int)std::floor(top); y <= (int)std::ceil(bottom); y++) {
        for (int x = (int)std::floor(left); x <= (int)std::ceil(right); x++) {
            const double px = x + 0.5, py = y + 0.5;
            const double s0 = side(c[0], c[1], px, py), s1 = side(c[1], c[2], px, py), s2 = side(c[2], c[0], px, py);
            if ((s0 >= 0 && s1 >= 0 && s2 >= 0) || (s0 <= 0 && s1 <= 0 && s2 <= 0)) {
                set(x, y, colour);
            }
        }
    }
}

/* The menus' spacing: a space moves the pen 4 pixels. */
constexpr int SPACE_ADVANCE = 4;

static bool ink(int x, int y)
{
    // The bitmap holds one bit per pixel in rows of FONT_IMAGE_PITCH bytes, the lowest bit
    // leftmost: x = 10 reads byte 1, bit 2.
    return font_glyph_image[y * FONT_IMAGE_PITCH + x / 8] >> (x % 8) & 1;
}

int draw_text(RgbCanvas &canvas, int x, int y, const std::string &text, Rgb colour)
{
    for (unsigned char c : text) {
        if (c == ' ') {
            x += SPACE_ADVANCE;
            continue;
        }
        // The glyph gives its position in the bitmap (GLYPH_X, GLYPH_Y), its offset from the pen,
        // its size and its advance.
        const uint8_t *g = glyph_table[glyph_index(c)];
        const int left = x + glyph_ox(g), top = y + glyph_oy(g);
        for (int j = 0; j < glyph_height(g); j++) {
            for (int i = 0; i < glyph_width(g); i++) {
                if (ink(g[GLYPH_X] + i, g[GLYPH_Y] + j)) {
                    canvas.set(left + i, top + j, colour);
                }
            }
        }
        // The pen moves by the glyph's advance, not by its drawn width.
        x += glyph_advance(g);
    }
    return x;
}

int text_width(const std::string &text)
{
    int width = 0;
    for (unsigned char c : text) {
        width += c == ' ' ? SPACE_ADVANCE : glyph_advance(glyph_table[glyph_index(c)]);
    }
    return width;
}
