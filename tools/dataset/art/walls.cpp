/*
 * Draws the 128 x 128 wall and door textures procedurally into palette-index canvases. Family
 * generators fill a whole canvas from value noise and a seeded Rng, and decorator functions paint
 * a picture over a canvas they are handed. wall_pair_face picks the recipe for each pair, deriving
 * the seed from the pair number, and builds a pictured wall by first rebuilding its family's plain
 * face. wall_dark_face and texture_columns post-process a finished face: one darkens a copy, the
 * other transposes it to column order.
 */
#include "dataset/art/walls.h"

#include "dataset/art/palette.h"
#include "dataset/media.h"

#include <algorithm>
#include <cmath>

// The decorators and patterns use fixed coordinates centred on 64, so they only fit a canvas of
// this size.
static const int S = WALL_SIZE;

/* Ashlar courses: rows of blocks of varied width, mortar between them,
 * each block a little lighter or darker and speckled. */
static Canvas ashlar(Ramp ramp, int base, int course, uint32_t seed, Ramp mortar_ramp = RAMP_SLATE)
{
    // Courses run top to bottom `course` rows high; the last one may run past the bottom edge when
    // 128 is not a multiple of `course` (24 for sandstone).
    Canvas c(S, S, 0);
    Rng rng(seed);
    for (int top = 0; top < S; top += course) {
        // Each course starts up to 24 pixels left of the edge, so joints do not line up from
        // course to course; the first block is clipped by the max(0, x) below.
        int x = -rng.range(0, 24);
        while (x < S) {
            // With course 16 a block is between 24 and 40 pixels wide, so each course holds only a
            // few blocks.
            const int w = rng.range(course + 8, course * 2 + 8);
            const int lvl = base + rng.range(-1, 1);
            const uint32_t block_seed = rng.next();
            fill_rect(c, std::max(0, x), top, std::min(S, x + w), top + course, [&](int px, int py) {
                const double n = value_noise(px, py, 3, block_seed) + 0.5 * value_noise(px, py, 9, block_seed + 1);
                // Block shade is the block's own level plus up to a couple of steps of two-scale
                // noise, so blocks differ from each other and are speckled inside.
                int l = lvl + (int)std::floor(n * 2.2) - 1;
                if (py == top + 1 || px == x + 1) {
                    l += 1;  /* lit upper and left edges */
                }
                // The second-to-last row and column are darkened because the last row and column
                // are overwritten by mortar just below.
                if (py == top + course - 2 || px == x + w - 2) {
                    l -= 1;
                }
                return shade(ramp, l);
            });
            /* Mortar: the bottom row and the right column of each block. */
            fill_rect(c, std::max(0, x), top + course - 1, std::min(S, x + w), top + course,
                      flat(shade(mortar_ramp, 3)));
            fill_rect(c, x + w - 1, top, x + w, top + course, flat(shade(mortar_ramp, 3)));
            // x is the block's unclipped start, which the edge tests and the mortar column above
            // rely on.
            x += w;
        }
    }
    return c;
}

// Bricks 32 x 16 in a running bond: odd rows shift by half a brick, and columns run from -1 to 4
// so the shifted rows still reach both edges.
static Canvas bricks(Ramp ramp, uint32_t seed)
{
    Canvas c(S, S, 0);
    Rng rng(seed);
    const int bw = 32, bh = 16;
    for (int row = 0; row < S / bh; row++) {
        const int shift = (row % 2) * bw / 2;
        for (int col = -1; col <= S / bw; col++) {
            const int x0 = col * bw + shift, y0 = row * bh;
            const int lvl = 8 + rng.range(-2, 1);
            const uint32_t s = rng.next();
            fill_rect(c, std::max(0, x0), y0, std::min(S, x0 + bw), y0 + bh, [&](int px, int py) {
                // The `py == y0 + 1` term lights the top row of each brick; the bottom two rows
                // and right two columns become mortar below.
                const int l = lvl + (int)(value_noise(px, py, 2.5, s) * 3) - 1 + (py == y0 + 1 ? 1 : 0);
                return shade(ramp, l);
            });
            const uint8_t mortar = shade(RAMP_STONE, 5);
            fill_rect(c, std::max(0, x0), y0 + bh - 2, std::min(S, x0 + bw), y0 + bh, flat(mortar));
            fill_rect(c, x0 + bw - 2, y0, x0 + bw, y0 + bh, flat(mortar));
        }
    }
    return c;
}

