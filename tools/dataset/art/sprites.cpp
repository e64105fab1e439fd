#include "dataset/art/sprites.h"

#include "dataset/art/lettering.h"
#include "dataset/art/sprites_drawing.h"
#include "writer/byte_writer.h"

static const int S = SPRITE_SIZE;

/* ---- Projectiles, bursts, overlays ------------------------------------ */

static void draw_burst(Canvas &c, double radius, uint32_t seed)
{
    Rng rng(seed);
    std::vector<Pt> star;
    for (int i = 0; i < 16; i++) {
        const double r = radius * (i % 2 ? 0.55 : 1.0) * (0.8 + rng.unit() * 0.3);
        const double a = i * M_PI / 8;
        star.push_back({64 + std::cos(a) * r, 64 + std::sin(a) * r});
    }
    fill_polygon(c, star, flat(shade(RAMP_FIRE, 9)));
    fill_ellipse(c, 64, 64, radius * 0.5, radius * 0.5, flat(shade(RAMP_FIRE, 12)));
    fill_ellipse(c, 64, 64, radius * 0.25, radius * 0.25, flat(shade(RAMP_FIRE, 14)));
}

static void draw_overlay_text(Canvas &c, const std::string &text, Ramp ramp)
{
    /* The centred shape is drawn twice as tall as wide: letters drawn two
     * texels wide and one tall per font pixel look square on screen. */
    const int size = 2;
    Canvas big(S, S, 0, false);
    draw_text_centred(big, S / 2, 64 - 7, size, text, [&](int, int y) { return shade(ramp, 15 - (y - 57) / 2); }, INK);
    for (int y = 0; y < S / 2; y++) {
        for (int x = 0; x < S; x++) {
            if (big.solid(x, 32 + y * 2)) {
                c.put(x, 48 + y, big.get(x, 32 + y * 2));
            }
        }
    }
    outline(c, INK);
}

static void draw_effect(Canvas &c, int n)
{
    switch (n) {
    case 1: /* a rocket coming at the viewer */
        fill_ellipse(c, 64, 64, 10, 10, flat(shade(RAMP_OLIVE, 8)));
        fill_ellipse(c, 64, 64, 5, 5, flat(shade(RAMP_RED, 8)));
        for (int i = 0; i < 4; i++) {
            const double a = i * M_PI / 2 + M_PI / 4;
            draw_line(c, {64, 64}, {64 + std::cos(a) * 16, 64 + std::sin(a) * 16}, 3, flat(shade(RAMP_GREY, 6)));
        }
        break;
    case 2: draw_burst(c, 52, 2); break;
    case 3: draw_overlay_text(c, "GAME OVER", RAMP_RED); return;
    case 4: /* the cyborg's plasma bolt */
        fill_ellipse(c, 64, 64, 12, 12, flat(shade(RAMP_GREEN, 10)));
        fill_ellipse(c, 64, 64, 6, 6, flat(shade(RAMP_GREEN, 15)));
        break;
    case 5: /* the player's flame */
        fill_ellipse(c, 64, 64, 18, 14, flat(shade(RAMP_FIRE, 9)));
        fill_polygon(c, {{48, 64}, {56, 40}, {64, 56}, {72, 36}, {80, 64}}, flat(shade(RAMP_FIRE, 11)));
        fill_ellipse(c, 64, 66, 8, 7, flat(shade(RAMP_FIRE, 14)));
        return;
    case 6: draw_burst(c, 24, 6); return;
    case 7: /* the sorcerer's orb */
        fill_ellipse(c, 64, 64, 14, 14, flat(shade(RAMP_PINK, 9)));
        fill_ellipse(c, 64, 64, 8, 8, flat(shade(RAMP_PURPLE, 14)));
        break;
    case 8: draw_overlay_text(c, "VICTORY!", RAMP_GOLD); return;
    }
    outline(c, INK);
}

