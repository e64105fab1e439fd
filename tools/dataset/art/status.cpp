/*
 * Builds every picture of the status bar for one of three screen sizes: the player's ten faces,
 * two keys, six weapons in four frames each, the ten digits and the bar itself, plus a second set
 * of digits for the medium size. status_pictures picks that size's row of GEOMETRY and hands it to
 * each drawing helper, which sizes its Canvas from it and converts the result with to_image.
 * Weapon pictures are drawn in a 64 by 64 design space through Design, then cropped to their drawn
 * pixels and given an offset and a mask. The result holds faces at 0..9, keys at 10..11, weapons
 * at 12..35, digits at 36..45, the bar at 46, and the medium-only digits at 47..56.
 */
#include "dataset/art/status.h"

#include "dataset/art/canvas.h"
#include "dataset/art/lettering.h"
#include "dataset/art/palette.h"

#include <algorithm>
#include <cmath>

/* Sizes of everything per set, from the bar layout of each screen mode. */
struct SetGeometry {
    int bar_w, bar_h;
    // A digit picture is digit_w by digit_h, and each dot of the 5 by 7 glyph becomes digit_px_w
    // by digit_px_h pixels.
    int digit_w, digit_h, digit_px_w, digit_px_h;
    int face_w, face_h;
    int key_w, key_h;
    int weapon_w, weapon_h;  /* the box the weapon sits in, bottom centre of the view */
    int label_size;
    /* Element positions inside the bar (frame position minus the bar's top). */
    int floor_x, floor2_x, score_x, treasure_x, face_x, lives_x, health_x, ammo_x, key_x;
    // step is the distance between neighbouring digits, and it is also the width bar_picture gives
    // each digit in a slot.
    int digit_y, face_y, key1_y, key2_y, step;
};

/* The keys are sized so that each recess, with its two-pixel frame, keeps
 * clear of the bar's right edge and of its dark bottom border. */
static const SetGeometry GEOMETRY[] = {
    {320, 40, 8, 16, 1, 2, 24, 32, 6, 12, 64, 64, 1, 8, 32, 56, 128, 160, 188, 210, 268, 310, 16, 4, 4, 24, 8},
    {512, 64, 12, 24, 2, 3, 38, 52, 12, 22, 104, 102, 1, 12, 51, 89, 204, 256, 300, 336, 428, 496, 25, 6, 6, 38, 12},
    {640, 80, 16, 32, 2, 4, 48, 64, 16, 28, 128, 128, 2, 16, 64, 112, 256, 320, 376, 420, 536, 620, 32, 8, 8, 48, 16},
};

// Digits, faces and keys are all drawn on this background, and the bar fills its slots with it, so
// the pictures merge with their recesses.
static const uint8_t SLOT = 17;  /* the dark recess behind digits: stone level 1 */

/* ---- Digits ------------------------------------------------------------ */