// Eight vertical boards, each 16 pixels wide, with its own level and a single knot.
static Canvas planks(Ramp ramp, uint32_t seed)
{
    Canvas c(S, S, 0);
    Rng rng(seed);
    for (int x0 = 0; x0 < S; x0 += 16) {
        const int lvl = 7 + rng.range(-1, 1);
        const uint32_t s = rng.next();
        fill_rect(c, x0, 0, x0 + 16, S, [&](int px, int py) {
            // Noise sampled at x * 4 and y * 0.25 changes fast across a board and slowly along it,
            // stretching the grain vertically.
            const double grain = value_noise(px * 4.0, py * 0.25, 4, s);
            return shade(ramp, lvl + (int)(grain * 4) - 2 + (px == x0 + 1 ? 1 : 0));
        });
        // The last column of each board is a dark seam and the second column is lit in the shade
        // term above, so boards read as separate.
        fill_rect(c, x0 + 15, 0, x0 + 16, S, flat(shade(RAMP_UMBER, 2)));
        const int knot = rng.range(10, 110);
        fill_ellipse(c, x0 + 8, knot, 2, 4, flat(shade(ramp, lvl - 4)));
    }
    return c;
}

// A 2 x 2 grid of 64-pixel plates, each lit on its top and left edges and shadowed on its bottom
// and right edges.
static Canvas steel_plates(Ramp ramp, uint32_t seed)
{
    Canvas c(S, S, 0);
    const int plate = 64;
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        const int px = x % plate, py = y % plate;
        // (py * 3) / plate subtracts 0 to 2 steps from top to bottom of each plate, a slight
        // vertical falloff.
        int l = 8 + (int)(value_noise(x, y, 16, seed) * 2) - (py * 3) / plate;
        if (px == 0 || py == 0) {
            l = 12;
        }
        if (px == plate - 1 || py == plate - 1) {
            l = 3;
        }
        return shade(ramp, l);
    });
    // Rivet rows fall at y 6, 34, 62, 90 and 118; the four x values put a rivet near each side of
    // both plate columns.
    for (int y = 6; y < S; y += plate / 2 - 4) {
        for (int x : {6, plate - 7, plate + 6, S - 7}) {
            fill_ellipse(c, x + 0.5, y + 0.5, 2.2, 2.2, flat(shade(ramp, 4)));
            // One bright pixel up and left of each rivet centre acts as its highlight.
            c.put(x - 1, y - 1, shade(ramp, 13));
        }
    }
    return c;
}

static Canvas rough_rock(uint32_t seed)
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        // Three noise octaves weighted 0.6, 0.3 and 0.1 give large lumps with finer grit.
        const double n = value_noise(x, y, 20, seed) * 0.6 + value_noise(x, y, 6, seed + 7) * 0.3 +
                         value_noise(x, y, 2, seed + 9) * 0.1;
        const double crack = std::fabs(value_noise(x, y, 28, seed + 3) - 0.5);
        int l = 4 + (int)(n * 7);
        // Cracks are the thin band where a fourth, coarser noise passes within 0.02 of 0.5, drawn
        // at a fixed dark level.
        if (crack < 0.02) {
            l = 2;
        }
        // The same noise value picks the ramp, so light areas are slate and dark areas umber.
        return shade(n > 0.5 ? RAMP_SLATE : RAMP_UMBER, l);
    });
    return c;
}

// A pennant hung from a rod; the fifth polygon point at (64, 92) cuts a notch into its lower edge.
static void banner(Canvas &c, Ramp cloth, Ramp emblem)
{
    fill_rect(c, 40, 8, 88, 12, flat(shade(RAMP_BROWN, 5)));
    std::vector<Pt> shape = {{44, 12}, {84, 12}, {84, 104}, {64, 92}, {44, 104}};
    // Columns left of 50 drop two steps and right of 78 one step, shading the cloth toward its
    // sides.
    fill_polygon(c, shape, [&](int x, int) { return shade(cloth, 8 + (x < 50 ? -2 : x > 78 ? -1 : 0)); });
    draw_line(c, {47, 14}, {47, 98}, 2, flat(shade(RAMP_GOLD, 11)));
    draw_line(c, {81, 14}, {81, 98}, 2, flat(shade(RAMP_GOLD, 11)));
    /* A tower emblem. */
    fill_rect(c, 56, 40, 72, 70, flat(shade(emblem, 12)));
    // Crenels at x 55, 61 and 67, each 4 wide, stand on top of the tower body.
    for (int x = 55; x < 73; x += 6) {
        fill_rect(c, x, 34, x + 4, 40, flat(shade(emblem, 12)));
    }
    fill_rect(c, 61, 58, 67, 70, flat(shade(cloth, 3)));
}

