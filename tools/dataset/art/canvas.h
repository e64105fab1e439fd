/* A palette-indexed drawing surface with the few primitives the art needs:
 * rectangles, ellipses, polygons, thick lines, outlines and value noise,
 * all in floating-point coordinates so one drawing can be made at several
 * sizes. Pixels also carry an opaque flag, for sprites and masks. */
#pragma once

#include "writer/encoders.h"

#include <cstdint>
#include <functional>
#include <vector>

/* A small seeded generator (xorshift32): art is random-looking, never
 * random. */
struct Rng {
    uint32_t state;
    explicit Rng(uint32_t seed) : state(seed ? seed : 0x9E3779B9u) {}
    uint32_t next();
    int range(int lo, int hi);  /* lo..hi inclusive */
    double unit();              /* [0, 1) */
};

struct Canvas {
    int width = 0;
    int height = 0;
    Bytes pixels;
    Bytes opaque;  /* 1 where something was drawn */

    Canvas(int w, int h, uint8_t fill = 0, bool filled = true);
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t get(int x, int y) const { return pixels[(size_t)y * width + x]; }
    bool solid(int x, int y) const { return inside(x, y) && opaque[(size_t)y * width + x]; }
    void put(int x, int y, uint8_t colour);
    void clear_pixel(int x, int y);
};

struct Pt {
    double x, y;
};

/* Colour for a pixel centre, so fills can shade. */
using Paint = std::function<uint8_t(int x, int y)>;
Paint flat(uint8_t colour);

void fill_rect(Canvas &c, double x0, double y0, double x1, double y1, const Paint &paint);
void fill_ellipse(Canvas &c, double cx, double cy, double rx, double ry, const Paint &paint);
/* Even-odd fill of a closed polygon. */
void fill_polygon(Canvas &c, const std::vector<Pt> &points, const Paint &paint);
/* A line with round ends, `width` pixels across. */
void draw_line(Canvas &c, Pt a, Pt b, double width, const Paint &paint);
/* A one-pixel border around the opaque pixels, on transparent neighbours. */
void outline(Canvas &c, uint8_t colour);
/* Paints the opaque pixels' shading darker by `levels` ramp steps where
 * `test` holds. */
void darken(Canvas &c, int levels, const std::function<bool(int x, int y)> &test);

/* Smooth noise in [0, 1) on a lattice of `cell` pixels. */
double value_noise(double x, double y, double cell, uint32_t seed);

IndexedImage to_image(const Canvas &c);
/* Nearest-neighbour copy of src onto dst at (x, y), scaled by `scale`,
 * opaque pixels only. */
void blit(Canvas &dst, const Canvas &src, int x, int y, int scale = 1);