static const char *DIGIT_ROWS[10][7] = {
    {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"},
    {".###.", "#...#", "....#", "..##.", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."},
    {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."},
    {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."},
};

// Scales the glyph and centres it in the cell. For the smallest set, a 8 by 16 cell with 1 by 2
// dots gives a 5 by 14 glyph at offset (1,1). Once dots are two pixels wide, each dot gets one
// extra pixel on the right, which thickens vertical strokes.
static IndexedImage digit_picture(const SetGeometry &g, int d, Ramp ramp, uint8_t background)
{
    Canvas c(g.digit_w, g.digit_h, background);
    const int gw = 5 * g.digit_px_w, gh = 7 * g.digit_px_h;
    const int x0 = (g.digit_w - gw) / 2, y0 = (g.digit_h - gh) / 2;
    const bool bold = g.digit_px_w >= 2;
    for (int row = 0; row < 7; row++) {
        for (int col = 0; col < 5; col++) {
            if (DIGIT_ROWS[d][row][col] != '#') {
                continue;
            }
            // Integer division darkens the glyph downward: rows 0..6 get levels 14, 14, 13, 12,
            // 11, 10 and 9.
            const int level = 14 - row * 6 / 7;
            fill_rect(c, x0 + col * g.digit_px_w, y0 + row * g.digit_px_h, x0 + (col + 1) * g.digit_px_w + (bold ? 1 : 0),
                      y0 + (row + 1) * g.digit_px_h, flat(shade(ramp, level)));
        }
    }
    return to_image(c);
}

/* ---- Faces ------------------------------------------------------------- */

/* Face looks: 0 ahead, 1 eyes left, 2 turned right, 3 turned left, 4 a
 * grin; +5 hurt; 9 knocked out. */
IndexedImage face_image(int width, int height, int n, uint8_t background)
{
    // n picks the look. FACE_TRIUMPH uses the grin; otherwise the look is n % 5, n from 5 up is
    // hurt, and 9 is also dead. So 7 is hurt and turned right, while 9 would grin by its look, but
    // the dead branches replace the grin with an open mouth and the eyes with crosses.
    Canvas c(width, height, background);
    const double w = width, h = height;
    const int look = n == FACE_TRIUMPH ? 4 : n % 5;
    const bool hurt = n >= 5, dead = n == 9;
    // Turning moves the whole face sideways by 8% of the width; on a 24-wide face, look 2 moves
    // the centre from 12 to 13.92.
    const double turn = look == 2 ? 0.08 : look == 3 ? -0.08 : 0;
    const double cx = w * (0.5 + turn);
    /* Hair behind, then the face, ears, helmet-cut fringe. */
    fill_ellipse(c, cx, h * 0.42, w * 0.42, h * 0.40, flat(shade(RAMP_GOLD, 7)));
    // Skin in three vertical bands: lighter on the left, darker right of the centre.
    fill_ellipse(c, cx, h * 0.55, w * 0.36, h * 0.40,
                 [&](int x, int) { return shade(RAMP_SKIN, x < cx - w * 0.12 ? 10 : x > cx + w * 0.15 ? 7 : 9); });
    fill_ellipse(c, cx - w * 0.37, h * 0.55, w * 0.06, h * 0.08, flat(shade(RAMP_SKIN, 7)));
    fill_ellipse(c, cx + w * 0.37, h * 0.55, w * 0.06, h * 0.08, flat(shade(RAMP_SKIN, 7)));
    fill_rect(c, cx - w * 0.34, h * 0.17, cx + w * 0.34, h * 0.30, flat(shade(RAMP_GOLD, 9)));
    /* Eyes: the pupils follow the look. */
    const double ey = h * 0.47, ex = w * 0.14;
    // Looks 1 and 3 shift both pupils left by 5% of the width, and look 2 shifts them right.
    const double pupil = look == 1 || look == 3 ? -w * 0.05 : look == 2 ? w * 0.05 : 0;
    for (int side : {-1, 1}) {
        const double x = cx + side * ex;
        // Dead eyes are a cross of two lines, at least one pixel thick and growing with the width;
        // the rest of the eye is skipped.
        if (dead) {
            draw_line(c, {x - w * 0.06, ey - h * 0.04}, {x + w * 0.06, ey + h * 0.04}, std::max(1.0, w / 24), flat(shade(RAMP_GREY, 2)));
            draw_line(c, {x - w * 0.06, ey + h * 0.04}, {x + w * 0.06, ey - h * 0.04}, std::max(1.0, w / 24), flat(shade(RAMP_GREY, 2)));
            continue;
        }
        // Hurt eyes squint to 0.035 of the height, against 0.05 otherwise.
        fill_ellipse(c, x, ey, w * 0.08, h * (hurt ? 0.035 : 0.05), flat(shade(RAMP_GREY, 15)));
        fill_ellipse(c, x + pupil, ey, w * 0.04, h * 0.035, flat(shade(RAMP_BLUE, 5)));
        fill_rect(c, x - w * 0.09, ey - h * 0.09, x + w * 0.09, ey - h * 0.07, flat(shade(RAMP_GOLD, 5)));
    }
    /* Nose and mouth. */
    fill_rect(c, cx - w * 0.03, h * 0.52, cx + w * 0.04, h * 0.64, flat(shade(RAMP_SKIN, 7)));
    if (look == 4 && !dead) {
        fill_ellipse(c, cx, h * 0.74, w * 0.16, h * 0.06, flat(shade(RAMP_GREY, 15)));
        fill_rect(c, cx - w * 0.16, h * 0.68, cx + w * 0.16, h * 0.73, flat(shade(RAMP_SKIN, 9)));
    } else if (dead) {
        fill_ellipse(c, cx, h * 0.76, w * 0.08, h * 0.05, flat(shade(RAMP_GREY, 2)));
    } else {
        fill_rect(c, cx - w * 0.12, h * 0.73, cx + w * 0.12, h * 0.76, flat(shade(RAMP_RED, hurt ? 4 : 6)));
    }
    if (hurt) {
        /* A bruise, a cut and blood running down. */
        fill_ellipse(c, cx + w * 0.18, h * 0.60, w * 0.09, h * 0.06, flat(shade(RAMP_PURPLE, 6)));
        draw_line(c, {cx - w * 0.20, h * 0.30}, {cx - w * 0.08, h * 0.40}, std::max(1.0, w / 20), flat(shade(RAMP_RED, 6)));
        fill_rect(c, cx - w * 0.16, h * 0.38, cx - w * 0.12, h * 0.58, flat(shade(RAMP_RED, 7)));
        fill_rect(c, cx + w * 0.05, h * 0.78, cx + w * 0.09, h * 0.90, flat(shade(RAMP_RED, 6)));
    }
    /* Collar. */
    fill_rect(c, 0, h * 0.92, w, h, flat(shade(RAMP_OLIVE, 6)));
    if (n == FACE_TRIUMPH) {
        /* A laurel wreath for the perfect floor. */
        for (int i = 0; i < 9; i++) {
            // Nine leaf angles run from 0.15π to 0.87π, and side mirrors each leaf across the
            // centre, so the leaves arc over the top of the head.
            const double a = M_PI * (0.15 + i * 0.09);
            for (int side : {-1, 1}) {
                fill_ellipse(c, cx + side * std::cos(a) * w * 0.44, h * 0.5 - std::sin(a) * h * 0.40, w * 0.05, h * 0.03,
                             flat(shade(RAMP_GREEN, 8 + i % 3)));
            }
        }
    }
    return to_image(c);
}

// Bar faces use the set's face box and the recess background.
static IndexedImage face_picture(const SetGeometry &g, int n) { return face_image(g.face_w, g.face_h, n, SLOT); }

/* ---- Keys -------------------------------------------------------------- */

static IndexedImage key_picture(const SetGeometry &g, Ramp ramp, int level)
{
    // The key is drawn on the recess colour. The hole in the ring is repainted with SLOT so the
    // recess shows through, and the shaft and teeth are two levels darker than the ring.
    Canvas c(g.key_w, g.key_h, SLOT);
    const double w = g.key_w, h = g.key_h;
    fill_ellipse(c, w / 2, h * 0.22, w * 0.38, w * 0.38, flat(shade(ramp, level)));
    fill_ellipse(c, w / 2, h * 0.22, w * 0.15, w * 0.15, flat(SLOT));
    fill_rect(c, w * 0.4, h * 0.3, w * 0.62, h * 0.92, flat(shade(ramp, level - 2)));
    fill_rect(c, w * 0.62, h * 0.72, w * 0.85, h * 0.8, flat(shade(ramp, level - 2)));
    fill_rect(c, w * 0.62, h * 0.84, w * 0.8, h * 0.92, flat(shade(ramp, level - 2)));
    return to_image(c);
}

/* ---- The weapon in hand ------------------------------------------------ */

/* Design space: 64 x 64 with the hand at the bottom centre. */
/* Everything is drawn enlarged by ZOOM about the bottom centre, so the
 * weapon fills the lower middle of the view. */
struct Design {
    Canvas &c;
    // Scale from the 64-unit design space to the set's weapon box.
    double sx, sy;
    static constexpr double ZOOM = 1.35;
    static constexpr double ZOOM_X = 1.8;  /* wider than tall: the view is wide */
    static constexpr double TOP = 17;  /* design rows above this fall outside the box */
    // Maps a design point: x spreads by ZOOM_X about column 32 and y by ZOOM about the bottom row
    // 64, then both scale to the box. In a 64 box, (22,28) maps to (14, 15.4), and design row 17
    // lands at 0.55, the box's top edge.
    Pt p(double x, double y) const { return {(32 + (x - 32) * ZOOM_X) * sx, (64 + (y - 64) * ZOOM) * sy}; }
    void rect(double x0, double y0, double x1, double y1, const Paint &paint) const
    {
        const Pt a = p(x0, y0), b = p(x1, y1);
        fill_rect(c, a.x, a.y, b.x, b.y, paint);
    }
    void oval(double x, double y, double rx, double ry, const Paint &paint) const
    {
        const Pt centre = p(x, y);
        // Radii are only scaled, not offset, so an oval stays centred on its mapped point.
        fill_ellipse(c, centre.x, centre.y, rx * ZOOM_X * sx, ry * ZOOM * sy, paint);
    }
    void poly(std::initializer_list<Pt> pts, const Paint &paint) const
    {
        std::vector<Pt> v;
        for (const Pt &q : pts) {
            v.push_back(p(q.x, q.y));
        }
        fill_polygon(c, v, paint);
    }
};

// Steel paint two levels lighter left of the canvas column split, giving a lit left side. Callers
// pass split as an already mapped x.
static Paint metal(int level, double split)
{
    return [=](int x, int) { return shade(RAMP_STEEL, x < split ? level + 2 : level); };
}

// Draws the hand a little below (x, y), then the olive sleeve from just under it down to design
// row 64, with a darker cuff band.
static void draw_hand(const Design &d, double x, double y)
{
    d.oval(x, y + 6, 9, 9, [&](int px, int) { return shade(RAMP_SKIN, px < d.p(x, 0).x ? 10 : 8); });
    d.rect(x - 9, y + 8, x + 9, 64, flat(shade(RAMP_OLIVE, 6)));
    d.rect(x - 9, y + 10, x + 9, y + 12, flat(shade(RAMP_OLIVE, 4)));
}

// Draws a starburst muzzle flash. The radius is cut to the room above TOP, but not below 5, and
// the centre is pushed down until the top fits. For the chain gun's frame 2, y = 17 and r = 13
// become r = 5 and y = 22; the pistol's frame 2, at y = 26 with r = 9, passes unchanged.
static void flash(const Design &d, double x, double y, double r)
{
    /* Keep the whole flash inside the box. */
    r = std::min(r, std::max(5.0, y - Design::TOP));
    y = std::max(y, Design::TOP + r);
    d.poly({{x - r, y}, {x - r * 0.3, y - r * 0.3}, {x, y - r}, {x + r * 0.3, y - r * 0.3}, {x + r, y},
            {x + r * 0.3, y + r * 0.3}, {x, y + r}, {x - r * 0.3, y + r * 0.3}},
           flat(shade(RAMP_FIRE, 11)));
    d.oval(x, y, r * 0.45, r * 0.45, flat(shade(RAMP_FIRE, 14)));
}

static void draw_weapon_frame(const Design &d, int weapon, int frame)
{
    // Frames 1 and 3 raise the weapon by 3 and 5 design units (smaller y is higher); frame 0 is
    // the rest position, and frame 2 is where most weapons flash.
    const double lift = frame == 1 ? -3 : frame == 3 ? -5 : 0;
    switch (weapon) {
    case 0: { /* knife */
        // The knife moves by its own reach instead of the lift, and in frame 2 it also shifts 6
        // units left.
        const double reach = frame == 2 ? -5 : frame == 1 ? -2 : frame == 3 ? -3 : 0;
        const double x = 38 + (frame == 2 ? -6 : 0);
        d.poly({{x - 3, 40 + reach}, {x + 3, 40 + reach}, {x + 2, 27 + reach}, {x, 22 + reach}},
               metal(10, d.p(x, 0).x));
        d.rect(x - 6, 40 + reach, x + 6, 43 + reach, flat(shade(RAMP_GOLD, 9)));
        d.rect(x - 2.5, 43 + reach, x + 2.5, 50 + reach, flat(shade(RAMP_BROWN, 5)));
        draw_hand(d, x, 46 + reach);
        return;
    }
    case 1: { /* pistol */
        const double y = 30 + lift;
        d.rect(28, y, 36, y + 16, metal(5, d.p(31, 0).x));
        d.rect(29, y + 14, 35, y + 24, flat(shade(RAMP_BROWN, 5)));
        d.oval(32, y + 1, 2, 1.2, flat(shade(RAMP_GREY, 1)));
        if (frame == 2) flash(d, 32, y - 4, 9);
        draw_hand(d, 32, y + 20);
        return;
    }
    case 2: { /* machine gun */
        const double y = 28 + lift;
        d.rect(27, y, 37, y + 24, metal(5, d.p(31, 0).x));
        d.rect(30, y - 6, 34, y, metal(3, d.p(31, 0).x));
        d.rect(37, y + 10, 42, y + 22, flat(shade(RAMP_GREY, 3)));
        d.oval(32, y - 5, 1.5, 1, flat(shade(RAMP_GREY, 1)));
        if (frame == 2) flash(d, 32, y - 10, 11);
        draw_hand(d, 30, y + 24);
        return;
    }
    case 3: { /* chain gun */
        // Frame 3 adds 2 back onto its lift of -5, so the chain gun sits 3 units higher than at
        // rest.
        const double y = 26 + lift + (frame == 3 ? 2 : 0);
        d.rect(22, y + 4, 42, y + 30, metal(5, d.p(30, 0).x));
        for (int b = 0; b < 3; b++) {
            d.rect(25 + b * 5.5, y - 4, 28.5 + b * 5.5, y + 6, metal(7, d.p(26.5 + b * 5.5, 0).x));
            d.oval(26.8 + b * 5.5, y - 3.5, 1.3, 1, flat(shade(RAMP_GREY, 1)));
        }
        d.rect(22, y + 8, 42, y + 10, flat(shade(RAMP_GOLD, 8)));
        // Both firing frames flash, the second one smaller; each goes through flash's clamp to
        // stay inside the box.
        if (frame == 2 || frame == 3) flash(d, 32, y - 9, frame == 2 ? 13 : 8);
        draw_hand(d, 26, y + 28);
        draw_hand(d, 40, y + 30);
        return;
    }
    case 4: { /* flamethrower */
        const double y = 32 + lift;
        d.rect(24, y + 10, 40, y + 34, flat(shade(RAMP_RED, 7)));
        d.rect(26, y + 12, 30, y + 32, flat(shade(RAMP_RED, 10)));
        d.rect(29, y - 2, 35, y + 12, metal(5, d.p(31, 0).x));
        // The flamethrower shows a flame tongue instead of a starburst in frames 2 and 3, and a
        // teal pilot light otherwise.
        if (frame == 2 || frame == 3) {
            const double r = frame == 2 ? 7.5 : 5;
            d.oval(32, y - 2 - r * 0.7, r * 0.9, r, flat(shade(RAMP_FIRE, 9)));
            d.oval(32, y - 2 - r * 0.5, r * 0.5, r * 0.6, flat(shade(RAMP_FIRE, 13)));
        } else {
            d.oval(32, y - 3, 1.5, 1.5, flat(shade(RAMP_TEAL, 12)));
        }
        draw_hand(d, 32, y + 30);
        return;
    }
    // Weapon 5, and any other value, gets the rocket launcher.
    default: { /* rocket launcher */
        const double y = 24 + lift + (frame == 3 ? 4 : 0);
        d.rect(24, y, 40, y + 40, [&](int x, int) { return shade(RAMP_OLIVE, x < d.p(30, 0).x ? 9 : 6); });
        d.oval(32, y, 8, 3, flat(shade(RAMP_GREY, 1)));
        d.rect(40, y + 14, 44, y + 24, flat(shade(RAMP_GREY, 4)));
        // Frame 1 shows a rocket's red tip in the mouth; frame 2 flashes.
        if (frame == 1) d.oval(32, y, 4, 1.5, flat(shade(RAMP_RED, 8)));
        if (frame == 2) flash(d, 32, y - 6, 14);
        draw_hand(d, 36, y + 34);
        return;
    }
    }
}

// Draws one weapon frame into a canvas the size of the set's weapon box, outlines it, then crops
// to the pixels reported solid. x and y keep the crop's corner within the box. The mask is 0x00
// where the weapon is drawn and 0xFF elsewhere, and masked pixels hold 0.
static StatusPicture weapon_picture(const SetGeometry &g, int weapon, int frame)
{
    Canvas c(g.weapon_w, g.weapon_h, 0, false);
    const Design d{c, g.weapon_w / 64.0, g.weapon_h / 64.0};
    draw_weapon_frame(d, weapon, frame);
    outline(c, 2);
    /* Crop to what was drawn; the offsets place it inside the box. */
    int x0 = c.width, y0 = c.height, x1 = 0, y1 = 0;
    for (int y = 0; y < c.height; y++) {
        for (int x = 0; x < c.width; x++) {
            if (c.solid(x, y)) {
                // x1 and y1 are kept one past the last solid pixel, so the differences below are
                // the crop size.
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
        }
    }
    StatusPicture picture;
    picture.x = (int16_t)x0;
    picture.y = (int16_t)y0;
    picture.image.width = (uint16_t)(x1 - x0);
    picture.image.height = (uint16_t)(y1 - y0);
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const bool on = c.solid(x, y);
            picture.image.pixels.push_back(on ? c.get(x, y) : 0);
            picture.mask.push_back(on ? 0x00 : 0xFF);
        }
    }
    return picture;
}

/* ---- The bar ----------------------------------------------------------- */

static IndexedImage bar_picture(const SetGeometry &g)
{
    // Stone texture from noise, with the top two rows a highlight at level 11 and the bottom two a
    // dark border at level 3.
    Canvas c(g.bar_w, g.bar_h, 0);
    fill_rect(c, 0, 0, g.bar_w, g.bar_h, [&](int x, int y) {
        int l = 6 + (int)(value_noise(x, y, 3, 5) * 2);
        if (y < 2) l = 11;
        if (y >= g.bar_h - 2) l = 3;
        return shade(RAMP_STONE, l);
    });
    // Builds a bevelled recess. A dark border reaches 2 pixels out on every side, a light edge 2
    // pixels wide along the right and bottom is drawn over it, then the SLOT interior of w by h
    // goes on top. The order matters because each fill covers the one before.
    auto slot = [&](int x, int y, int w, int h) {
        fill_rect(c, x - 2, y - 2, x + w + 2, y + h + 2, flat(shade(RAMP_STONE, 3)));
        fill_rect(c, x, y, x + w + 2, y + h + 2, flat(shade(RAMP_STONE, 10)));
        fill_rect(c, x, y, x + w, y + h, flat(SLOT));
    };
    // Labels sit one label height plus gaps above the digit row. For the smallest set this is 16 -
    // 7 - 2 - 1 = 6, so the 7-pixel letters end three rows above the digits; the max keeps labels
    // off the top two highlight rows.
    const int label_y = std::max(2, g.digit_y - 7 * g.label_size - 2 - g.label_size);
    auto label = [&](int x, int w, const char *text) {
        draw_text_centred(c, x + w / 2, label_y, g.label_size, text, flat(shade(RAMP_GOLD, 12)), shade(RAMP_STONE, 2));
    };
    const int dw = g.step;
    // The floor slot runs from the first floor digit to the end of the second; for the smallest
    // set that is 32 - 8 + 8 = 32 pixels.
    slot(g.floor_x, g.digit_y, g.floor2_x - g.floor_x + dw, g.digit_h);
    label(g.floor_x, g.floor2_x - g.floor_x + dw, "FLOOR");
    slot(g.score_x, g.digit_y, 7 * dw, g.digit_h);
    label(g.score_x, 7 * dw, "SCORE");
    slot(g.treasure_x, g.digit_y, 2 * dw, g.digit_h);
    label(g.treasure_x, 2 * dw, "GOLD");
    slot(g.face_x, g.face_y, g.face_w, g.face_h);
    slot(g.lives_x, g.digit_y, dw, g.digit_h);
    /* The lives and health labels are wider than their slots: keep them
     * clear of the face and of each other. */
    const int men_w = text_width("MEN", g.label_size);
    // MEN is centred on the lives slot, unless that would start it within 4 pixels of the face's
    // right edge, in which case it starts there.
    const int men_left = std::max(g.lives_x + dw / 2 - men_w / 2, g.face_x + g.face_w + 4);
    draw_text(c, men_left, label_y, g.label_size, "MEN", flat(shade(RAMP_GOLD, 12)), shade(RAMP_STONE, 2));
    slot(g.health_x, g.digit_y, 3 * dw, g.digit_h);
    const int health_w = text_width("HEALTH", g.label_size);
    // HEALTH is centred on its three-digit slot, but starts no earlier than two label sizes plus
    // two pixels after MEN ends.
    const int health_left = std::max(g.health_x + 3 * dw / 2 - health_w / 2, men_left + men_w + 2 * g.label_size + 2);
    draw_text(c, health_left, label_y, g.label_size, "HEALTH", flat(shade(RAMP_GOLD, 12)), shade(RAMP_STONE, 2));
    slot(g.ammo_x, g.digit_y, 3 * dw, g.digit_h);
    label(g.ammo_x, 3 * dw, "AMMO");
    slot(g.key_x, g.key1_y, g.key_w, g.key_h);
    slot(g.key_x, g.key2_y, g.key_w, g.key_h);
    /* The gap between the two floor digits is part of the floor slot. */
    return to_image(c);
}

std::vector<StatusPicture> status_pictures(StatusSize size)
{
    // size indexes GEOMETRY directly, so it must select one of the three rows.
    const SetGeometry &g = GEOMETRY[size];
    // Medium gets ten extra slots for the intermission digits; the other sizes stop after the bar.
    std::vector<StatusPicture> pictures(size == STATUS_MEDIUM ? 57 : 47);
    for (int i = 0; i < 10; i++) {
        pictures[i].image = face_picture(g, i);
    }
    pictures[10].image = key_picture(g, RAMP_GOLD, 13);
    pictures[11].image = key_picture(g, RAMP_GREY, 14);
    for (int weapon = 0; weapon < 6; weapon++) {
        for (int frame = 0; frame < 4; frame++) {
            // Each weapon gets four consecutive frames, so weapon 2, frame 3 is picture 23.
            pictures[12 + frame + 4 * weapon] = weapon_picture(g, weapon, frame);
        }
    }
    for (int d = 0; d < 10; d++) {
        pictures[36 + d].image = digit_picture(g, d, RAMP_GOLD, SLOT);
    }
    // The bar is the last picture for the small and large sets.
    pictures[46].image = bar_picture(g);
    if (size == STATUS_MEDIUM) {
        /* The intermission's digits, pale on its dark blue panels. */
        for (int d = 0; d < 10; d++) {
            pictures[47 + d].image = digit_picture(g, d, RAMP_GREY, shade(RAMP_BLUE, 1));
        }
    }
    return pictures;
}
