/* font_sheet OUTPUT.png: draws the built-in font for review, four times
 * enlarged: the packed glyph image with every glyph's rectangle shaded,
 * every code point on its own baseline with its ink box and advance, and
 * sample texts set the way the menus set them. */
#include "ui/font.h"
#include "writer/png_writer.h"

#include <SDL3/SDL.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int SCALE = 4;
constexpr int MIN_CANVAS_WIDTH = 360;
constexpr int CHART_TOP = 112;
constexpr int CHART_ROWS = 12;
constexpr int CELL_W = 20, CELL_H = 19;

enum SheetColour : uint8_t { PAPER, INK, RULE, BOX, BOX_ALTERNATE, ADVANCE, LABEL };

constexpr uint8_t COLOURS[][3] = {
    {255, 255, 255},  /* PAPER */
    {0, 0, 0},        /* INK */
    {200, 200, 200},  /* RULE: baselines and frames */
    {190, 220, 255},  /* BOX: a glyph's rectangle */
    {255, 235, 170},  /* BOX_ALTERNATE: the next glyph's, in the packed image */
    {220, 40, 40},    /* ADVANCE: from the pen to the next pen position */
    {110, 110, 110},  /* LABEL */
};

struct Canvas {
    int width, height;
    std::vector<uint8_t> pixels;

    void set(int x, int y, uint8_t colour)
    {
        if (x >= 0 && x < width && y >= 0 && y < height)
            pixels[static_cast<size_t>(y) * width + x] = colour;
    }
    void fill(int x, int y, int w, int h, uint8_t colour)
    {
        for (int j = y; j < y + h; j++)
            for (int i = x; i < x + w; i++)
                set(i, j, colour);
    }
};

bool image_ink(int x, int y)
{
    return font_glyph_image[y * FONT_IMAGE_PITCH + x / 8] >> (x % 8) & 1;
}

/* One glyph at the pen, the way the menus draw it; returns the advance.
 * With `box` set, the glyph's rectangle is shaded under the ink. */
int draw_glyph(Canvas &canvas, int pen_x, int pen_y, uint32_t code_point, uint8_t colour, bool box)
{
    const uint8_t *g = glyph_table[glyph_index(code_point)];
    const int left = pen_x + glyph_ox(g), top = pen_y + glyph_oy(g);
    if (box)
        canvas.fill(left, top, glyph_width(g), glyph_height(g), BOX);
    for (int y = 0; y < glyph_height(g); y++)
        for (int x = 0; x < glyph_width(g); x++)
            if (image_ink(g[GLYPH_X] + x, g[GLYPH_Y] + y))
                canvas.set(left + x, top + y, colour);
    return glyph_advance(g);
}

/* UTF-8 text with the menus' rules for line feed, tab, space and return.
 * Returns the rightmost pen position reached. */
int draw_text(Canvas &canvas, int x, int y, const char *text, uint8_t colour)
{
    int pen_x = x, pen_y = y, right = x;
    for (;;) {
        right = pen_x > right ? pen_x : right;
        const uint32_t cp = SDL_StepUTF8(&text, nullptr);
        if (cp == 0)
            return right;
        if (cp == 10) {
            pen_x = x;
            pen_y += FONT_LINE_HEIGHT;
        } else if (cp == 9) {
            pen_x = (pen_x + 19) / 16 * 16;
        } else if (cp == 32) {
            pen_x += 4;
        } else if (cp != 13) {
            pen_x += draw_glyph(canvas, pen_x, pen_y, cp, colour, false);
        }
    }
}

/* The packed image as it lies in memory, each glyph's rectangle shaded. */
void draw_packed_image(Canvas &canvas, int x0, int y0)
{
    canvas.fill(x0 - 1, y0 - 1, FONT_IMAGE_WIDTH + 2, FONT_IMAGE_HEIGHT + 2, RULE);
    canvas.fill(x0, y0, FONT_IMAGE_WIDTH, FONT_IMAGE_HEIGHT, PAPER);
    for (int i = 0; i < GLYPH_COUNT; i++) {
        const uint8_t *g = glyph_table[i];
        canvas.fill(x0 + g[GLYPH_X], y0 + g[GLYPH_Y], glyph_width(g), glyph_height(g), i % 2 ? BOX_ALTERNATE : BOX);
    }
    for (int y = 0; y < FONT_IMAGE_HEIGHT; y++)
        for (int x = 0; x < FONT_IMAGE_WIDTH; x++)
            if (image_ink(x, y))
                canvas.set(x0 + x, y0 + y, INK);
}