static void torch(Canvas &c)
{
    fill_rect(c, 58, 60, 70, 66, flat(shade(RAMP_GREY, 4)));
    fill_polygon(c, {{56, 44}, {72, 44}, {68, 60}, {60, 60}}, flat(shade(RAMP_GREY, 6)));
    // The flame brightens upward as 8 + (44 - y) / 3: level 8 at its base row 44 and 16 at its top
    // row 20.
    fill_ellipse(c, 64, 34, 8, 14, [](int, int y) { return shade(RAMP_FIRE, 8 + (44 - y) / 3); });
    fill_ellipse(c, 64, 38, 4, 7, flat(shade(RAMP_FIRE, 14)));
    /* Soot above the flame. */
    darken(c, 2, [](int x, int y) { return y < 18 && std::abs(x - 64) < 10 - y / 3; });
}

static void crest(Canvas &c)
{
    std::vector<Pt> shield = {{36, 24}, {92, 24}, {92, 64}, {64, 104}, {36, 64}};
    fill_polygon(c, shield, flat(shade(RAMP_GOLD, 11)));
    std::vector<Pt> inner = {{40, 28}, {88, 28}, {88, 63}, {64, 98}, {40, 63}};
    fill_polygon(c, inner, flat(shade(RAMP_BLUE, 7)));
    /* A diagonal band from top left: the shield reads wrong if mirrored. */
    fill_polygon(c, {{40, 28}, {52, 28}, {88, 70}, {82, 78}, {40, 40}}, flat(shade(RAMP_GOLD, 12)));
    fill_ellipse(c, 74, 44, 6, 6, flat(shade(RAMP_RED, 9)));
}

// Draws a 5-pixel gold frame with a dark inner lip around the rectangle, leaving the interior for
// the caller to fill.
static void frame_picture(Canvas &c, int x0, int y0, int x1, int y1)
{
    fill_rect(c, x0 - 5, y0 - 5, x1 + 5, y1 + 5, [&](int x, int y) {
        // Pixels where (x + y) % 5 == 0 are brighter, a diagonal speckle on the gilt.
        return shade(RAMP_GOLD, (x + y) % 5 == 0 ? 12 : 9);
    });
    fill_rect(c, x0 - 2, y0 - 2, x1 + 2, y1 + 2, flat(shade(RAMP_UMBER, 3)));
}

static void portrait(Canvas &c)
{
    // The frame goes first and the green ground is then drawn over its interior, so the dark lip
    // stays only as the 2-pixel border.
    frame_picture(c, 36, 20, 92, 96);
    fill_rect(c, 36, 20, 92, 96, [](int, int y) { return shade(RAMP_GREEN, 3 + y / 40); });
    /* A gentleman in three-quarter view, facing left. */
    fill_ellipse(c, 66, 96, 24, 22, flat(shade(RAMP_RED, 6)));
    fill_ellipse(c, 62, 50, 13, 16, flat(shade(RAMP_SKIN, 9)));
    fill_ellipse(c, 66, 38, 14, 8, flat(shade(RAMP_UMBER, 4)));
    fill_ellipse(c, 56, 50, 2, 2, flat(shade(RAMP_UMBER, 2)));
    fill_rect(c, 54, 59, 62, 61, flat(shade(RAMP_RED, 5)));
    fill_polygon(c, {{49, 52}, {53, 56}, {49, 57}}, flat(shade(RAMP_SKIN, 7)));
}

static void grille(Canvas &c)
{
    // Slats start at y 32 and repeat every 8 rows, each 4 rows tall with a bright top row, over a
    // dark backing that shows through the gaps.
    fill_rect(c, 24, 28, 104, 100, flat(shade(RAMP_GREY, 2)));
    for (int y = 32; y < 98; y += 8) {
        fill_rect(c, 26, y, 102, y + 4, [&](int, int py) { return shade(RAMP_STEEL, py == y ? 12 : 7); });
    }
}

