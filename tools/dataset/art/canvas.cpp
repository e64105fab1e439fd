/*
 * Draws into palette-indexed canvases. Each shape works out a pixel box clipped to the canvas from
 * its floating-point outline, tests each pixel centre (x + 0.5, y + 0.5) against the shape, and
 * passes the hits to Canvas::put, which writes the colour and marks the pixel opaque. The Paint
 * callback is asked for a colour at each pixel, so fills can shade by position. outline, darken
 * and blit read the opaque flags that earlier drawing left, so they must run after the shapes they
 * act on. A seeded xorshift generator and a hashed value noise make the art repeat exactly from
 * its seeds.
 */
#include "dataset/art/canvas.h"

#include "dataset/art/palette.h"

#include <algorithm>
#include <cmath>

uint32_t Rng::next()
{
    // Xorshift steps with shifts 13, 17 and 5. A zero state would stay zero for ever, and the
    // constructor prevents this by replacing a zero seed.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
}

// Reduces modulo the span hi − lo + 1, so hi must not be below lo. For example, range(9, 15) takes
// next() % 7 and adds 9.
int Rng::range(int lo, int hi) { return lo + (int)(next() % (uint32_t)(hi - lo + 1)); }

// Keeps the top 24 bits and divides by 2^24, so the largest result is 1 − 2^−24 and the result
// never reaches 1.
double Rng::unit() { return (next() >> 8) / 16777216.0; }

// With `filled` false, every pixel starts transparent, although its colour is still `fill`.
Canvas::Canvas(int w, int h, uint8_t fill, bool filled)
    : width(w), height(h), pixels((size_t)w * h, fill), opaque((size_t)w * h, filled ? 1 : 0)
{
}

void Canvas::put(int x, int y, uint8_t colour)
{
    // Writes that fall off the canvas are dropped, so callers may draw shapes that hang over the
    // edges.
    if (inside(x, y)) {
        pixels[(size_t)y * width + x] = colour;
        opaque[(size_t)y * width + x] = 1;
    }
}

void Canvas::clear_pixel(int x, int y)
{
    if (inside(x, y)) {
        // Clearing both the colour and the flag makes the pixel count as undrawn for outline,
        // darken and blit.
        pixels[(size_t)y * width + x] = 0;
        opaque[(size_t)y * width + x] = 0;
    }
}

Paint flat(uint8_t colour)
{
    return [colour](int, int) { return colour; };
}

void fill_rect(Canvas &c, double x0, double y0, double x1, double y1, const Paint &paint)
{
    // Covers the pixels whose centres lie in [x0, x1) × [y0, y1). For example, x0 = 2.5 and x1 =
    // 5.5 give columns 2, 3 and 4, because ceil(2.0) = 2 and ceil(5.0) = 5 is excluded.
    const int xa = std::max(0, (int)std::ceil(x0 - 0.5)), xb = std::min(c.width, (int)std::ceil(x1 - 0.5));
    const int ya = std::max(0, (int)std::ceil(y0 - 0.5)), yb = std::min(c.height, (int)std::ceil(y1 - 0.5));
    for (int y = ya; y < yb; y++) {
        for (int x = xa; x < xb; x++) {
            c.put(x, y, paint(x, y));
        }
    }
}

void fill_ellipse(Canvas &c, double cx, double cy, double rx, double ry, const Paint &paint)
{
    // Zero or negative radii are rejected before they are used as divisors.
    if (rx <= 0 || ry <= 0) {
        return;
    }
    const int ya = std::max(0, (int)std::floor(cy - ry)), yb = std::min(c.height - 1, (int)std::ceil(cy + ry));
    const int xa = std::max(0, (int)std::floor(cx - rx)), xb = std::min(c.width - 1, (int)std::ceil(cx + rx));
    for (int y = ya; y <= yb; y++) {
        for (int x = xa; x <= xb; x++) {
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            // A pixel is inside when its centre, scaled by the two radii, falls within the unit
            // circle.
            if (dx * dx + dy * dy <= 1.0) {
                c.put(x, y, paint(x, y));
            }
        }
    }
}

// Scanline fill sampled at each row's centre. The edge crossings are sorted, and the pixels
// between crossings 0–1, 2–3 and so on are filled, which gives the even-odd rule.
void fill_polygon(Canvas &c, const std::vector<Pt> &points, const Paint &paint)
{
    if (points.size() < 3) {
        return;
    }
    double top = points[0].y, bottom = points[0].y;
    for (const Pt &p : points) {
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const int ya = std::max(0, (int)std::floor(top)), yb = std::min(c.height - 1, (int)std::ceil(bottom));
    std::vector<double> crossings;
    for (int y = ya; y <= yb; y++) {
        const double sy = y + 0.5;
        crossings.clear();
        for (size_t i = 0; i < points.size(); i++) {
            const Pt a = points[i], b = points[(i + 1) % points.size()];
            // The half-open test skips horizontal edges, whose b.y − a.y would be zero in the
            // division. Where the outline passes through a vertex on the scanline, the vertex is
            // counted by only one of its two edges.
            if ((a.y <= sy && b.y > sy) || (b.y <= sy && a.y > sy)) {
                crossings.push_back(a.x + (sy - a.y) / (b.y - a.y) * (b.x - a.x));
            }
        }
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            // Uses the same centre rule as fill_rect between the two crossings.
            const int xa = std::max(0, (int)std::ceil(crossings[i] - 0.5));
            const int xb = std::min(c.width, (int)std::ceil(crossings[i + 1] - 0.5));
            for (int x = xa; x < xb; x++) {
                c.put(x, y, paint(x, y));
            }
        }
    }
}

