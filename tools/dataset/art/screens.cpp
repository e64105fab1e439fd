/*
 * Paints the game's pictures onto canvases: the title and intro scenes, the icon, the
 * intermission, the plaques, the hidden picture and the picker's screens. Scenes are built back to
 * front, sky first, then moon or sun, hills, keep and lettering, because each later fill covers
 * earlier pixels. Every random-looking detail here comes from fixed seeds given to Rng and
 * value_noise, so it repeats from call to call. Colours come from shade, except where the fixed
 * floor and ceiling entries are used directly. Frames, panels and troughs sit at the fixed
 * coordinates noted beside them.
 */
#include "dataset/art/screens.h"

#include "dataset/art/lettering.h"
#include "dataset/art/palette.h"
#include "dataset/art/status.h"

#include <algorithm>
#include <cmath>

static const char *GAME_NAME_1 = "STAHLGARD";
static const char *GAME_NAME_2 = "KEEP";

/* ---- The keep on its hill --------------------------------------------- */

enum Sky { SKY_NIGHT, SKY_DUSK };

static void sky(Canvas &c, Sky kind, uint32_t seed)
{
    const int h = c.height;
    fill_rect(c, 0, 0, c.width, h, [&](int, int y) {
        const double t = y / (double)h;
        if (kind == SKY_NIGHT) {
            // Night is a blue gradient over levels 0..5. Dusk changes from purple to red at 45% of
            // the height; for example, row 200 of 384 is red 4 + (int)(0.07 × 12) = 4.
            return shade(RAMP_BLUE, (int)(t * 6));
        }
        return t < 0.45 ? shade(RAMP_PURPLE, 2 + (int)(t * 10)) : shade(RAMP_RED, 4 + (int)((t - 0.45) * 12));
    });
    Rng rng(seed);
    // One star for every 900 canvas pixels, which is 218 on a 512 × 384 picture. Each star lies in
    // the top two thirds and has a grey level from 9 to 15.
    for (int i = 0; i < c.width * h / 900; i++) {
        const int x = rng.range(0, c.width - 1), y = rng.range(0, h * 2 / 3);
        c.put(x, y, shade(RAMP_GREY, rng.range(9, 15)));
    }
}

/* The keep's silhouette standing on `ground` with its windows lit in gold
 * (the title palettes light them with the name). */
static void keep(Canvas &c, double cx, double ground, double scale, uint32_t seed)
{
    const Paint wall = [&](int x, int y) {
        // Slate 3 or 4 comes from the noise, plus one more level for pixels left of cx − 30·scale.
        return shade(RAMP_SLATE, 3 + (int)(value_noise(x, y, 4 * scale, seed) * 2) + (x < cx - 30 * scale ? 1 : 0));
    };
    auto tower = [&](double x, double w, double top) {
        fill_rect(c, x - w / 2, top, x + w / 2, ground, wall);
        // Merlons 5·scale wide, set every 8·scale along the tower's top and standing 6·scale tall.
        for (double bx = x - w / 2; bx < x + w / 2 - 1; bx += 8 * scale) {
            fill_rect(c, bx, top - 6 * scale, bx + 5 * scale, top, wall);
        }
    };
    tower(cx, 80 * scale, ground - 150 * scale);
    tower(cx - 70 * scale, 40 * scale, ground - 110 * scale);
    tower(cx + 70 * scale, 40 * scale, ground - 110 * scale);
    fill_rect(c, cx - 90 * scale, ground - 60 * scale, cx + 90 * scale, ground, wall);
    fill_polygon(c, {{cx - 20 * scale, ground - 150 * scale}, {cx, ground - 200 * scale}, {cx + 20 * scale, ground - 150 * scale}},
                 flat(shade(RAMP_SLATE, 2)));
    /* Gate and windows. */
    fill_ellipse(c, cx, ground - 30 * scale, 14 * scale, 14 * scale, flat(shade(RAMP_GREY, 1)));
    // The rectangle covers the circle's lower half, which leaves a round-topped gate.
    fill_rect(c, cx - 14 * scale, ground - 30 * scale, cx + 14 * scale, ground, flat(shade(RAMP_GREY, 1)));
    /* Lit windows: a column up the keep, one in each side tower. */
    const Pt windows[] = {{0, 125}, {-14, 100}, {14, 100}, {0, 80}, {-70, 85}, {70, 85}, {-70, 60}, {70, 60}, {-30, 45}, {30, 45}};
    for (const Pt &w : windows) {
        // Window offsets are in keep units, scaled and measured up from the ground. At scale 0.72,
        // the window (−70, 85) sits 50.4 pixels left of cx and 61.2 above the ground.
        const double x = cx + w.x * scale, y = ground - w.y * scale;
        fill_rect(c, x - 3 * scale, y - 5 * scale, x + 3 * scale, y + 5 * scale, flat(shade(RAMP_GOLD, 11)));
    }
    /* Flag on the spire. */
    fill_rect(c, cx - 1 * scale, ground - 225 * scale, cx + 1 * scale, ground - 198 * scale, flat(shade(RAMP_GREY, 6)));
    fill_polygon(c, {{cx + scale, ground - 225 * scale}, {cx + 24 * scale, ground - 219 * scale}, {cx + scale, ground - 212 * scale}},
                 flat(shade(RAMP_RED, 9)));
}