/* Nearest-neighbour enlargement about a fixed point (the feet of floor
 * items, the top of hanging ones, the middle of projectiles). */
static Canvas zoom(const Canvas &src, double factor, double px, double py)
{
    Canvas out(src.width, src.height, 0, false);
    for (int y = 0; y < out.height; y++) {
        for (int x = 0; x < out.width; x++) {
            const int sx = (int)std::floor(px + (x + 0.5 - px) / factor);
            const int sy = (int)std::floor(py + (y + 0.5 - py) / factor);
            if (src.solid(sx, sy)) {
                out.put(x, y, src.get(sx, sy));
            }
        }
    }
    return out;
}

static Canvas static_shape(int k)
{
    Canvas c(S, S, 0, false);
    if (!draw_item(c, k)) {
        draw_decoration(c, k);
    }
    switch (k) {
    case 3: case 6: case 10: case 15: break;          /* tall already: lamp, armour, pillar, flag */
    case 4: case 7: case 8: c = zoom(c, 1.3, 64, 0); break;  /* hanging from the ceiling */
    case 1: case 2: case 9: case 14: case 30: case 31: c = zoom(c, 1.3, 64, 127.5); break;
    case 23: case 24: case 32: case 34: c = zoom(c, 1.4, 64, 127.5); break;  /* the long guns */
    default: c = zoom(c, 1.9, 64, 127.5); break;      /* pickups and floor clutter */
    }
    if (k != 0 && k != 13) {
        outline(c, INK);
    }
    return c;
}

Canvas sprite_shape(int number)
{
    Canvas c(S, S, 0, false);
    if (number >= 1 && number <= 8) {
        draw_effect(c, number);
        if (number == 1 || number == 4 || number == 5 || number == 7) {
            c = zoom(c, 2.0, 64, 64);
        }
    } else if (number >= 135 && number <= 170) {
        c = static_shape(number - 135);
    } else if (!draw_person(c, number) && !draw_animal(c, number)) {
        fill_rect(c, 56, 56, 72, 72, flat(shade(RAMP_PINK, 12)));
    }
    return c;
}

Bytes encode_shape(const Canvas &c)
{
    /* Layout: width, column offsets, the shared empty list, then for each
     * non-empty column its post list followed by its pixels. */
    Bytes out;
    put_be16(out, (uint32_t)c.width);
    const size_t offsets_at = out.size();
    for (int x = 0; x < c.width; x++) {
        put_be16(out, 0);
    }
    const size_t empty_list = out.size();
    put_be16(out, 0xFFFF);
    for (int x = 0; x < c.width; x++) {
        struct Run {
            int top, bottom;
        };
        std::vector<Run> runs;
        for (int y = 0; y < c.height; y++) {
            if (c.solid(x, y)) {
                if (!runs.empty() && runs.back().bottom == y) {
                    runs.back().bottom = y + 1;
                } else {
                    runs.push_back({y, y + 1});
                }
            }
        }
        if (runs.empty()) {
            patch_be16(out, offsets_at + 2 * (size_t)x, (uint32_t)empty_list);
            continue;
        }
        /* The reader ignores bit 0 of a column offset: lists start even. */
        if (out.size() % 2) {
            out.push_back(0);
        }
        patch_be16(out, offsets_at + 2 * (size_t)x, (uint32_t)out.size());
        size_t pixels_at = out.size() + runs.size() * 6 + 2;
        for (const Run &r : runs) {
            put_be16(out, (uint32_t)(r.top * 2));
            put_be16(out, (uint32_t)(r.bottom * 2));
            /* The texel of row r lies at pixels + r. */
            put_be16(out, (uint32_t)(pixels_at - r.top));
            pixels_at += (size_t)(r.bottom - r.top);
        }
        put_be16(out, 0xFFFF);
        for (const Run &r : runs) {
            for (int y = r.top; y < r.bottom; y++) {
                out.push_back(c.get(x, y));
            }
        }
    }
    return out;
}
