/* The packed font: where glyphs lie in the image, how they sit on the pen,
 * and that the image holds exactly the art it was packed from. */
#include "ui/font.h"
#include "ui/font_art.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Rows lie FONT_IMAGE_PITCH bytes apart. x / 8 picks the byte and x % 8 the bit, least significant
// first; for example, x 13 is bit 5 of the row's second byte.
bool ink(int x, int y)
{
    return font_glyph_image[y * FONT_IMAGE_PITCH + x / 8] >> (x % 8) & 1;
}

struct Rect {
    int x, y, w, h;
};

// Position comes straight from the entry's bytes, while width and height come through the
// accessors that the drawing code uses.
Rect rect_of(int glyph)
{
    const uint8_t *g = glyph_table[glyph];
    return {g[GLYPH_X], g[GLYPH_Y], glyph_width(g), glyph_height(g)};
}

// Goes through glyph_index, so any unmapped code point yields the fallback entry, 94.
const uint8_t *entry_for(uint32_t code_point)
{
    return glyph_table[glyph_index(code_point)];
}

TEST(GlyphIndex, MapsCodePointsToTableEntries)
{
    // ASCII 33..126 map in order to 0..93 ('A', 65, gives 65 - 33 = 32). Latin-1 161..255 map to
    // 95..189 (255 gives 255 - 161 + 95). Space, controls, 127..160, and anything above 255,
    // surrogates and out-of-range values all give 94.
    const struct {
        uint32_t code_point;
        int glyph;
    } cases[] = {
        {0, 94},    {9, 94},     {32, 94},    {33, 0},      {65, 32},          {126, 93},
        {127, 94},  {160, 94},   {161, 95},   {255, 189},   {256, 94},         {0x20AC, 94},
        {0xD800, 94}, {0x10FFFF, 94}, {0xFFFFFFFF, 94},
    };
    for (const auto &c : cases)
        EXPECT_EQ(glyph_index(c.code_point), c.glyph) << "code point " << c.code_point;
}

TEST(FontLayout, EveryGlyphFitsTheImageAndTheLimits)
{
    // Each rectangle must be non-empty, no wider than GLYPH_MAX_WIDTH and inside the image, and
    // its pen offset plus height must not pass GLYPH_MAX_BOTTOM.
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const Rect r = rect_of(i);
        const uint8_t *g = glyph_table[i];
        EXPECT_GE(r.w, 1) << "glyph " << i;
        EXPECT_GE(r.h, 1) << "glyph " << i;
        EXPECT_LE(r.w, GLYPH_MAX_WIDTH) << "glyph " << i;
        EXPECT_LE(r.x + r.w, FONT_IMAGE_WIDTH) << "glyph " << i;
        EXPECT_LE(r.y + r.h, FONT_IMAGE_HEIGHT) << "glyph " << i;
        EXPECT_LE(glyph_oy(g) + r.h, GLYPH_MAX_BOTTOM) << "glyph " << i;
    }
}

TEST(FontLayout, NoTwoGlyphRectanglesOverlap)
{
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const Rect a = rect_of(i);
        for (int j = i + 1; j < GLYPH_COUNT; j++) {
            const Rect b = rect_of(j);
            // Right and bottom edges are exclusive, so two rectangles that merely touch still
            // count as apart.
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << "glyphs " << i << " and " << j;
        }
    }
}

TEST(FontLayout, NoInkOutsideTheGlyphs)
{
    // Marks every pixel some rectangle covers; a set bit left unmarked is ink that no glyph would
    // ever draw.
    bool covered[FONT_IMAGE_HEIGHT][FONT_IMAGE_WIDTH] = {};
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const Rect r = rect_of(i);
        for (int y = r.y; y < r.y + r.h; y++)
            for (int x = r.x; x < r.x + r.w; x++)
                covered[y][x] = true;
    }
    for (int y = 0; y < FONT_IMAGE_HEIGHT; y++)
        for (int x = 0; x < FONT_IMAGE_WIDTH; x++)
            EXPECT_FALSE(ink(x, y) && !covered[y][x]) << "stray ink at " << x << ", " << y;
}