static void hills(Canvas &c, double ground, uint32_t seed)
{
    for (int x = 0; x < c.width; x++) {
        // Each column gets its own ridge height from noise along x alone, 20 to 50 pixels above
        // `ground`. Rows within 3 pixels below the ridge are one level lighter.
        const double top = ground - 20 - value_noise(x, 0, 60, seed) * 30;
        fill_rect(c, x, top, x + 1, c.height, [&](int px, int y) {
            return shade(RAMP_GREEN, 1 + (int)(value_noise(px, y, 5, seed + 1) * 2) + (y > top + 3 ? 0 : 1));
        });
    }
}

/* Gold letters lit from above, each line its own gradient. */
static void game_name(Canvas &c, int y, int size)
{
    auto gold = [](int top, int line_size) -> Paint {
        // Each line fades from gold 15 at its top, by 8 levels over its 7 font rows. At size 8, a
        // pixel 28 rows down gets 15 − 28·8/56 = 11.
        return [=](int, int py) { return shade(RAMP_GOLD, 15 - std::max(0, py - top) * 8 / (7 * line_size)); };
    };
    // The second line starts 9 font rows below the first, leaving 2 rows under the 7-row letters,
    // and it is drawn 2 sizes larger.
    const int y2 = y + 9 * size;
    draw_text_centred(c, c.width / 2, y, size, GAME_NAME_1, gold(y, size), shade(RAMP_UMBER, 1));
    draw_text_centred(c, c.width / 2, y2, size + 2, GAME_NAME_2, gold(y2, size + 2), shade(RAMP_UMBER, 1));
}

Canvas intro_title_picture()
{
    Canvas c(512, 384);
    sky(c, SKY_NIGHT, 11);
    fill_ellipse(c, 420, 250, 40, 40, flat(shade(RAMP_GREY, 13)));
    // A blue disc, offset up and to the left over the grey one, leaves a crescent.
    fill_ellipse(c, 408, 240, 34, 34, flat(shade(RAMP_BLUE, 4)));
    hills(c, 384 - 40, 12);
    keep(c, 256, 384 - 40, 0.72, 13);
    game_name(c, 24, 8);
    return c;
}

