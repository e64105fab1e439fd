/* Text in the built-in font: where each glyph lands, how the pen moves,
 * clipping and the fallback glyph, checked against the font's own table
 * and image. */
#include "ui/ui_canvas.h"
#include "ui/widgets.h"

#include <string>

namespace {

// Row y of the font image is FONT_IMAGE_PITCH bytes, eight pixels to a byte, lowest bit first:
// pixel 10 is bit 2 of byte 1.
bool font_ink(int x, int y)
{
    return font_glyph_image[y * FONT_IMAGE_PITCH + x / 8] >> (x % 8) & 1;
}

const uint8_t *entry_for(uint32_t code_point)
{
    return glyph_table[glyph_index(code_point)];
}

/* Where ink is expected: glyphs laid from the table, cut to the clip. */
struct Expected {
    // One flag per canvas pixel, true where a glyph puts ink.
    std::vector<bool> ink = std::vector<bool>(UiCanvas::WIDTH * UiCanvas::HEIGHT);

    /* Lays one glyph with its pen at (x, y); returns the advance. */
    int glyph(uint32_t code_point, int x, int y, const TextClip &clip = TEXT_UNCLIPPED)
    {
        const uint8_t *g = entry_for(code_point);
        for (int row = 0; row < glyph_height(g); row++) {
            for (int col = 0; col < glyph_width(g); col++) {
                // The glyph's offsets place its box relative to the pen, and each pixel is kept
                // only inside the clip's half-open rectangle.
                const int px = x + glyph_ox(g) + col;
                const int py = y + glyph_oy(g) + row;
                const bool inside = px >= clip.x && px < clip.x + clip.w && py >= clip.y && py < clip.y + clip.h;
                // Ink is read from the glyph's place in the font image, given by its GLYPH_X and
                // GLYPH_Y entries.
                if (inside && font_ink(g[GLYPH_X] + col, g[GLYPH_Y] + row)) {
                    ink[py * UiCanvas::WIDTH + px] = true;
                }
            }
        }
        // Returning the advance lets callers sum the pen position the way text drawing is expected
        // to.
        return glyph_advance(g);
    }
};

class Text : public UiCanvas {
protected:
    /* Draws white text and reports any pixel that differs from `expected`. */
    void expect_drawn(const char *text, int x, int y, const TextClip &clip, const Expected &expected)
    {
        text_colour(255, 255, 255);
        draw_text(text, x, y, clip);
        const std::vector<Rgb> pixels = read();
        int wrong = 0;
        // Reporting stops after five wrong pixels so a broken drawing gives a short failure.
        for (int i = 0; i < WIDTH * HEIGHT && wrong < 5; i++) {
            const bool lit = pixels[i] == Rgb{255, 255, 255};
            const bool dark = pixels[i] == Rgb{0, 0, 0};
            // Ink must be exactly white and every other pixel exactly black, so any blended edge
            // fails.
            if ((expected.ink[i] && !lit) || (!expected.ink[i] && !dark)) {
                ADD_FAILURE() << "pixel (" << i % WIDTH << ", " << i / WIDTH << ") of \"" << text << "\"";
                wrong++;
            }
        }
    }
};

TEST_F(Text, GlyphsSitOnThePenAndAdvanceByOffsetWidthAndSpacing)
{
    Expected expected;
    int x = 10;
    // The byte is taken unsigned so a byte above 127 would not become a negative code point.
    for (char c : std::string("AMi.g")) {
        x += expected.glyph((uint8_t)c, x, 20);
    }
    expect_drawn("AMi.g", 10, 20, TEXT_UNCLIPPED, expected);
    // The pen ends one advance past each glyph and stays on the line it started on.
    EXPECT_EQ(text_state.pen_x, x);
    EXPECT_EQ(text_state.pen_y, 20);
}

// A space moves 4 (5 to 9), a tab moves to x + 4 rounded up to a multiple of 16 (12 to 16, 13 to
// 32), carriage return keeps the pen, and a line feed goes back to the start column and 14 rows
// down (30 to 44 to 58).
TEST_F(Text, ControlCharactersMoveThePenWithoutDrawing)
{
    const int a = glyph_advance(entry_for('A'));
    const struct {
        const char *text;
        int start_x;
        int pen_x, pen_y;
    } cases[] = {
        {"\t", 0, 16, 30},   {"\t", 5, 16, 30},   {"\t", 12, 16, 30},  {"\t", 13, 32, 30},
        {"\t\t", 5, 32, 30}, {" ", 5, 9, 30},     {"  ", 5, 13, 30},   {"\r", 5, 5, 30},
        {"A\n", 40, 40, 44}, {"A\nA", 40, 40 + a, 44}, {"\n\n", 7, 7, 58},
    };
    for (const auto &c : cases) {
        // Each case starts its own pen at the given column on row 30.
        draw_text(c.text, c.start_x, 30, TEXT_UNCLIPPED);
        EXPECT_EQ(text_state.pen_x, c.pen_x) << "\"" << c.text << "\" from " << c.start_x;
        EXPECT_EQ(text_state.pen_y, c.pen_y) << "\"" << c.text << "\" from " << c.start_x;
    }
}

TEST_F(Text, ALineFeedStartsTheNextLineAtTheStartColumn)
{
    Expected expected;
    // After W and a 4-pixel space comes k; the line feed puts y back at column 30, 14 rows lower
    // at 24.
    int x = 30 + expected.glyph('W', 30, 10);
    x += 4;  /* the space */
    expected.glyph('k', x, 10);
    expected.glyph('y', 30, 24);
    expect_drawn("W k\ny", 30, 10, TEXT_UNCLIPPED, expected);
}

TEST_F(Text, TextIsCutAtTheClipEdgesAndThePenStillAdvances)
{
    const TextClip clips[] = {
        {10, 20, 25, 14},  /* right edge through a glyph */
        {13, 20, 40, 14},  /* left edge through the first glyph */
        {10, 26, 60, 3},   /* a band through the middle of the capitals */
        {200, 0, 50, 50},  /* nowhere near */
    };
    const char *text = "MMMMMMMM";
    const int full = 8 * glyph_advance(entry_for('M'));
    for (const TextClip &clip : clips) {
        // The canvas is cleared for each clip, since drawings would otherwise pile up.
        begin();
        Expected expected;
        for (int i = 0, x = 10; i < 8; i++) {
            x += expected.glyph('M', x, 20, clip);
        }
        expect_drawn(text, 10, 20, clip, expected);
        // The pen moves by all eight advances, drawn or cut.
        EXPECT_EQ(text_state.pen_x, 10 + full) << "clip x " << clip.x;
    }
}

TEST_F(Text, CodePointsWithoutAGlyphDrawTheFallbackGlyph)
{
    const struct {
        const char *utf8;
        const char *what;
    } cases[] = {
        {"\x01", "U+0001"},          {"\x7F", "U+007F"},
        {"\xC2\x80", "U+0080"},      {"\xC2\xA0", "U+00A0"},
        {"\xC4\x80", "U+0100"},      {"\xE2\x98\xBA", "U+263A"},
        {"\xFF", "a malformed byte"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        Expected expected;
        // Every case, the malformed byte too, must draw the same glyph as U+263A and advance by
        // its width.
        const int advance = expected.glyph(0x263A, 50, 60);
        expect_drawn(c.utf8, 50, 60, TEXT_UNCLIPPED, expected);
        EXPECT_EQ(text_state.pen_x, 50 + advance);
    }
}

TEST_F(Text, GlyphsTakeTheTextColour)
{
    text_colour(0, 255, 255);
    draw_text("M", 100, 100, TEXT_UNCLIPPED);
    const std::vector<Rgb> pixels = read();
    int cyan = 0, other = 0;
    for (const Rgb &p : pixels) {
        cyan += p == Rgb{0, 255, 255};
        // Counts pixels that are neither cyan nor the black background, such as blended edges.
        other += !(p == Rgb{0, 255, 255}) && !(p == Rgb{0, 0, 0});
    }
    EXPECT_GT(cyan, 0);
    EXPECT_EQ(other, 0);
}

}  // namespace