/* Rectangles are cut tight: ink on the first and last row and column, so
 * no glyph is empty and no pen offset hides blank space. */
TEST(FontLayout, InkTouchesEveryEdgeOfItsRectangle)
{
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const Rect r = rect_of(i);
        bool top = false, bottom = false, left = false, right = false;
        for (int x = r.x; x < r.x + r.w; x++) {
            top = top || ink(x, r.y);
            // r.y + r.h - 1 is the last row inside the rectangle. r.x + r.w - 1, below, is the
            // last column.
            bottom = bottom || ink(x, r.y + r.h - 1);
        }
        for (int y = r.y; y < r.y + r.h; y++) {
            left = left || ink(r.x, y);
            right = right || ink(r.x + r.w - 1, y);
        }
        EXPECT_TRUE(top && bottom && left && right) << "glyph " << i << " (code point "
                                                    << static_cast<uint32_t>(FONT_ART[i].code_point) << ")";
    }
}

TEST(FontLayout, ImageHoldsExactlyTheArt)
{
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const GlyphArt &art = FONT_ART[i];
        const Rect r = rect_of(i);
        const uint8_t *g = glyph_table[i];
        EXPECT_EQ(glyph_ox(g), art.ox) << "glyph " << i;
        EXPECT_EQ(glyph_ex(g), art.ex) << "glyph " << i;
        EXPECT_EQ(glyph_oy(g), art.oy) << "glyph " << i;
        for (int y = 0; y < r.h; y++) {
            ASSERT_NE(art.rows[y], nullptr) << "glyph " << i;
            // Every art row must be exactly as wide as the packed rectangle, so a ragged row fails
            // here before any pixel is compared.
            ASSERT_EQ(std::strlen(art.rows[y]), static_cast<size_t>(r.w)) << "glyph " << i;
            for (int x = 0; x < r.w; x++)
                EXPECT_EQ(ink(r.x + x, r.y + y), art.rows[y][x] == '#') << "glyph " << i << " at " << x << ", " << y;
        }
        // A glyph shorter than 15 rows must have its row list end right after its last row. At 15
        // rows, no slot past the last row is read.
        if (r.h < 15) {
            EXPECT_EQ(art.rows[r.h], nullptr) << "glyph " << i;
        }
    }
}

/* The image goes to the renderer as a one-bit, least-significant-bit-first
 * surface with a transparent and a white entry; SDL must see our ink. */