Canvas title_screen_picture()
{
    Canvas c(512, 384);
    sky(c, SKY_DUSK, 21);
    // The sun is drawn before the hills and the keep, so they hide its lower part.
    fill_ellipse(c, 256, 330, 90, 90, flat(shade(RAMP_FIRE, 11)));
    hills(c, 384 - 30, 22);
    keep(c, 256, 384 - 36, 0.8, 23);
    game_name(c, 20, 7);
    draw_text_centred(c, 256, 360, 2, "PRESS ANY KEY", flat(shade(RAMP_GREY, 15)), shade(RAMP_GREY, 1));
    return c;
}

Canvas icon_picture(int size)
{
    Canvas c(size, size);
    // Positions are laid out for 512 pixels and scaled by size/512.
    const double unit = size / 512.0;
    sky(c, SKY_DUSK, 21);
    fill_ellipse(c, 256 * unit, 400 * unit, 150 * unit, 150 * unit, flat(shade(RAMP_FIRE, 11)));
    hills(c, 450 * unit, 22);
    keep(c, 256 * unit, 450 * unit, 1.6 * unit, 23);
    const double r = size / 2.0;
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            // Pixels outside the inscribed circle are cleared, which makes the icon's corners
            // transparent.
            if ((x + 0.5 - r) * (x + 0.5 - r) + (y + 0.5 - r) * (y + 0.5 - r) > r * r) {
                c.clear_pixel(x, y);
            }
        }
    }
    return c;
}

/* ---- Intermission ------------------------------------------------------ */

static void bevel_frame(Canvas &c, int x0, int y0, int x1, int y1, int thickness)
{
    // Covers the inside as well, in the dark shade, so callers paint over it when they want
    // another colour there. The top and left bands are lit, the bottom and right are dark, and the
    // top-right and bottom-left corners are dark.
    fill_rect(c, x0 - thickness, y0 - thickness, x1 + thickness, y1 + thickness, [&](int x, int y) {
        const bool lit = (y < y0 && x < x1) || (x < x0 && y < y1);
        return shade(RAMP_STONE, lit ? 11 : 5);
    });
}

Canvas intermission_picture()
{
    Canvas c(512, 384);
    fill_rect(c, 0, 0, 512, 384, [](int x, int y) { return shade(RAMP_SLATE, 3 + (int)(value_noise(x, y, 8, 139) * 3)); });
    draw_text_centred(c, 256, 8, 3, "FLOOR COMPLETED", flat(shade(RAMP_GOLD, 13)), shade(RAMP_GREY, 1));
    /* The portrait frame around the face at (73, 48). */
    bevel_frame(c, 73, 48, 73 + 112, 48 + 144, 6);
    // Portrait slot at (73, 48), 112 × 144, the same size as intermission_face.
    fill_rect(c, 73, 48, 185, 192, flat(shade(RAMP_BLUE, 1)));
    const uint8_t panel = shade(RAMP_BLUE, 1);
    auto row = [&](int y, const char *label, int digits, bool clock, bool percent) {
        // text_width right-aligns each label so that it ends at x = 345, 8 pixels before the
        // panel.
        draw_text(c, 345 - text_width(label, 3), y + 2, 3, label, flat(shade(RAMP_GREY, 14)), shade(RAMP_GREY, 1));
        // A clock panel is 401 + 12 − 353 = 60 pixels wide; other panels are 12 pixels per digit,
        // so the 7-digit bonus panel is 84.
        const int w = clock ? 401 + 12 - 353 : digits * 12;
        bevel_frame(c, 353, y, 353 + w, y + 24, 2);
        fill_rect(c, 353, y, 353 + w, y + 24, flat(panel));
        if (clock) {
            // Two stacked squares at x = 381 make the clock's colon.
            fill_rect(c, 381, y + 6, 385, y + 10, flat(shade(RAMP_GREY, 13)));
            fill_rect(c, 381, y + 15, 385, y + 19, flat(shade(RAMP_GREY, 13)));
        }
        if (percent) {
            draw_text(c, 353 + w + 6, y + 2, 3, "%", flat(shade(RAMP_GREY, 14)), shade(RAMP_GREY, 1));
        }
    };
    /* The keep and the name under the portrait. */
    keep(c, 129, 330, 0.45, 140);
    // A ground strip along the keep's ground line at y = 330.
    fill_rect(c, 60, 330, 200, 334, flat(shade(RAMP_SLATE, 2)));
    draw_text_centred(c, 129, 344, 2, "STAHLGARD", flat(shade(RAMP_GOLD, 12)), shade(RAMP_GREY, 1));
    draw_text_centred(c, 129, 362, 2, "KEEP", flat(shade(RAMP_GOLD, 12)), shade(RAMP_GREY, 1));
    row(103, "BONUS", 7, false, false);
    row(140, "TIME", 4, true, false);
    row(180, "PAR", 4, true, false);
    row(217, "TREASURE", 3, false, true);
    row(253, "KILLS", 3, false, true);
    row(291, "SECRETS", 3, false, true);
    row(332, "SCORE", 7, false, false);
    return c;
}