/* Code points 0x20..0x7F and 0xA0..0xFF, sixteen to a row, each on its
 * own baseline with its advance underlined. */
void draw_code_chart(Canvas &canvas, int x0, int y0)
{
    constexpr int LABEL_W = 18;
    const char *digits = "0123456789ABCDEF";
    for (int col = 0; col < 16; col++) {
        const char digit[2] = {digits[col], 0};
        draw_text(canvas, x0 + LABEL_W + col * CELL_W + 3, y0 - 14, digit, LABEL);
    }
    const int rows[CHART_ROWS] = {0x2, 0x3, 0x4, 0x5, 0x6, 0x7, 0xA, 0xB, 0xC, 0xD, 0xE, 0xF};
    int y = y0;
    for (int high : rows) {
        const char label[3] = {digits[high], 'x', 0};
        draw_text(canvas, x0, y, label, LABEL);
        for (int col = 0; col < 16; col++) {
            const uint32_t cp = static_cast<uint32_t>(high * 16 + col);
            const int pen_x = x0 + LABEL_W + col * CELL_W + 3;
            canvas.fill(pen_x - 2, y + 12, CELL_W - 2, 1, RULE);
            int advance = 4;  /* space */
            if (cp != 32)
                advance = draw_glyph(canvas, pen_x, y, cp, INK, true);
            canvas.fill(pen_x, y + 16, advance, 1, ADVANCE);
        }
        y += CELL_H;
    }
}

const char *const SAMPLES[] = {
    "The quick brown fox jumps over the lazy dog 0123456789",
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!",
    "Ça déjà été naïve Æsop? Übermaß señor Ørsted, ¿qué? ¡Sí!",
    "Àÿ 1½ × ¾ ÷ ¼ = £5 ¥7 ¢9 §2 ¶4 ©®° µ±²³ «ðþß» ¬¦¤ªº·¸´¨¯",
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~ and a tab:\there",
    "New Game...  Load Scenario...  Open  Quick Load  Save  Quit",
    "Pause  Full Screen  Sound  Music  Set Screen size...",
    "Speed Governor  Mouse Control  Always Run  Always Strafe",
    "Configure Keyboard  Configure Gamepad  (fallback: €✓)",
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    /* Measured on an empty canvas, which draws nothing. */
    Canvas canvas = {0, 0, {}};
    int width = MIN_CANVAS_WIDTH;
    for (const char *sample : SAMPLES) {
        const int right = draw_text(canvas, 8, 0, sample, INK) + 8;
        width = right > width ? right : width;
    }
    const int samples_top = CHART_TOP + CHART_ROWS * CELL_H + 12;
    const int height = samples_top + static_cast<int>(sizeof(SAMPLES) / sizeof(SAMPLES[0])) * FONT_LINE_HEIGHT + 8;
    canvas = {width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, PAPER)};

    draw_packed_image(canvas, 8, 8);
    draw_text(canvas, 150, 8, "The glyph image, 128 × 76,\nas packed: each glyph's\nrectangle shaded.", LABEL);
    draw_text(canvas, 150, 52, "Below: every code point on\nits baseline; red marks\nthe advance.", LABEL);
    draw_code_chart(canvas, 8, CHART_TOP);
    int y = samples_top;
    for (const char *sample : SAMPLES) {
        draw_text(canvas, 8, y, sample, INK);
        y += FONT_LINE_HEIGHT;
    }

    const int out_w = canvas.width * SCALE, out_h = canvas.height * SCALE;
    std::vector<uint8_t> enlarged(static_cast<size_t>(out_w) * out_h);
    for (int j = 0; j < out_h; j++)
        for (int i = 0; i < out_w; i++)
            enlarged[static_cast<size_t>(j) * out_w + i] = canvas.pixels[static_cast<size_t>(j / SCALE) * canvas.width + i / SCALE];
    uint8_t palette[768] = {};
    for (size_t c = 0; c < sizeof(COLOURS) / sizeof(COLOURS[0]); c++)
        for (int k = 0; k < 3; k++)
            palette[c * 3 + k] = COLOURS[c][k];
    if (!write_file(argv[1], png_encode_indexed(enlarged.data(), out_w, out_h, out_w, palette))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