TEST(FontLayout, SdlReadsTheImageAsOneBitLeastSignificantFirst)
{
    // SDL takes a non-const pixel pointer; the surface reads the packed image in place.
    SDL_Surface *bits = SDL_CreateSurfaceFrom(FONT_IMAGE_WIDTH, FONT_IMAGE_HEIGHT, SDL_PIXELFORMAT_INDEX1LSB,
                                              const_cast<uint8_t *>(font_glyph_image), FONT_IMAGE_PITCH);
    ASSERT_NE(bits, nullptr) << SDL_GetError();
    // Entry 0 is transparent black and entry 1 opaque white, so after conversion only a set bit
    // reads as opaque white.
    const SDL_Color colours[2] = {{0, 0, 0, 0}, {255, 255, 255, 255}};
    SDL_Palette *palette = SDL_CreateSurfacePalette(bits);
    ASSERT_NE(palette, nullptr) << SDL_GetError();
    ASSERT_TRUE(SDL_SetPaletteColors(palette, colours, 0, 2));
    SDL_Surface *rgba = SDL_ConvertSurface(bits, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(rgba, nullptr) << SDL_GetError();
    int mismatches = 0;
    for (int y = 0; y < FONT_IMAGE_HEIGHT; y++) {
        for (int x = 0; x < FONT_IMAGE_WIDTH; x++) {
            uint8_t r, g, b, a;
            ASSERT_TRUE(SDL_ReadSurfacePixel(rgba, x, y, &r, &g, &b, &a));
            // Mismatches are tallied rather than checked one by one, so a wrong bit order gives
            // one failure rather than one per pixel.
            mismatches += (a == 255 && r == 255 && g == 255 && b == 255) != ink(x, y);
        }
    }
    EXPECT_EQ(mismatches, 0);
    SDL_DestroySurface(rgba);
    SDL_DestroySurface(bits);
}

TEST(FontMetrics, ExampleGlyphs)
{
    const struct {
        uint32_t code_point;
        // A -1 skips the check for that field.
        int w, h, ox, ex, oy;  /* -1: any */
    } cases[] = {
        {'A', 6, 9, 1, 1, 3},
        {'M', 10, 9, -1, -1, -1},
        {'i', 2, 9, -1, -1, -1},
        {'.', 2, 2, -1, -1, 10},
        {0x20AC, 8, 10, -1, -1, -1},  /* the fallback */
    };
    for (const auto &c : cases) {
        const uint8_t *g = entry_for(c.code_point);
        EXPECT_EQ(glyph_width(g), c.w) << "code point " << c.code_point;
        EXPECT_EQ(glyph_height(g), c.h) << "code point " << c.code_point;
        if (c.ox >= 0) {
            EXPECT_EQ(glyph_ox(g), c.ox) << "code point " << c.code_point;
        }
        if (c.ex >= 0) {
            EXPECT_EQ(glyph_ex(g), c.ex) << "code point " << c.code_point;
        }
        if (c.oy >= 0) {
            EXPECT_EQ(glyph_oy(g), c.oy) << "code point " << c.code_point;
        }
    }
    // The expected 8 equals the ox, width and ex of 'A' above: 1 + 6 + 1.
    EXPECT_EQ(glyph_advance(entry_for('A')), 8);
}

/* Letters and digits share one baseline (row 12 below the pen) and the face's
 * heights, so text does not bounce; only the descenders go below. */
TEST(FontMetrics, LettersShareBaselineAndHeights)
{
    const struct {
        const char *letters;
        int top;     /* oy, or -1 for any */
        // oy + h is the row below the glyph's last ink. For 'A', oy 3 plus height 9 gives the
        // baseline, 12.
        int bottom;  /* oy + h */
    } groups[] = {
        {"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789bdhikl", 3, 12},
        {"Q", 3, 13},
        {"acemnorsuvwxz", 6, 12},
        {"gpqy", 6, 15},
        {"j", 3, 15},
        {"ft", -1, 12},
    };
    for (const auto &group : groups) {
        for (const char *p = group.letters; *p; p++) {
            const uint8_t *g = entry_for(static_cast<uint8_t>(*p));
            if (group.top >= 0) {
                EXPECT_EQ(glyph_oy(g), group.top) << "'" << *p << "'";
            }
            // This check runs for every letter, so even "ft", whose tops may differ, must end on
            // the baseline.
            EXPECT_EQ(glyph_oy(g) + glyph_height(g), group.bottom) << "'" << *p << "'";
        }
    }
}

TEST(FontMetrics, AccentedLettersStandOnTheBaseline)
{
    /* Cedillas and descenders reach the bottom row; the slashes of the
     * slashed o's stick out one row below the baseline. */
    const struct {
        uint32_t code_point;
        int bottom;
    } below[] = {{0xC7, 15}, {0xD8, 13}, {0xE7, 15}, {0xF8, 13}, {0xFD, 15}, {0xFE, 15}, {0xFF, 15}};
    // Walks the Latin-1 letters 0xC0..0xFF. Each letter defaults to the baseline, 12, unless the
    // table below gives its own bottom.
    for (uint32_t cp = 0xC0; cp <= 0xFF; cp++) {
        if (cp == 0xD7 || cp == 0xF7)
            continue;  /* × and ÷ are signs, centred on the small letters */
        int bottom = 12;
        for (const auto &b : below)
            bottom = b.code_point == cp ? b.bottom : bottom;
        const uint8_t *g = entry_for(cp);
        EXPECT_EQ(glyph_oy(g) + glyph_height(g), bottom) << "code point " << cp;
    }
}

}  // namespace