static void moss(Canvas &c, uint32_t seed)
{
    for (int y = 0; y < S; y++) {
        for (int x = 0; x < S; x++) {
            const double n = value_noise(x, y, 14, seed) + 0.35 * value_noise(x, y, 3, seed + 5);
            // `lower` runs from 0 at the top to nearly 1 at the bottom, adding up to 0.5 to the
            // noise so moss gathers low on the wall.
            const double lower = y / (double)S;
            // Pixels below the 1.05 threshold keep the stone underneath; only those above it are
            // painted.
            if (n + lower * 0.5 > 1.05) {
                c.put(x, y, shade(RAMP_GREEN, 3 + (int)(value_noise(x, y, 2, seed + 2) * 5)));
            }
        }
    }
}

static void bars(Canvas &c)
{
    // A faint 16-pixel checker behind the bars, drawn over the whole canvas since this wall starts
    // from an empty canvas.
    fill_rect(c, 0, 0, S, S, [](int x, int y) { return shade(RAMP_SLATE, 1 + ((x / 16 + y / 16) % 2)); });
    for (int x = 8; x < S; x += 20) {
        // Across a 6-wide bar the levels are 5, 7, 9, 11, 13 and then 9, since the last column
        // loses 6 steps for a rounded, shadowed edge.
        fill_rect(c, x, 0, x + 6, S, [&](int px, int) { return shade(RAMP_STEEL, 5 + (px - x) * 2 - (px == x + 5) * 6); });
    }
    // Two crossbars near the top and bottom, drawn after the uprights so they pass over them.
    for (int y : {10, 112}) {
        fill_rect(c, 0, y, S, y + 6, [&](int, int py) { return shade(RAMP_STEEL, py == y ? 12 : 6); });
    }
}

static void skull_niche(Canvas &c)
{
    // The recess is an ellipse joined to a rectangle, an arch shape, with the stone ledge at its
    // foot.
    fill_ellipse(c, 64, 52, 24, 20, flat(shade(RAMP_GREY, 1)));
    fill_rect(c, 40, 52, 88, 92, flat(shade(RAMP_GREY, 1)));
    fill_rect(c, 36, 92, 92, 98, flat(shade(RAMP_STONE, 11)));
    fill_ellipse(c, 64, 70, 12, 11, flat(shade(RAMP_STONE, 13)));
    fill_rect(c, 57, 76, 71, 90, flat(shade(RAMP_STONE, 13)));
    fill_ellipse(c, 59, 70, 3.5, 4, flat(shade(RAMP_GREY, 1)));
    fill_ellipse(c, 69, 70, 3.5, 4, flat(shade(RAMP_GREY, 1)));
    for (int x = 58; x < 71; x += 3) {
        fill_rect(c, x, 84, x + 1, 90, flat(shade(RAMP_STONE, 7)));
    }
}

// `lamp` colours the indicator above the lever and `lever_right` tips the lever to x 84 instead of
// 44; the pivot cap is drawn after the shaft to cover its base.
static void lever_panel(Canvas &c, Ramp lamp, bool lever_right)
{
    fill_rect(c, 28, 20, 100, 108, [](int x, int y) {
        return shade(RAMP_STEEL, (x == 28 || y == 20) ? 12 : (x == 99 || y == 107) ? 3 : 7);
    });
    fill_rect(c, 58, 40, 70, 96, flat(shade(RAMP_GREY, 2)));
    const double tip_x = lever_right ? 84 : 44;
    draw_line(c, {64, 84}, {tip_x, 44}, 6, flat(shade(RAMP_GREY, 11)));
    fill_ellipse(c, tip_x, 44, 7, 7, flat(shade(RAMP_RED, 9)));
    fill_ellipse(c, 64, 84, 6, 6, flat(shade(RAMP_GREY, 5)));
    fill_ellipse(c, 64, 30, 5, 5, flat(shade(lamp, 13)));
    c.put(62, 28, shade(RAMP_GREY, 15));
}

