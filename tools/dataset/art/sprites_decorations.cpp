/* The decorations: what stands, lies or hangs in the rooms and is
 * never picked up (furniture, lamps, cages, plants, remains, a well). */
#include "dataset/art/sprites_drawing.h"

// Draws decoration k (shape 135 + k) in canvas coordinates. It is reached only when draw_item
// declines k. Values without a case (5, 16 to 29, above 31) return false with the canvas
// untouched. static_shape afterwards enlarges most results about the feet; for the puddle's factor
// of 1.9, output row 117 reads source row floor(127.5 - 10 / 1.9) = 122.
bool draw_decoration(Canvas &c, int k)
{
    switch (k) {
    case 0: /* puddle */
        // Lighter left of x 56, like the other parts lit from the left.
        fill_ellipse(c, 64, 122, 30, 5, [](int x, int) { return shade(RAMP_TEAL, x < 56 ? 8 : 6); });
        break;
    case 1: /* barrel */
        // The shadow is drawn first so the object covers its middle. It is centred at (64, 124), w
        // texels to either side.
        floor_shadow(c, 18);
        fill_rect(c, 48, 80, 80, 124, [](int x, int) { return shade(RAMP_GREEN, x < 56 ? 8 : x > 72 ? 4 : 6); });
        fill_ellipse(c, 64, 80, 16, 4, flat(shade(RAMP_GREEN, 9)));
        // The two hoops go over the staves.
        for (int y : {88, 112}) fill_rect(c, 48, y, 80, y + 3, flat(shade(RAMP_GREY, 4)));
        break;
    case 2: /* table */
        floor_shadow(c, 34);
        fill_rect(c, 30, 92, 98, 98, flat(shade(RAMP_BROWN, 9)));
        fill_rect(c, 34, 98, 38, 124, flat(shade(RAMP_BROWN, 5)));
        fill_rect(c, 90, 98, 94, 124, flat(shade(RAMP_BROWN, 5)));
        fill_rect(c, 54, 86, 62, 92, flat(shade(RAMP_GREY, 12)));
        break;
    case 3: /* floor lamp */
        floor_shadow(c, 12);
        fill_rect(c, 62, 40, 66, 124, flat(shade(RAMP_GREY, 5)));
        fill_polygon(c, {{50, 44}, {78, 44}, {70, 28}, {58, 28}}, flat(shade(RAMP_GOLD, 13)));
        fill_rect(c, 54, 120, 74, 125, flat(shade(RAMP_GREY, 4)));
        break;
    case 4: /* chandelier */
        // The chain starts at row 0. static_shape enlarges k 4, 7 and 8 about (64, 0), which keeps
        // it on the top row.
        fill_rect(c, 63, 0, 65, 14, flat(shade(RAMP_GREY, 5)));
        fill_ellipse(c, 64, 20, 26, 5, flat(shade(RAMP_GOLD, 9)));
        // Five candles, at x 42, 53, 64, 75 and 86.
        for (int x = 42; x <= 86; x += 11) {
            fill_rect(c, x - 1, 10, x + 2, 18, flat(shade(RAMP_GREY, 14)));
            // Each flame sits at x + 0.5, the middle of its candle's span from x - 1 to x + 2.
            fill_ellipse(c, x + 0.5, 7, 2, 3, flat(shade(RAMP_FIRE, 13)));
        }
        break;
    // static_shape leaves k 3, 6, 10 and 15 at this size.
    case 6: /* suit of armour */
        floor_shadow(c, 18);
        fill_rect(c, 54, 80, 74, 124, flat(shade(RAMP_STEEL, 8)));
        fill_ellipse(c, 64, 64, 14, 20, [](int x, int) { return shade(RAMP_STEEL, x < 60 ? 11 : 8); });
        fill_ellipse(c, 64, 38, 9, 11, flat(shade(RAMP_STEEL, 10)));
        fill_rect(c, 58, 36, 70, 39, flat(shade(RAMP_GREY, 1)));
        fill_rect(c, 82, 20, 84, 124, flat(shade(RAMP_GREY, 8)));
        fill_polygon(c, {{83, 12}, {88, 22}, {78, 22}}, flat(shade(RAMP_GREY, 13)));
        break;
    case 7: /* hanging cage */
    case 8: /* cage with a skeleton */
        fill_rect(c, 63, 0, 65, 30, flat(shade(RAMP_GREY, 4)));
        // The skeleton is drawn before the bars so the bars pass in front of it.
        if (k == 8) {
            fill_ellipse(c, 64, 52, 6, 7, flat(shade(RAMP_STONE, 13)));
            fill_rect(c, 60, 60, 68, 84, flat(shade(RAMP_STONE, 12)));
        }
        // Six bars, from x 44 to 84.
        for (int x = 44; x <= 84; x += 8) fill_rect(c, x, 30, x + 2, 92, flat(shade(RAMP_GREY, 5)));
        fill_ellipse(c, 64, 30, 21, 4, flat(shade(RAMP_GREY, 6)));
        fill_rect(c, 44, 90, 86, 94, flat(shade(RAMP_GREY, 6)));
        break;
    case 9: /* potted plant */
        floor_shadow(c, 16);
        fill_polygon(c, {{52, 100}, {76, 100}, {72, 124}, {56, 124}}, flat(shade(RAMP_RED, 6)));
        for (int i = 0; i < 7; i++) {
            const double a = -2.6 + i * 0.35;
            draw_line(c, {64, 100}, {64 + std::cos(a) * 30, 100 + std::sin(a) * 40}, 4, flat(shade(RAMP_GREEN, 7 + i % 3)));
        }
        break;
    case 10: /* pillar */
        // Drawn from row 0 to 128 so it fills the full height, and it is not enlarged.
        fill_rect(c, 48, 0, 80, 128, [](int x, int) { return shade(RAMP_STONE, x < 56 ? 12 : x > 72 ? 6 : 9); });
        fill_rect(c, 44, 0, 84, 8, flat(shade(RAMP_STONE, 10)));
        fill_rect(c, 44, 118, 84, 128, flat(shade(RAMP_STONE, 10)));
        break;
    case 11: /* bones */
        // Five bones fan out, each offset 8 texels along the floor, with alternate ends raised by
        // 6.
        for (int i = 0; i < 5; i++) draw_line(c, {44.0 + i * 8, 124}, {56.0 + i * 5, 114.0 + (i % 2) * 6}, 3, flat(shade(RAMP_STONE, 13)));
        fill_ellipse(c, 76, 116, 6, 5, flat(shade(RAMP_STONE, 13)));
        break;
    case 12: /* skeleton */
        fill_ellipse(c, 36, 118, 7, 6, flat(shade(RAMP_STONE, 13)));
        fill_rect(c, 42, 116, 76, 119, flat(shade(RAMP_STONE, 12)));
        for (int x = 48; x < 68; x += 4) fill_rect(c, x, 112, x + 2, 124, flat(shade(RAMP_STONE, 11)));
        draw_line(c, {76, 118}, {96, 112}, 3, flat(shade(RAMP_STONE, 12)));
        draw_line(c, {76, 118}, {96, 124}, 3, flat(shade(RAMP_STONE, 12)));
        break;
    case 13: /* blood pool */
        // static_shape neither outlines this nor the puddle (k 0), so both lie flat without ink.
        fill_ellipse(c, 64, 122, 26, 5, flat(shade(RAMP_RED, 4)));
        fill_ellipse(c, 54, 121, 8, 2, flat(shade(RAMP_RED, 7)));
        break;
    case 14: /* vase */
        floor_shadow(c, 14);
        fill_ellipse(c, 64, 100, 16, 22, [](int x, int) { return shade(RAMP_BLUE, x < 58 ? 11 : 8); });
        fill_rect(c, 58, 70, 70, 82, flat(shade(RAMP_BLUE, 9)));
        fill_rect(c, 50, 98, 78, 101, flat(shade(RAMP_GOLD, 11)));
        break;
    case 15: /* flag */
        floor_shadow(c, 12);
        fill_rect(c, 62, 12, 65, 124, flat(shade(RAMP_BROWN, 8)));
        fill_polygon(c, {{65, 16}, {100, 20}, {96, 36}, {100, 52}, {65, 50}}, flat(shade(RAMP_RED, 8)));
        fill_ellipse(c, 80, 34, 6, 6, flat(shade(RAMP_GOLD, 12)));
        break;
    case 30: /* well */
        floor_shadow(c, 30);
        // Stone blocks alternate between levels 7 and 9: at (40, 100), 5 + 16 = 21 is odd, giving
        // 9.
        fill_rect(c, 36, 96, 92, 124, [](int x, int y) { return shade(RAMP_STONE, 7 + ((x / 8 + y / 6) % 2) * 2); });
        fill_ellipse(c, 64, 96, 28, 5, flat(shade(RAMP_TEAL, 4)));
        fill_rect(c, 38, 50, 42, 96, flat(shade(RAMP_BROWN, 6)));
        fill_rect(c, 86, 50, 90, 96, flat(shade(RAMP_BROWN, 6)));
        fill_polygon(c, {{30, 54}, {64, 34}, {98, 54}}, flat(shade(RAMP_RED, 6)));
        break;
    case 31: /* statue */
        floor_shadow(c, 20);
        fill_rect(c, 44, 100, 84, 124, flat(shade(RAMP_STONE, 9)));
        fill_ellipse(c, 64, 76, 12, 24, flat(shade(RAMP_GREY, 11)));
        fill_ellipse(c, 64, 46, 8, 9, flat(shade(RAMP_GREY, 12)));
        draw_line(c, {54, 64}, {44, 40}, 5, flat(shade(RAMP_GREY, 11)));
        break;
    // Leaves the canvas alone so the caller can tell this k is not a decoration.
    default: return false;
    }
    return true;
}
