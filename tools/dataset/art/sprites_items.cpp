/* The items a player picks up: food and first aid, keys, ammunition,
 * weapons, treasure and the extra life, each lying on the floor. */
#include "dataset/art/sprites_drawing.h"

// Draws a key on the floor: a ring of radius 9 at (64,100) with a dark hole, then a shaft down to
// row 126 with two teeth to its right. Shaft and teeth use one level below the ring, so level 12
// gives a ring at 12 and a shaft at 11.
static void draw_key(Canvas &c, Ramp r, int level)
{
    fill_ellipse(c, 64, 100, 9, 9, flat(shade(r, level)));
    // The hole must come after the ring, since each fill paints over what is already there.
    fill_ellipse(c, 64, 100, 4, 4, flat(shade(RAMP_GREY, 1)));
    fill_rect(c, 62, 108, 66, 126, flat(shade(r, level - 1)));
    fill_rect(c, 66, 118, 71, 121, flat(shade(r, level - 1)));
    fill_rect(c, 66, 123, 70, 126, flat(shade(r, level - 1)));
}

// Draws a gun lying on the floor: its shadow, a body bar from x 40 to 92, a brown grip, barrels
// reaching past the body's end to x 104, and the trigger piece under the body.
static void draw_gun(Canvas &c, int barrels, Ramp body)
{
    floor_shadow(c, 26);
    fill_rect(c, 40, 110, 92, 118, flat(shade(body, 6)));
    fill_rect(c, 44, 116, 56, 124, flat(shade(RAMP_BROWN, 6)));
    // Each barrel is 2 rows tall and steps down 3 rows from the last; with three barrels they fill
    // rows 110-112, 113-115 and 116-118, staying inside the body's rows 110-118.
    for (int i = 0; i < barrels; i++) {
        fill_rect(c, 88, 110 + i * 3, 104, 112 + i * 3, flat(shade(RAMP_GREY, 3)));
    }
    fill_rect(c, 70, 117, 76, 124, flat(shade(RAMP_GREY, 3)));
}