static Canvas marble(uint32_t seed)
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        // Veins follow a diagonal sine whose phase is bent by coarse noise; where |v| < 0.08, near
        // a zero crossing, the pixel becomes a dark vein.
        const double v = std::sin((x * 0.05 + y * 0.09) + value_noise(x, y, 24, seed) * 6.0);
        int l = 12 + (int)(value_noise(x, y, 6, seed + 1) * 2);
        if (std::fabs(v) < 0.08) {
            l = 7;
        }
        // Every 64th row and column is a slab seam, overriding veins.
        if (x % 64 == 0 || y % 64 == 0) {
            l = 8;
        }
        return shade(RAMP_GREY, l);
    });
    return c;
}

static Canvas stained_glass(uint32_t seed)
{
    // The arch is dark-backed at radius 30 while glass fills only radius 27, leaving a 3-pixel
    // dark rim around the window.
    Canvas c = ashlar(RAMP_STONE, 8, 16, seed);
    fill_ellipse(c, 64, 44, 30, 30, flat(shade(RAMP_GREY, 2)));
    fill_rect(c, 34, 44, 94, 116, flat(shade(RAMP_GREY, 2)));
    static const Ramp panes[] = {RAMP_RED, RAMP_BLUE, RAMP_GOLD, RAMP_GREEN, RAMP_PURPLE, RAMP_TEAL};
    for (int y = 0; y < S; y++) {
        for (int x = 0; x < S; x++) {
            const double dx = x + 0.5 - 64, dy = y + 0.5 - 44;
            const bool in_arch = (y < 44 && dx * dx + dy * dy < 27 * 27) || (y >= 44 && y < 113 && std::fabs(dx) < 27);
            if (!in_arch) {
                continue;
            }
            // Panes are columns 12 pixels wide split into cells 14 rows tall, staggered 5 rows per
            // column; at x = 30, y = 60 the column is 2, (60 + 10) / 14 is 5, so the cell is 19.
            const int cell = (int)(x / 12) * 7 + (int)((y + (x / 12) * 5) / 14);
            // Lead lines lie on the same column and row boundaries used to number the cell.
            const bool lead = (x % 12 == 0) || ((y + (x / 12) * 5) % 14 == 0);
            // The seed is added to cell * 5 before the modulo, so different seeds rotate the
            // colours across the panes.
            c.put(x, y, lead ? shade(RAMP_GREY, 2) : shade(panes[(cell * 5 + seed) % 6], 9 + (int)(value_noise(x, y, 5, seed) * 3)));
        }
    }
    return c;
}

static Canvas bookshelf(uint32_t seed)
{
    Canvas c(S, S, 0);
    Rng rng(seed);
    fill_rect(c, 0, 0, S, S, flat(shade(RAMP_BROWN, 3)));
    static const Ramp spines[] = {RAMP_RED, RAMP_BLUE, RAMP_GREEN, RAMP_UMBER, RAMP_PURPLE, RAMP_OLIVE};
    for (int shelf = 0; shelf < 4; shelf++) {
        // Each shelf is 32 rows: books stand on a board occupying rows 27 to 31 of the shelf,
        // whose top row is lit.
        const int top = shelf * 32;
        fill_rect(c, 0, top + 27, S, top + 32, [&](int, int y) { return shade(RAMP_BROWN, y == top + 27 ? 11 : 7); });
        int x = 4;
        // Books are added until x reaches 120; a book may still run to the right edge, where the
        // side post drawn afterwards covers it.
        while (x < S - 8) {
            const int w = rng.range(4, 8), h = rng.range(16, 24);
            const Ramp r = spines[rng.range(0, 5)];
            fill_rect(c, x, top + 27 - h, x + w, top + 27, [&](int px, int) { return shade(r, px == x ? 10 : 7); });
            // A one-row gold band three rows below each spine's top.
            fill_rect(c, x, top + 30 - h, x + w, top + 31 - h, flat(shade(RAMP_GOLD, 10)));
            // About one gap in six is 4 pixels, the rest 1, spacing the books unevenly.
            x += w + (rng.range(0, 5) == 0 ? 4 : 1);
        }
    }
    // The side posts are drawn last so they overwrite any books at the edges.
    fill_rect(c, 0, 0, 4, S, flat(shade(RAMP_BROWN, 8)));
    fill_rect(c, S - 4, 0, S, S, flat(shade(RAMP_BROWN, 5)));
    return c;
}