Canvas intermission_face(int n)
{
    // n = 2 gives FACE_TRIUMPH, n = 1 gives face 4 and anything else gives face 0. The background
    // is blue level 1, which matches the portrait fill. The canvas starts filled, so every copied
    // pixel is opaque.
    const IndexedImage image = face_image(112, 144, n == 2 ? FACE_TRIUMPH : n == 1 ? 4 : 0, shade(RAMP_BLUE, 1));
    Canvas c(image.width, image.height);
    c.pixels = image.pixels;
    return c;
}

/* ---- Plaques ------------------------------------------------------------ */

static Canvas plaque(const char *text, int size)
{
    Canvas c(224, 56);
    // The top and left 3 pixels are light (12), and pixels past x = 220 or y = 52 are dark (3).
    // The dark test runs last, so the top-right and bottom-left corners come out dark.
    fill_rect(c, 0, 0, 224, 56, [](int x, int y) {
        int l = 8 + (int)(value_noise(x, y, 4, 148) * 2);
        if (x < 3 || y < 3) l = 12;
        if (x > 220 || y > 52) l = 3;
        return shade(RAMP_STONE, l);
    });
    for (int x : {8, 215}) {
        for (int y : {8, 47}) {
            // Studs centred on (8.5, 8.5), (215.5, 8.5), (8.5, 47.5) and (215.5, 47.5); the 0.5
            // puts each centre in the middle of a pixel.
            fill_ellipse(c, x + 0.5, y + 0.5, 2.5, 2.5, flat(shade(RAMP_GOLD, 10)));
        }
    }
    draw_text_centred(c, 112, 7, 1, "STAHLGARD KEEP", flat(shade(RAMP_GOLD, 12)), shade(RAMP_STONE, 4));
    draw_text_centred(c, 112, size == 3 ? 21 : 22, size, text, flat(shade(RAMP_RED, 9)), shade(RAMP_STONE, 3));
    return c;
}

Canvas loading_plaque()
{
    Canvas c = plaque("DESCENDING...", 2);
    /* The trough the loading bar fills: (20, 46), 184 x 5. */
    fill_rect(c, 19, 45, 205, 52, flat(shade(RAMP_STONE, 3)));
    fill_rect(c, 20, 46, 204, 51, flat(shade(RAMP_GREY, 1)));
    return c;
}

Canvas pause_plaque() { return plaque("PAUSED", 3); }

Canvas hidden_picture()
{
    Canvas c(320, 200);
    sky(c, SKY_DUSK, 31);
    keep(c, 80, 196, 0.55, 32);
    fill_rect(c, 150, 20, 310, 180, flat(shade(RAMP_STONE, 12)));
    bevel_frame(c, 150, 20, 310, 180, 3);
    const char *lines[] = {"STAHLGARD KEEP", "", "EVERY STONE,", "EVERY FOE,", "EVERY NOTE", "MADE BY CODE.", "", "THANK YOU", "FOR PLAYING!"};
    int y = 30;
    for (const char *line : lines) {
        // Lines that start with 'S' are drawn at size 2 and advance 20 rows; all others are size 1
        // and advance 14. Empty lines draw nothing and only advance.
        draw_text_centred(c, 230, y, line[0] == 'S' ? 2 : 1, line, flat(shade(RAMP_UMBER, 2)));
        y += line[0] == 'S' ? 20 : 14;
    }
    return c;
}

