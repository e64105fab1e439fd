/* A truecolour picture to draw the level overview on: rectangles, frames,
 * discs, triangles and text in the game's built-in font, each clipped to
 * the picture. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};

/* `amount` of the way from `from` to `to`, 0..256. */
Rgb mix(Rgb from, Rgb to, int amount);

struct RgbCanvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  /* rows of width red, green, blue triples */

    void reset(int w, int h, Rgb background);
    Rgb get(int x, int y) const;
    void set(int x, int y, Rgb colour);
    void fill(int x, int y, int w, int h, Rgb colour);
    /* An outline `thickness` pixels wide inside the rectangle. */
    void frame(int x, int y, int w, int h, int thickness, Rgb colour);
    /* Pixels whose centre lies within `radius` of (cx, cy). */
    void disc(double cx, double cy, double radius, Rgb colour);
    /* Pixels whose centre lies inside the triangle. */
    void triangle(const double (&corners)[3][2], Rgb colour);
};

/* Height of a line of text and the height of capitals above the baseline. */
constexpr int TEXT_LINE_HEIGHT = 14;
constexpr int TEXT_CAPITAL_TOP = 3;  /* rows from the pen down to a capital's top */

/* Draws ASCII text with the pen's top-left at (x, y); returns the pen's x
 * after it. */
int draw_text(RgbCanvas &canvas, int x, int y, const std::string &text, Rgb colour);
int text_width(const std::string &text);