// Draws item shape k and returns true. For any k without a case (0-4, 6-15, 30, 31, 36 and up, and
// negatives) it draws nothing and returns false.
bool draw_item(Canvas &c, int k)
{
    switch (k) {
    case 5: /* a bowl of stew */
        // The plate goes down first so the stew's smaller ellipse sits on top of it.
        fill_ellipse(c, 64, 120, 14, 6, flat(shade(RAMP_GREY, 12)));
        fill_ellipse(c, 64, 117, 11, 3, flat(shade(RAMP_BROWN, 7)));
        break;
    case 16: draw_key(c, RAMP_GOLD, 12); break;
    case 17: draw_key(c, RAMP_GREY, 13); break;
    case 18: /* backpack */
        floor_shadow(c, 18);
        // Columns left of x 56 get level 9 and the rest level 6, which lights the pack's left
        // side; the flap drawn next covers its top ten rows.
        fill_rect(c, 48, 92, 80, 124, [](int x, int) { return shade(RAMP_OLIVE, x < 56 ? 9 : 6); });
        fill_rect(c, 48, 92, 80, 102, flat(shade(RAMP_OLIVE, 10)));
        fill_rect(c, 60, 100, 68, 106, flat(shade(RAMP_GOLD, 10)));
        break;
    case 19: /* ammo box */
        floor_shadow(c, 18);
        fill_rect(c, 46, 106, 82, 124, flat(shade(RAMP_OLIVE, 6)));
        fill_rect(c, 46, 104, 82, 108, flat(shade(RAMP_OLIVE, 9)));
        fill_rect(c, 56, 112, 72, 118, flat(shade(RAMP_GOLD, 11)));
        break;
    case 20: /* a roast on a plate */
        fill_ellipse(c, 64, 120, 20, 6, flat(shade(RAMP_GREY, 13)));
        // The roast is lighter left of x 60; the thick line after it is the bone, sticking out to
        // the upper right.
        fill_ellipse(c, 64, 113, 12, 7, [](int x, int) { return shade(RAMP_BROWN, x < 60 ? 10 : 8); });
        draw_line(c, {72, 110}, {80, 104}, 3, flat(shade(RAMP_STONE, 14)));
        break;
    case 21: /* medical kit */
        floor_shadow(c, 18);
        fill_rect(c, 46, 100, 82, 124, flat(shade(RAMP_GREY, 14)));
        // The red cross is two overlapping bars, one tall and one wide, both centred on (64,112).
        fill_rect(c, 60, 104, 68, 120, flat(shade(RAMP_RED, 9)));
        fill_rect(c, 56, 108, 72, 116, flat(shade(RAMP_RED, 9)));
        break;
    case 22: /* ammo clip */
        floor_shadow(c, 10);
        fill_rect(c, 58, 108, 70, 124, flat(shade(RAMP_GREY, 5)));
        fill_rect(c, 60, 104, 68, 108, flat(shade(RAMP_GOLD, 11)));
        break;
    case 23: draw_gun(c, 1, RAMP_GREY); break;
    case 24: draw_gun(c, 3, RAMP_STEEL); break;
    case 25: /* cross */
        floor_shadow(c, 10);
        fill_rect(c, 61, 96, 67, 124, flat(shade(RAMP_GOLD, 12)));
        fill_rect(c, 54, 104, 74, 110, flat(shade(RAMP_GOLD, 12)));
        fill_ellipse(c, 64, 107, 2, 2, flat(shade(RAMP_RED, 10)));
        break;
    case 26: /* chalice */
        floor_shadow(c, 10);
        fill_ellipse(c, 64, 100, 11, 9, flat(shade(RAMP_GOLD, 12)));
        fill_rect(c, 62, 104, 66, 120, flat(shade(RAMP_GOLD, 10)));
        fill_ellipse(c, 64, 122, 9, 3, flat(shade(RAMP_GOLD, 11)));
        fill_ellipse(c, 64, 96, 9, 2, flat(shade(RAMP_GOLD, 7)));
        break;
    case 27: /* chest of jewels */
        floor_shadow(c, 22);
        fill_rect(c, 44, 102, 84, 124, flat(shade(RAMP_BROWN, 7)));
        fill_ellipse(c, 64, 102, 20, 6, flat(shade(RAMP_GOLD, 12)));
        // Five gems step 6 pixels right from x 52. Odd ones sit 2 rows higher and are red, even
        // ones are blue, so i = 1 lands at (58,98) in red.
        for (int i = 0; i < 5; i++) fill_ellipse(c, 52 + i * 6, 100 - (i % 2) * 2, 2.5, 2.5, flat(shade(i % 2 ? RAMP_RED : RAMP_BLUE, 11)));
        break;
    case 28: /* crown */
        floor_shadow(c, 14);
        // The outline runs along the base at row 124, then zigzags through three points at rows
        // 100, 96 and 100, dipping to row 110 between them.
        fill_polygon(c, {{48, 124}, {80, 124}, {82, 100}, {74, 110}, {64, 96}, {54, 110}, {46, 100}}, flat(shade(RAMP_GOLD, 12)));
        fill_ellipse(c, 64, 116, 3, 3, flat(shade(RAMP_RED, 10)));
        break;
    case 29: /* the life orb */
        // Pixels with x + y below 160 get level 14 and the rest get 11. The orb's centre sums to
        // 168, so the brighter part lies towards smaller x and y and ends a little short of the
        // centre.
        fill_ellipse(c, 64, 104, 16, 16, [](int x, int y) { return shade(RAMP_TEAL, (x + y) < 160 ? 14 : 11); });
        fill_ellipse(c, 64, 104, 8, 8, flat(shade(RAMP_GREY, 15)));
        break;
    case 32: /* flamethrower */
        // Reuses the one-barrel gun in red, then adds a tank at (54,104) whose lower edge overlaps
        // the top of the body.
        draw_gun(c, 1, RAMP_RED);
        fill_ellipse(c, 54, 104, 8, 8, flat(shade(RAMP_RED, 8)));
        break;
    case 33: /* fuel can */
        floor_shadow(c, 12);
        fill_rect(c, 52, 96, 76, 124, flat(shade(RAMP_RED, 8)));
        fill_rect(c, 68, 90, 74, 96, flat(shade(RAMP_GREY, 6)));
        fill_rect(c, 56, 104, 72, 112, flat(shade(RAMP_GOLD, 12)));
        break;
    case 34: /* rocket launcher */
        floor_shadow(c, 30);
        fill_rect(c, 30, 104, 100, 114, flat(shade(RAMP_OLIVE, 7)));
        fill_ellipse(c, 100, 109, 4, 6, flat(shade(RAMP_GREY, 2)));
        fill_rect(c, 56, 114, 62, 122, flat(shade(RAMP_GREY, 4)));
        break;
    case 35: /* rockets */
        floor_shadow(c, 18);
        // Three rockets stand 10 pixels apart at x 50, 60 and 70, each 7 wide, with a red nose
        // triangle whose tip sits mid-width at row 88.
        for (int i = 0; i < 3; i++) {
            fill_rect(c, 50 + i * 10, 96, 57 + i * 10, 124, flat(shade(RAMP_OLIVE, 8)));
            fill_polygon(c, {{50.0 + i * 10, 96}, {53.5 + i * 10, 88}, {57.0 + i * 10, 96}}, flat(shade(RAMP_RED, 8)));
        }
        break;
    default: return false;
    }
    return true;
}