/* ---- The picker's pictures --------------------------------------------- */

static void picker_backdrop(Canvas &c, const char *heading, int subtitle_y)
{
    fill_rect(c, 0, 0, c.width, c.height, [](int x, int y) {
        // Bricks 32 wide in rows of 24, with each row shifted by another 16. Counting row plus
        // brick number, one brick in seven is one level lighter.
        return shade(RAMP_SLATE, 5 + (int)(value_noise(x, y, 6, 128) * 3) + ((y / 24 + (x + (y / 24) * 16) / 32) % 7 == 0));
    });
    // The inside is repainted after the frame, so only the frame's 3-pixel border remains.
    bevel_frame(c, 6, 6, c.width - 6, c.height - 6, 3);
    fill_rect(c, 6, 6, c.width - 6, c.height - 6, [](int x, int y) {
        return shade(RAMP_SLATE, 4 + (int)(value_noise(x, y, 10, 129) * 3));
    });
    draw_text(c, 18, 24, 2, heading, flat(shade(RAMP_GOLD, 13)), shade(RAMP_GREY, 1));
    draw_text(c, 18, subtitle_y, 1, "STAHLGARD KEEP", flat(shade(RAMP_GREY, 12)));
}

Canvas scenario_list_picture()
{
    Canvas c(369, 331);
    picker_backdrop(c, "CHOOSE A", 66);
    // The second heading line sits 18 rows down, which leaves 4 pixels under the 14-pixel size-2
    // letters.
    draw_text(c, 18, 24 + 18, 2, "SCENARIO", flat(shade(RAMP_GOLD, 13)), shade(RAMP_GREY, 1));
    /* The preview's frame, (231, 17) 96 x 64. */
    bevel_frame(c, 231, 17, 327, 81, 3);
    return c;
}

Canvas difficulty_picture()
{
    Canvas c(369, 331);
    picker_backdrop(c, "HOW TOUGH", 46);
    // Measuring "HOW TOUGH " with its trailing space puts "ARE YOU?" on the same line after it.
    draw_text(c, 18 + text_width("HOW TOUGH ", 2), 24, 2, "ARE YOU?", flat(shade(RAMP_GOLD, 13)), shade(RAMP_GREY, 1));
    struct Choice {
        int top, left;
        const char *line1, *line2;
        int face;
    };
    static const Choice choices[] = {
        {63, 73, "PAGE", "", 0},
        {63, 228, "SQUIRE", "", 1},
        {165, 73, "KNIGHT", "", 6},
        {165, 228, "WARLORD", "", 8},
    };
    for (int i = 0; i < 4; i++) {
        const Choice &ch = choices[i];
        bevel_frame(c, ch.left, ch.top, ch.left + 55, ch.top + 76, 2);
        // Face backgrounds use red levels 1, 3, 5 and 7, lighter as the choice gets tougher. Each
        // face is copied at 55 × 76, the area its frame encloses.
        const IndexedImage face = face_image(55, 76, ch.face, shade(RAMP_RED, 1 + i * 2));
        for (int y = 0; y < 76; y++) {
            for (int x = 0; x < 55; x++) {
                c.put(ch.left + x, ch.top + y, face.pixels[(size_t)y * 55 + x]);
            }
        }
        const int tx = ch.left + 55 + 8;
        draw_text(c, tx, ch.top + 30, 1, ch.line1, flat(shade(RAMP_GREY, 15)), shade(RAMP_GREY, 1));
        for (int s = 0; s <= i; s++) {
            /* Skulls counting the toughness. */
            fill_ellipse(c, tx + 4 + s * 10, ch.top + 50, 4, 4, flat(shade(RAMP_STONE, 13)));
            // Choice i gets i + 1 discs, 10 pixels apart, and each disc gets two dark pixels on
            // its middle row.
            c.put(tx + 3 + s * 10, ch.top + 50, shade(RAMP_GREY, 1));
            c.put(tx + 5 + s * 10, ch.top + 50, shade(RAMP_GREY, 1));
        }
    }
    return c;
}

