/* The built-in bold proportional font: one 128 × 76 one-bit image holding
 * all 190 glyphs and a table that says where each glyph lies and how it
 * sits on the pen.
 *
 * Image: 76 rows of 16 bytes; within a byte the leftmost pixel is the least
 * significant bit; 1 is ink.
 *
 * glyph_table[i]: x and y of the glyph's rectangle in the image, then
 * (h << 4) | w, then (oy << 4) | (ex << 2) | ox. A glyph is drawn with its
 * top-left corner at (pen x + ox, pen y + oy) and moves the pen right by
 * ox + w + ex. Capitals are 9 high from oy 3, so the baseline lies 12 below
 * the pen; the x-height is 6 (oy 6) and descenders reach row 14. Lines are
 * 14 apart. No glyph is wider than 14 or reaches below row 14.
 *
 * Adding or changing a glyph: edit its ASCII art in font_art.h, where every
 * glyph is written as rows of '#' (ink) and '.' (blank) cut tight around
 * the ink, with its ox, ex and oy. The image and the table are packed from
 * the art at compile time; art that is malformed (ragged rows, a stray
 * character, a glyph out of order, limits exceeded) or that no longer fits
 * the image stops the build. tools/font_sheet draws the whole face for
 * review. */
#pragma once

#include <cstdint>

constexpr int FONT_IMAGE_WIDTH = 128;
constexpr int FONT_IMAGE_HEIGHT = 76;
constexpr int FONT_IMAGE_PITCH = FONT_IMAGE_WIDTH / 8;
constexpr int GLYPH_COUNT = 190;
constexpr int FALLBACK_GLYPH = 94;
constexpr int FONT_LINE_HEIGHT = 14;
constexpr int GLYPH_MAX_WIDTH = 14;
constexpr int GLYPH_MAX_BOTTOM = 15;  /* oy + h never exceeds this */

/* Byte positions within a glyph_table entry. */
enum GlyphField { GLYPH_X, GLYPH_Y, GLYPH_SIZE, GLYPH_PLACEMENT };

extern const uint8_t (&font_glyph_image)[FONT_IMAGE_HEIGHT * FONT_IMAGE_PITCH];
extern const uint8_t (&glyph_table)[GLYPH_COUNT][4];

/* 33..126 and 161..255 have glyphs of their own; anything else, including
 * space, tab and the control characters, maps to the fallback box. */
constexpr int glyph_index(uint32_t code_point)
{
    if (code_point >= 33 && code_point <= 126)
        return static_cast<int>(code_point) - 33;
    if (code_point >= 161 && code_point <= 255)
        return static_cast<int>(code_point) - 66;
    return FALLBACK_GLYPH;
}

constexpr int glyph_width(const uint8_t *entry) { return entry[GLYPH_SIZE] & 15; }
constexpr int glyph_height(const uint8_t *entry) { return entry[GLYPH_SIZE] >> 4; }
constexpr int glyph_ox(const uint8_t *entry) { return entry[GLYPH_PLACEMENT] & 3; }
constexpr int glyph_ex(const uint8_t *entry) { return (entry[GLYPH_PLACEMENT] >> 2) & 3; }
constexpr int glyph_oy(const uint8_t *entry) { return entry[GLYPH_PLACEMENT] >> 4; }
constexpr int glyph_advance(const uint8_t *entry)
{
    return glyph_ox(entry) + glyph_width(entry) + glyph_ex(entry);
}

/* Creates the window's font_texture from the glyph image: white glyphs on
 * transparent black. Failures leave none. */
void build_font_texture();