static Canvas tiles(uint32_t seed)
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        // The last row and column of every 16-pixel tile is grout; the row and column before it
        // are one step darker as a bevel.
        if (x % 16 == 15 || y % 16 == 15) {
            return shade(RAMP_GREY, 8);
        }
        return shade(RAMP_GREY, 13 + (int)(value_noise(x, y, 8, seed) * 2) - (x % 16 == 14 || y % 16 == 14));
    });
    return c;
}

static Canvas hedge(uint32_t seed)
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        const double n = value_noise(x, y, 4, seed) * 0.6 + value_noise(x, y, 12, seed + 1) * 0.4;
        return shade(RAMP_GREEN, 2 + (int)(n * 9));
    });
    // 90 small bright leaf ellipses at random positions over the noise base, from an Rng on the
    // same seed.
    Rng rng(seed);
    for (int i = 0; i < 90; i++) {
        const int x = rng.range(0, S - 1), y = rng.range(0, S - 1);
        fill_ellipse(c, x, y, 2.5, 1.5, flat(shade(RAMP_GREEN, 10 + rng.range(0, 2))));
    }
    return c;
}

static Canvas tapestry(uint32_t seed)
{
    Canvas c = ashlar(RAMP_STONE, 7, 16, seed);
    fill_rect(c, 16, 6, 112, 118, [](int x, int y) {
        // Every fourth diagonal is one step lighter, a woven texture on the outer hanging.
        const bool weave = ((x + y) % 4 == 0);
        return shade(RAMP_RED, 6 + weave);
    });
    fill_rect(c, 20, 10, 108, 114, [](int x, int y) {
        const bool border = x < 26 || x > 101 || y < 16 || y > 107;
        // A 6-pixel gold border inside the hanging frames a red field speckled where (x ^ y) % 5
        // == 0.
        return border ? shade(RAMP_GOLD, 9 + ((x + y) % 3 == 0)) : shade(RAMP_RED, 7 + ((x ^ y) % 5 == 0));
    });
    /* A rider facing right: the picture reads wrongly mirrored. */
    fill_ellipse(c, 60, 72, 22, 10, flat(shade(RAMP_GREY, 12)));
    fill_polygon(c, {{78, 68}, {92, 50}, {98, 54}, {86, 74}}, flat(shade(RAMP_GREY, 12)));
    for (int x : {44, 52, 68, 76}) {
        fill_rect(c, x, 78, x + 3, 96, flat(shade(RAMP_GREY, 10)));
    }
    fill_rect(c, 56, 46, 64, 64, flat(shade(RAMP_BLUE, 8)));
    fill_ellipse(c, 60, 42, 4, 4, flat(shade(RAMP_SKIN, 9)));
    draw_line(c, {64, 50}, {96, 30}, 2, flat(shade(RAMP_GOLD, 12)));
    return c;
}

static void chart(Canvas &c, uint32_t seed)
{
    fill_rect(c, 22, 22, 106, 100, [&](int x, int y) { return shade(RAMP_GOLD, 10 + (int)(value_noise(x, y, 10, seed) * 2)); });
    /* A coastline and a route, and a compass rose at the top right. */
    draw_line(c, {30, 80}, {50, 60}, 2, flat(shade(RAMP_UMBER, 4)));
    draw_line(c, {50, 60}, {44, 40}, 2, flat(shade(RAMP_UMBER, 4)));
    draw_line(c, {44, 40}, {70, 30}, 2, flat(shade(RAMP_UMBER, 4)));
    for (int i = 0; i < 6; i++) {
        fill_rect(c, 56 + i * 6, 78 - i * 4, 59 + i * 6, 80 - i * 4, flat(shade(RAMP_RED, 7)));
    }
    draw_line(c, {92, 30}, {92, 46}, 1.5, flat(shade(RAMP_UMBER, 3)));
    draw_line(c, {84, 38}, {100, 38}, 1.5, flat(shade(RAMP_UMBER, 3)));
    fill_polygon(c, {{92, 26}, {95, 33}, {89, 33}}, flat(shade(RAMP_RED, 8)));
}

