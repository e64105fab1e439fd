/* The animals among the sprites: the hound, seen from the front, and the
 * wandering hazards (a wraith, a fire wisp, a slime and a giant bat). */
#include "dataset/art/sprites_drawing.h"

// Draws one hound frame through a Pen scaled 1.6, so figure units become 1.6 texels measured from
// the feet at canvas (64, 127.5). For example, the chest centre (0, 32) lands at canvas y 127.5 -
// 51.2 = 76.3, and with FIRE1's jump of 14 at 127.5 - 73.6 = 53.9.
static void draw_hound(Canvas &c, Pose pose)
{
    Pen pen{c};
    pen.scale = 1.6;
    const Ramp fur = RAMP_UMBER;
    // STAND, WALK2 and any pose without a case keep all three at rest: legs straight, body on the
    // ground, mouth shut.
    double leg = 0, jump = 0;
    bool jaws = false;
    switch (pose) {
    case POSE_WALK1: leg = 5; break;
    case POSE_WALK3: leg = -5; break;
    case POSE_RAISE: jump = 3; break;
    case POSE_FIRE1: jump = 14; jaws = true; break;
    case POSE_FIRE2: jump = 4; jaws = true; break;
    // The fall poses tip the pen about the feet and move it left; DEAD's quarter turn lays the
    // body on its side, and shift_y also moves it in canvas rows.
    case POSE_FALL1: pen.tilt = 0.4; pen.shift_x = -16; break;
    case POSE_FALL2: pen.tilt = 1.0; pen.shift_x = -40; pen.shift_y = -6; break;
    case POSE_DEAD: pen.tilt = M_PI / 2; pen.shift_x = -50; pen.shift_y = -34; break;
    default: break;
    }
    // The puddle is painted straight onto the canvas, not through the pen, so it stays flat under
    // the tipped body and is drawn before it.
    if (pose == POSE_DEAD) {
        fill_ellipse(c, 64, 123, 44, 5, flat(shade(RAMP_RED, 4)));
    }
    /* Seen from the front: chest, front legs, head with ears and muzzle. */
    const double y0 = jump;
    // leg * 0.4 swings the feet apart or together: WALK1 puts them at -12 and 12, WALK3 at -8 and
    // 8. The width 6 becomes 9.6 texels.
    pen.limb(-9, 20 + y0, -10 - leg * 0.4, 3 + y0, 6, flat(shade(fur, 6)));
    pen.limb(9, 20 + y0, 10 + leg * 0.4, 3 + y0, 6, flat(shade(fur, 5)));
    // Later parts paint over earlier ones, so the order is legs, chest, bib, ears, head, then
    // muzzle and eyes on top.
    pen.oval(0, 32 + y0, 20, 16, lit(fur, 7, 64));
    pen.oval(0, 26 + y0, 9, 10, flat(shade(RAMP_STONE, 11)));
    pen.oval(-14, 48 + y0, 5, 9, flat(shade(fur, 4)));
    pen.oval(14, 48 + y0, 5, 9, flat(shade(fur, 4)));
    pen.oval(0, 46 + y0, 12, 11, lit(fur, 8, 64));
    // An open mouth lengthens the muzzle from 5 to 8 so the red mouth and fangs below have room.
    pen.oval(0, 38 + y0, 7, jaws ? 8 : 5, flat(shade(RAMP_STONE, 10)));
    pen.oval(0, 43 + y0, 3, 2, flat(shade(RAMP_GREY, 1)));
    if (jaws) {
        pen.oval(0, 35 + y0, 5, 4, flat(shade(RAMP_RED, 4)));
        pen.poly({{-4, 38 + y0}, {-3, 35 + y0}, {-2, 38 + y0}}, flat(shade(RAMP_GREY, 14)));
        pen.poly({{2, 38 + y0}, {3, 35 + y0}, {4, 38 + y0}}, flat(shade(RAMP_GREY, 14)));
    }
    // The test relies on the enum order: FALL1, FALL2, FALL3 and DEAD all come after FALL1, and
    // those frames get dull grey eyes instead of glowing ones.
    pen.oval(-5, 50 + y0, 2, 2, flat(shade(pose >= POSE_FALL1 ? RAMP_GREY : RAMP_FIRE, pose >= POSE_FALL1 ? 2 : 12)));
    pen.oval(5, 50 + y0, 2, 2, flat(shade(pose >= POSE_FALL1 ? RAMP_GREY : RAMP_FIRE, pose >= POSE_FALL1 ? 2 : 12)));
    // The outline runs once, after everything, so it traces the whole frame including the puddle.
    outline(c, INK);
}