// Fills each pixel whose centre lies within width/2 of the segment. The centre is projected onto
// the segment, and t is clamped to 0..1, so the nearest point at each end is the endpoint and the
// ends come out round.
void draw_line(Canvas &c, Pt a, Pt b, double width, const Paint &paint)
{
    const double r = width / 2;
    const int xa = std::max(0, (int)std::floor(std::min(a.x, b.x) - r));
    const int xb = std::min(c.width - 1, (int)std::ceil(std::max(a.x, b.x) + r));
    const int ya = std::max(0, (int)std::floor(std::min(a.y, b.y) - r));
    const int yb = std::min(c.height - 1, (int)std::ceil(std::max(a.y, b.y) + r));
    const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
    for (int y = ya; y <= yb; y++) {
        for (int x = xa; x <= xb; x++) {
            const double px = x + 0.5 - a.x, py = y + 0.5 - a.y;
            // A zero-length segment gets t = 0 and draws a disc around a.
            double t = len2 > 0 ? (px * dx + py * dy) / len2 : 0;
            t = std::clamp(t, 0.0, 1.0);
            const double ex = px - t * dx, ey = py - t * dy;
            if (ex * ex + ey * ey <= r * r) {
                c.put(x, y, paint(x, y));
            }
        }
    }
}

void outline(Canvas &c, uint8_t colour)
{
    // Tests neighbours against a copy of the flags taken before drawing. Without it, the border
    // pixels just added would count as opaque and the border would spread across the canvas.
    const Bytes before = c.opaque;
    auto was = [&](int x, int y) { return c.inside(x, y) && before[(size_t)y * c.width + x]; };
    for (int y = 0; y < c.height; y++) {
        for (int x = 0; x < c.width; x++) {
            // Only the four direct neighbours count, so a pixel that touches the shape only
            // diagonally gets no border.
            if (!was(x, y) && (was(x - 1, y) || was(x + 1, y) || was(x, y - 1) || was(x, y + 1))) {
                c.put(x, y, colour);
            }
        }
    }
}

void darken(Canvas &c, int levels, const std::function<bool(int x, int y)> &test)
{
    for (int y = 0; y < c.height; y++) {
        for (int x = 0; x < c.width; x++) {
            if (c.solid(x, y) && test(x, y)) {
                const uint8_t v = c.get(x, y);
                // Keeps the pixel's ramp and lowers its level; shade clamps the result at 0. For
                // example, a level-11 pixel darkened by 3 becomes level 8 of the same ramp.
                c.put(x, y, shade(ramp_of(v), level_of(v) - levels));
            }
        }
    }
}

static double lattice(int x, int y, uint32_t seed)
{
    // Hashes the lattice point and the seed into 24 bits and scales them to [0, 1). The same
    // inputs always give the same value.
    uint32_t h = (uint32_t)x * 374761393u + (uint32_t)y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777216.0;
}

double value_noise(double x, double y, double cell, uint32_t seed)
{
    const double fx = x / cell, fy = y / cell;
    const int ix = (int)std::floor(fx), iy = (int)std::floor(fy);
    double tx = fx - ix, ty = fy - iy;
    // Smooths the fractions with 3t² − 2t³, so the slope is zero at each lattice line and
    // neighbouring cells join without creases. floor keeps negative coordinates in the correct
    // cell.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    const double a = lattice(ix, iy, seed), b = lattice(ix + 1, iy, seed);
    const double d = lattice(ix, iy + 1, seed), e = lattice(ix + 1, iy + 1, seed);
    // Blends the four corner values bilinearly, so the result stays within [0, 1).
    return (a + (b - a) * tx) * (1 - ty) + (d + (e - d) * tx) * ty;
}

IndexedImage to_image(const Canvas &c)
{
    IndexedImage image;
    image.width = (uint16_t)c.width;
    image.height = (uint16_t)c.height;
    // Only the colours are copied; the opaque flags are not carried into the image.
    image.pixels = c.pixels;
    return image;
}

// Each opaque source pixel becomes a scale × scale block. With scale 2, source pixel (3, 1) fills
// the four pixels starting at (x + 6, y + 2). Transparent source pixels leave dst unchanged.
void blit(Canvas &dst, const Canvas &src, int x, int y, int scale)
{
    for (int sy = 0; sy < src.height; sy++) {
        for (int sx = 0; sx < src.width; sx++) {
            if (!src.solid(sx, sy)) {
                continue;
            }
            for (int dy = 0; dy < scale; dy++) {
                for (int dx = 0; dx < scale; dx++) {
                    dst.put(x + sx * scale + dx, y + sy * scale + dy, src.get(sx, sy));
                }
            }
        }
    }
}