static Canvas ribbed(Ramp ramp)
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        // Ribs repeat every 16 columns: levels 12 for columns 0 to 1, then 9, 8 and 7 in steps of
        // four columns, then 4 for columns 12 to 15.
        const int p = x % 16;
        int l = p < 2 ? 12 : p < 12 ? 9 - p / 4 : 4;
        // The top and bottom 6 rows are flat level 5, a sill above and below the ribs.
        if (y < 6 || y > S - 7) {
            l = 5;
        }
        return shade(ramp, l);
    });
    return c;
}

static Canvas hazard(uint32_t seed)
{
    Canvas c = steel_plates(RAMP_STEEL, seed);
    // Stripes run diagonally, switching between gold and dark every 12 steps of x + y, in the band
    // of rows 96 to 119.
    fill_rect(c, 0, 96, S, 120, [](int x, int y) { return ((x + y) / 12) % 2 ? shade(RAMP_GOLD, 11) : shade(RAMP_GREY, 2); });
    fill_rect(c, 0, 95, S, 96, flat(shade(RAMP_GREY, 1)));
    fill_rect(c, 0, 120, S, 121, flat(shade(RAMP_GREY, 1)));
    return c;
}

/* Pictured walls draw on the plain wall of their family. */
template <typename Decorate>
static Canvas decorated(Canvas c, Decorate decorate)
{
    decorate(c);
    return c;
}

Canvas wall_pair_face(int pair)
{
    // Each pair gets its own seed, 1000 + pair * 77; pair 3 gives 1231.
    const uint32_t seed = 1000 + (uint32_t)pair * 77;
    switch ((MediaWallPair)pair) {
    case WALL_GREY_STONE:
    case WALL_BLUE_STONE: return ashlar(RAMP_STONE, 8, 16, seed);
    // Pictured walls rebuild their family's face through wall_pair_face, so it uses the family's
    // seed and matches that plain wall exactly.
    case WALL_GREY_STONE_BANNER: return decorated(wall_pair_face(WALL_GREY_STONE), [&](Canvas &c) { banner(c, RAMP_RED, RAMP_GOLD); });
    case WALL_GREY_STONE_TORCH: return decorated(wall_pair_face(WALL_GREY_STONE), torch);
    case WALL_RED_BRICK:
    case WALL_BLUE_BRICK: return bricks(RAMP_RED, seed);
    case WALL_RED_BRICK_SHIELD: return decorated(wall_pair_face(WALL_RED_BRICK), crest);
    case WALL_WOOD: return planks(RAMP_BROWN, seed);
    case WALL_WOOD_PORTRAIT: return decorated(wall_pair_face(WALL_WOOD), portrait);
    case WALL_STEEL:
    case WALL_GREEN_STEEL: return steel_plates(RAMP_STEEL, seed);
    case WALL_STEEL_VENT: return decorated(wall_pair_face(WALL_STEEL), grille);
    // Mossy stone, the exit switch and sandstone build their base directly, with their own seed.
    case WALL_MOSSY_STONE: return decorated(ashlar(RAMP_STONE, 7, 16, seed), [&](Canvas &c) { moss(c, seed); });
    case WALL_CAVE_ROCK: return rough_rock(seed);
    case WALL_PURPLE_STONE: return ashlar(RAMP_PURPLE, 7, 32, seed);
    case WALL_CELL_BARS: return decorated(Canvas(S, S, 0), bars);
    case WALL_SKULL_NICHE: return decorated(wall_pair_face(WALL_GREY_STONE), skull_niche);
    case WALL_EXIT_SWITCH: return decorated(steel_plates(RAMP_STEEL, seed), [&](Canvas &c) { lever_panel(c, RAMP_GREEN, false); });
    case WALL_MARBLE: return marble(seed);
    case WALL_STAINED_GLASS: return stained_glass(seed);
    case WALL_SANDSTONE: return ashlar(RAMP_GOLD, 7, 24, seed, RAMP_UMBER);
    case WALL_BOOKSHELF: return bookshelf(seed);
    case WALL_WHITE_TILE: return tiles(seed);
    case WALL_HAZARD_STEEL: return hazard(seed);
    case WALL_HEDGE: return hedge(seed);
    case WALL_TAPESTRY: return tapestry(seed);
    case WALL_MAP_PANEL: return decorated(wall_pair_face(WALL_GREY_STONE), [&](Canvas &c) { chart(c, seed); });
    case WALL_ELEVATOR: return ribbed(RAMP_STEEL);
    case WALL_SECRET_SWITCH: return decorated(wall_pair_face(WALL_GREY_STONE), [&](Canvas &c) { lever_panel(c, RAMP_RED, true); });
    }
    // Any pair value outside the cases falls back to plain ashlar with its own seed.
    return ashlar(RAMP_STONE, 8, 16, seed);
}