// Each hazard is a single frame drawn in canvas coordinates without a Pen. Values 0 to 2 pick the
// wraith, wisp and slime, and any other value gives the bat.
static void draw_hazard(Canvas &c, int which)
{
    switch (which) {
    case 0: { /* a pale wraith */
        // The robe darkens one level every 40 rows and one more right of x 74: at (80, 100) the
        // level is 13 - 2 - 1 = 10.
        fill_polygon(c, {{40, 40}, {88, 40}, {96, 110}, {86, 100}, {76, 112}, {64, 100}, {52, 112}, {42, 100}, {32, 110}},
                     [](int x, int y) { return shade(RAMP_TEAL, 13 - y / 40 - (x > 74)); });
        fill_ellipse(c, 64, 40, 24, 24, [](int x, int) { return shade(RAMP_TEAL, x < 60 ? 14 : 13); });
        fill_ellipse(c, 55, 40, 5, 7, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 73, 40, 5, 7, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 64, 56, 6, 4, flat(shade(RAMP_GREY, 1)));
        break;
    }
    case 1: /* a fire wisp */
        // Below row 80 the level stays at 6; above it, it rises one level every 8 rows, so row 48
        // gets 10.
        fill_ellipse(c, 64, 80, 26, 32, [](int, int y) { return shade(RAMP_FIRE, 6 + (y > 80 ? 0 : (80 - y) / 8)); });
        fill_polygon(c, {{44, 70}, {52, 30}, {60, 60}, {66, 20}, {74, 58}, {82, 34}, {86, 72}}, flat(shade(RAMP_FIRE, 10)));
        fill_ellipse(c, 64, 84, 14, 16, flat(shade(RAMP_FIRE, 14)));
        fill_ellipse(c, 58, 82, 3, 4, flat(shade(RAMP_FIRE, 2)));
        fill_ellipse(c, 70, 82, 3, 4, flat(shade(RAMP_FIRE, 2)));
        break;
    case 2: /* a slime */
        // At (40, 112) the level is 9 - 2 + 1 = 8. Integer division steps the shading in bands of
        // ten rows.
        fill_ellipse(c, 64, 112, 40, 22, [](int x, int y) { return shade(RAMP_GREEN, 9 - (y - 90) / 10 + (x < 50)); });
        // Every ninth column gets a lighter streak.
        fill_rect(c, 24, 112, 104, 128, [](int x, int) { return shade(RAMP_GREEN, 6 + (x % 9 == 0)); });
        fill_ellipse(c, 50, 100, 6, 6, flat(shade(RAMP_GREY, 15)));
        fill_ellipse(c, 78, 100, 6, 6, flat(shade(RAMP_GREY, 15)));
        fill_ellipse(c, 51, 101, 3, 3, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 77, 101, 3, 3, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 42, 96, 4, 2, flat(shade(RAMP_GREEN, 14)));
        break;
    default: /* a giant bat */
        // The wings are mirrored about x 64, and the left wing is one level lighter.
        fill_polygon(c, {{64, 50}, {100, 30}, {124, 46}, {112, 52}, {104, 62}, {92, 58}, {80, 70}, {64, 62},
                         {48, 70}, {36, 58}, {24, 62}, {16, 52}, {4, 46}, {28, 30}},
                     [](int x, int) { return shade(RAMP_PURPLE, x < 64 ? 5 : 4); });
        fill_ellipse(c, 64, 56, 10, 14, flat(shade(RAMP_PURPLE, 7)));
        fill_polygon(c, {{56, 44}, {58, 34}, {62, 44}}, flat(shade(RAMP_PURPLE, 7)));
        fill_polygon(c, {{66, 44}, {70, 34}, {72, 44}}, flat(shade(RAMP_PURPLE, 7)));
        fill_ellipse(c, 60, 52, 2, 2, flat(shade(RAMP_FIRE, 12)));
        fill_ellipse(c, 68, 52, 2, 2, flat(shade(RAMP_FIRE, 12)));
        break;
    }
    outline(c, INK);
}

/* Kind 3, the hound (20..29). */
static const Pose HOUND_POSES[] = {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD};

// Numbers 20 to 29 index the ten hound poses, and 171 to 174 give hazards 0 to 3. Any other number
// leaves the canvas untouched and returns false.
bool draw_animal(Canvas &c, int n)
{
    if (n >= 20 && n <= 29) {
        draw_hound(c, HOUND_POSES[n - 20]);
        return true;
    }
    if (n >= 171 && n <= 174) {
        draw_hazard(c, n - 171);
        return true;
    }
    return false;
}