Canvas scenario_preview(const std::string &title, uint32_t variant)
{
    Canvas c(96, 64);
    /* A corridor seen from inside, its walls and light varying by scenario. */
    static const Ramp walls[] = {RAMP_STONE, RAMP_RED, RAMP_STEEL, RAMP_PURPLE};
    // variant % 4 picks the wall ramp, so variants four apart share their walls.
    const Ramp wall = walls[variant % 4];
    // Uses the fixed entries 47 and 42 directly, which shade never returns.
    fill_rect(c, 0, 0, 96, 32, flat(PAL_CEILING));
    fill_rect(c, 0, 32, 96, 64, flat(PAL_FLOOR));
    for (int depth = 0; depth < 5; depth++) {
        const double inset = 4 + depth * 7.5;
        const int level = 11 - depth * 2;
        const double near = 26 - depth * 5.0, far = 21 - depth * 5.0;
        // Each step deeper moves the segment inward by 7.5, shortens each end by 5 and drops the
        // level by 2; for example, depth 2 starts at x = 19 with level 7. The right wall is always
        // one level darker.
        fill_polygon(c, {{inset, 32 - near}, {inset + 7.5, 32 - far}, {inset + 7.5, 32 + far}, {inset, 32 + near}},
                     flat(shade(wall, level)));
        fill_polygon(c, {{96 - inset, 32 - near}, {96 - inset - 7.5, 32 - far}, {96 - inset - 7.5, 32 + far}, {96 - inset, 32 + near}},
                     flat(shade(wall, level - 1)));
    }
    fill_rect(c, 0, 0, 4, 64, flat(shade(wall, 12)));
    fill_rect(c, 92, 0, 96, 64, flat(shade(wall, 11)));
    fill_rect(c, 41.5, 26, 54.5, 38, flat(shade(RAMP_GOLD, 12)));
    fill_rect(c, 0, 50, 96, 64, flat(shade(RAMP_GREY, 1)));
    // At 6 pixels per letter, 15 characters come to 90 pixels, which fits inside the 96-pixel
    // picture.
    std::string shown = title.substr(0, 15);
    draw_text_centred(c, 48, 54, 1, shown, flat(shade(RAMP_GOLD, 13)));
    return c;
}

Canvas automap_miniature(int n)
{
    // Entry 47 is used directly, a colour shade never returns.
    Canvas c(16, 16, PAL_CEILING);  /* the automap's background colour */
    // n below 4 gives the arrow turned n quarter turns clockwise from pointing up, with no turn
    // when n is not positive. Any larger n gives a red square on stone.
    if (n < 4) {
        std::vector<Pt> arrow = {{8, 1}, {14, 9}, {10, 9}, {10, 15}, {6, 15}, {6, 9}, {2, 9}};
        for (Pt &p : arrow) {
            for (int turn = 0; turn < n; turn++) {
                p = {16 - p.y, p.x};  /* a quarter turn clockwise */
            }
        }
        fill_polygon(c, arrow, flat(shade(RAMP_GOLD, 13)));
    } else {
        fill_rect(c, 0, 0, 16, 16, flat(shade(RAMP_STONE, 8)));
        fill_rect(c, 4, 4, 12, 12, flat(shade(RAMP_RED, 10)));
    }
    return c;
}