Canvas wall_dark_face(const Canvas &light)
{
    Canvas c = light;
    // The predicate accepts every pixel, so the whole copy is darkened by 3 and the light face is
    // left unchanged.
    darken(c, 3, [](int, int) { return true; });
    return c;
}

Canvas door_face(int texture)
{
    // Every door shares the fixed noise seeds 77 and 78, so only the texture number changes the
    // look.
    Canvas c(S, S, 0);
    const bool iron = texture == MEDIA_TEXTURE_DOOR_IRON;
    const Ramp ramp = iron ? RAMP_GREY : RAMP_STEEL;
    fill_rect(c, 0, 0, S, S, [&](int x, int y) {
        int l = 8 + (int)(value_noise(x, y, 12, 77) * 2);
        if (iron) {
            // Iron doors are 32-pixel vertical bands, lit on their first two columns and shadowed
            // on their last two.
            l = (x % 32 < 2) ? 11 : (x % 32 > 29) ? 3 : 6 + (int)(value_noise(x, y, 8, 78) * 2);
        }
        return shade(ramp, l);
    });
    if (!iron) {
        /* Two recessed panels, a handle on the left. */
        for (int top : {12, 70}) {
            fill_rect(c, 14, top, 114, top + 46, flat(shade(ramp, 5)));
            fill_rect(c, 16, top + 2, 112, top + 44, flat(shade(ramp, 9)));
        }
        fill_rect(c, 6, 60, 12, 70, flat(shade(RAMP_GREY, 12)));
    } else {
        // Rivet rows at y 20, 56 and 92, every 16 columns starting at 8.
        for (int y = 20; y < S; y += 36) {
            for (int x = 8; x < S; x += 16) {
                fill_ellipse(c, x, y, 2, 2, flat(shade(RAMP_GREY, 11)));
            }
        }
    }
    // Gold and silver are not the iron texture, so they also carry the panels; the lock plate with
    // its keyhole is drawn over them.
    if (texture == MEDIA_TEXTURE_DOOR_GOLD || texture == MEDIA_TEXTURE_DOOR_SILVER) {
        const Ramp plate = texture == MEDIA_TEXTURE_DOOR_GOLD ? RAMP_GOLD : RAMP_GREY;
        const int lit = texture == MEDIA_TEXTURE_DOOR_GOLD ? 11 : 13;
        fill_ellipse(c, 64, 64, 18, 18, flat(shade(plate, lit - 4)));
        fill_ellipse(c, 64, 64, 15, 15, flat(shade(plate, lit)));
        fill_ellipse(c, 64, 60, 4, 4, flat(shade(RAMP_GREY, 1)));
        fill_polygon(c, {{62, 62}, {66, 62}, {68, 72}, {60, 72}}, flat(shade(RAMP_GREY, 1)));
    }
    return c;
}

Canvas door_frame()
{
    Canvas c(S, S, 0);
    fill_rect(c, 0, 0, S, S, [](int x, int y) {
        const int band = x / 32;
        // Alternate 32-pixel bands are one step lighter, with a lit first and dark last column per
        // band.
        int l = 7 + band % 2 + (int)(value_noise(x, y, 10, 63) * 2);
        if (x % 32 == 0) {
            l = 12;
        }
        if (x % 32 == 31) {
            l = 3;
        }
        return shade(RAMP_STEEL, l);
    });
    for (int y = 10; y < S; y += 24) {
        for (int x = 16; x < S; x += 32) {
            fill_ellipse(c, x, y, 2, 2, flat(shade(RAMP_STEEL, 3)));
        }
    }
    return c;
}

Bytes texture_columns(const Canvas &c)
{
    // The output is column-major: pixel (x, y) lands at x * 128 + y, so (1, 0) goes to index 128.
    Bytes out((size_t)S * S);
    for (int x = 0; x < S; x++) {
        for (int y = 0; y < S; y++) {
            out[(size_t)x * S + y] = c.get(x, y);
        }
    }
    return out;
}
