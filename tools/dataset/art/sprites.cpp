#include "dataset/art/sprites.h"

#include "dataset/art/lettering.h"
#include "dataset/art/palette.h"
#include "writer/byte_writer.h"

#include <algorithm>
#include <cmath>

static const int S = SPRITE_SIZE;
static const uint8_t INK = 2;  /* outline: near-black grey */

/* ---- A pen that draws in figure space --------------------------------- */

/* Figure space: x to the right of the figure's centre line, y up from the
 * ground, in texels. The pen turns that into canvas space, optionally
 * tipped over about the feet (for falling) and moved. */
struct Pen {
    Canvas &c;
    double base_x = 64, base_y = 127.5;
    double tilt = 0;  /* radians, positive falls to the right */
    double squash = 1;  /* knees buckling: heights scaled */
    double scale = 1;
    double shift_x = 0, shift_y = 0;

    Pt at(double x, double y) const
    {
        x *= scale;
        y *= scale * squash;
        const double s = std::sin(tilt), co = std::cos(tilt);
        const double rx = x * co + y * s, ry = -x * s + y * co;
        return {base_x + rx + shift_x, base_y - ry + shift_y};
    }
    void poly(std::initializer_list<Pt> pts, const Paint &p) const
    {
        std::vector<Pt> out;
        for (const Pt &q : pts) {
            out.push_back(at(q.x, q.y));
        }
        fill_polygon(c, out, p);
    }
    void oval(double x, double y, double rx, double ry, const Paint &p) const
    {
        std::vector<Pt> out;
        for (int i = 0; i < 32; i++) {
            const double a = i * 2 * M_PI / 32;
            out.push_back(at(x + rx * std::cos(a), y + ry * std::sin(a)));
        }
        fill_polygon(c, out, p);
    }
    void limb(double x0, double y0, double x1, double y1, double w, const Paint &p) const
    {
        draw_line(c, at(x0, y0), at(x1, y1), w * scale, p);
    }
};

/* Light from the upper left: the left part of a part is one level lighter. */
static Paint lit(Ramp r, int level, double centre_x)
{
    return [=](int x, int) { return shade(r, x < centre_x - 2 ? level + 1 : x > centre_x + 3 ? level - 1 : level); };
}

/* ---- Humanoids --------------------------------------------------------- */

enum Headgear { HEAD_CAP, HEAD_PEAKED, HEAD_HELMET, HEAD_HOOD, HEAD_BARE, HEAD_VISOR, HEAD_HORNED };
enum Weapon { ARM_PISTOL, ARM_RIFLE, ARM_GATLING, ARM_STAFF, ARM_LAUNCHER, ARM_TWIN };

struct Figure {
    Ramp coat;
    int coat_level;
    Ramp trousers;
    Ramp skin;
    Headgear head;
    Ramp hat;
    double bulk;   /* 1 for soldiers, more for bosses */
    double height; /* head top above the ground */
    Weapon weapon;
    Ramp trim;     /* belt and details */
};

enum Pose { POSE_STAND, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4, POSE_RAISE, POSE_AIM, POSE_FIRE1, POSE_FIRE2,
            POSE_PAIN, POSE_FALL1, POSE_FALL2, POSE_FALL3, POSE_DEAD };

static void draw_weapon(const Pen &pen, const Figure &f, double hx, double hy, bool flash)
{
    const Paint metal = flat(shade(RAMP_GREY, 4));
    const Paint dark = flat(shade(RAMP_GREY, 2));
    switch (f.weapon) {
    case ARM_PISTOL:
        pen.poly({{hx - 3, hy - 3}, {hx + 3, hy - 3}, {hx + 3, hy + 4}, {hx - 3, hy + 4}}, metal);
        pen.oval(hx, hy + 1, 1.5, 1.5, dark);
        break;
    case ARM_RIFLE:
        pen.poly({{hx - 4, hy - 8}, {hx + 4, hy - 8}, {hx + 4, hy + 6}, {hx - 4, hy + 6}}, metal);
        pen.poly({{hx - 2, hy - 14}, {hx + 2, hy - 14}, {hx + 2, hy - 8}, {hx - 2, hy - 8}}, flat(shade(RAMP_BROWN, 5)));
        pen.oval(hx, hy + 2, 2, 2, dark);
        break;
    case ARM_GATLING:
    case ARM_TWIN:
        for (int gun = 0; gun < (f.weapon == ARM_TWIN ? 2 : 1); gun++) {
            const double side = f.weapon == ARM_TWIN ? gun * 2 - 1 : 0;
            const double x = hx + side * 16 * f.bulk;
            pen.poly({{x - 6, hy - 8}, {x + 6, hy - 8}, {x + 6, hy + 8}, {x - 6, hy + 8}}, flat(shade(RAMP_STEEL, 5)));
            for (int b = -1; b <= 1; b++) {
                pen.oval(x + b * 3.2, hy + 2, 1.6, 1.6, dark);
            }
            if (flash) {
                pen.oval(x, hy + 2, 9, 9, flat(shade(RAMP_FIRE, 12)));
                pen.oval(x, hy + 2, 4, 4, flat(shade(RAMP_FIRE, 14)));
            }
        }
        return;
    case ARM_STAFF:
        pen.limb(hx + 2, hy - 30, hx + 2, hy + 34, 3, flat(shade(RAMP_BROWN, 6)));
        pen.oval(hx + 2, hy + 36, 5, 5, flat(shade(RAMP_PURPLE, flash ? 14 : 10)));
        if (flash) {
            pen.oval(hx + 2, hy + 36, 9, 9, flat(shade(RAMP_PINK, 12)));
        }
        return;
    case ARM_LAUNCHER:
        pen.poly({{hx - 7, hy - 6}, {hx + 7, hy - 6}, {hx + 7, hy + 10}, {hx - 7, hy + 10}}, flat(shade(RAMP_OLIVE, 5)));
        pen.oval(hx, hy + 3, 4.5, 4.5, dark);
        break;
    }
    if (flash) {
        pen.oval(hx, hy + 2, 7, 7, flat(shade(RAMP_FIRE, 12)));
        pen.oval(hx, hy + 2, 3, 3, flat(shade(RAMP_FIRE, 14)));
    }
}

static void draw_head(const Pen &pen, const Figure &f, double y, bool hurt)
{
    const double hw = 9.5 * std::min(f.bulk, 1.2);
    const double cx = 0;
    pen.oval(cx, y, hw, hw * 1.15, lit(f.skin, 9, pen.at(cx, y).x));
    /* Eyes and mouth. */
    pen.oval(cx - 3.2, y + 1.5, 1.3, hurt ? 0.6 : 1.3, flat(shade(RAMP_GREY, 1)));
    pen.oval(cx + 3.2, y + 1.5, 1.3, hurt ? 0.6 : 1.3, flat(shade(RAMP_GREY, 1)));
    pen.poly({{cx - 3, y - 4}, {cx + 3, y - 4}, {cx + 3, hurt ? y - 7 : y - 5}, {cx - 3, hurt ? y - 7 : y - 5}},
             flat(shade(hurt ? RAMP_RED : f.skin, hurt ? 4 : 5)));
    const Paint hat = lit(f.hat, 7, pen.at(cx, y).x);
    const double top = y + hw * 1.15;
    switch (f.head) {
    case HEAD_CAP:
        pen.poly({{cx - hw - 1, top - 5}, {cx + hw + 1, top - 5}, {cx + hw, top + 2}, {cx - hw, top + 2}}, hat);
        pen.poly({{cx - hw - 2, top - 6}, {cx + hw + 2, top - 6}, {cx + hw + 2, top - 4}, {cx - hw - 2, top - 4}},
                 flat(shade(f.hat, 4)));
        break;
    case HEAD_PEAKED:
        pen.poly({{cx - hw - 4, top - 2}, {cx + hw + 4, top - 2}, {cx + hw + 2, top + 4}, {cx - hw - 2, top + 4}}, hat);
        pen.poly({{cx - hw, top - 6}, {cx + hw, top - 6}, {cx + hw, top - 2}, {cx - hw, top - 2}}, flat(shade(RAMP_GREY, 2)));
        pen.oval(cx, top + 1, 2, 1.5, flat(shade(RAMP_GOLD, 12)));
        break;
    case HEAD_HELMET:
        pen.oval(cx, top - 3, hw + 3, 7, hat);
        pen.poly({{cx - hw - 4, top - 5}, {cx + hw + 4, top - 5}, {cx + hw + 4, top - 3}, {cx - hw - 4, top - 3}},
                 flat(shade(f.hat, 4)));
        break;
    case HEAD_HOOD:
        pen.poly({{cx - hw - 3, y - 10}, {cx - hw - 2, top}, {cx, top + 9}, {cx + hw + 2, top}, {cx + hw + 3, y - 10},
                  {cx + hw - 1, y - 10}, {cx + hw - 1, top - 5}, {cx - hw + 1, top - 5}, {cx - hw + 1, y - 10}},
                 hat);
        break;
    case HEAD_BARE:
        pen.oval(cx, top - 2, hw, 3, flat(shade(RAMP_UMBER, 3)));
        break;
    case HEAD_VISOR:
        pen.oval(cx, y + 1, hw + 2, hw * 1.3 + 1, lit(f.hat, 8, pen.at(cx, y).x));
        pen.poly({{cx - hw, y + 3}, {cx + hw, y + 3}, {cx + hw, y}, {cx - hw, y}}, flat(shade(RAMP_FIRE, 11)));
        break;
    case HEAD_HORNED:
        pen.oval(cx, y + 1, hw + 2, hw * 1.3 + 1, lit(f.hat, 8, pen.at(cx, y).x));
        pen.poly({{cx - hw, y + 3}, {cx + hw, y + 3}, {cx + hw, y}, {cx - hw, y}}, flat(shade(RAMP_GREY, 1)));
        pen.poly({{cx - hw - 1, top - 2}, {cx - hw - 8, top + 10}, {cx - hw + 3, top}}, flat(shade(RAMP_STONE, 13)));
        pen.poly({{cx + hw + 1, top - 2}, {cx + hw + 8, top + 10}, {cx + hw - 3, top}}, flat(shade(RAMP_STONE, 13)));
        break;
    }
}

/* One frame of a standing humanoid, seen from the front. */
static void draw_humanoid(Canvas &c, const Figure &f, Pose pose)
{
    Pen pen{c};
    const double b = f.bulk;
    const double h = f.height;
    const double hip = h * 0.47, shoulder = h * 0.78, neck = h * 0.83;
    const double head_y = h - 10;
    const double torso_w = 15 * b, hip_w = 12 * b;

    /* Walking: a raised foot and the opposite arm swung forward (its hand
     * shows higher, foreshortened). */
    double lift_l = 0, lift_r = 0, swing_l = 0, swing_r = 0, bob = 0;
    switch (pose) {
    case POSE_WALK1: lift_l = 9; swing_r = 10; break;
    case POSE_WALK2: bob = -2; break;
    case POSE_WALK3: lift_r = 9; swing_l = 10; break;
    case POSE_WALK4: bob = -2; break;
    case POSE_PAIN: pen.tilt = -0.14; pen.squash = 0.95; break;
    case POSE_FALL1: pen.tilt = 0.12; pen.squash = 0.82; break;
    case POSE_FALL2: pen.tilt = 0.35; pen.squash = 0.58; pen.shift_x = -12; break;
    case POSE_FALL3: pen.tilt = 0.6; pen.squash = 0.45; pen.shift_x = -16; break;
    case POSE_DEAD: pen.tilt = M_PI / 2; pen.shift_x = -h * 0.5; pen.shift_y = -torso_w - 1; break;
    default: break;
    }
    pen.shift_y += -bob;
    if (pose == POSE_DEAD || pose == POSE_FALL3) {
        /* Blood first, under the body. */
        fill_ellipse(c, 64, 123, h * 0.5, 5, flat(shade(RAMP_RED, 4)));
    }
    const Paint boots = flat(shade(RAMP_GREY, 2));
    const double leg_w = 10 * b;
    const double foot_l = -hip_w * 0.55, foot_r = hip_w * 0.55;
    pen.limb(foot_l, hip, foot_l - 1, 7 + lift_l, leg_w, lit(f.trousers, 6, pen.at(foot_l, hip).x));
    pen.limb(foot_r, hip, foot_r + 1, 7 + lift_r, leg_w, lit(f.trousers, 5, pen.at(foot_r, hip).x));
    pen.oval(foot_l - 1, 4 + lift_l, 6.5 * b, 4, boots);
    pen.oval(foot_r + 1, 4 + lift_r, 6.5 * b, 4, boots);
    /* Torso, belt and buckle. */
    const double cx = pen.at(0, shoulder).x;
    pen.poly({{-torso_w, shoulder + 2}, {torso_w, shoulder + 2}, {hip_w + 2, hip - 3}, {-hip_w - 2, hip - 3}},
             lit(f.coat, f.coat_level, cx));
    pen.poly({{-hip_w - 2, hip + 3}, {hip_w + 2, hip + 3}, {hip_w + 2, hip - 3}, {-hip_w - 2, hip - 3}},
             flat(shade(f.trim, 4)));
    pen.oval(0, hip, 3, 2.5, flat(shade(RAMP_GOLD, 11)));
    pen.limb(0, shoulder, 0, hip + 2, 1.2, flat(shade(f.coat, f.coat_level - 3)));
    /* Neck. */
    pen.poly({{-5, neck}, {5, neck}, {4, shoulder}, {-4, shoulder}}, flat(shade(f.skin, 7)));
    /* Arms: at the sides when standing or walking, forward to the chest
     * with the weapon when aiming or firing. */
    const bool armed = pose == POSE_RAISE || pose == POSE_AIM || pose == POSE_FIRE1 || pose == POSE_FIRE2;
    const Paint sleeve_l = flat(shade(f.coat, f.coat_level + 1)), sleeve_r = flat(shade(f.coat, f.coat_level - 1));
    const double aw = 8 * b;
    const double sx = torso_w + 1;
    if (armed) {
        const double hand_y = pose == POSE_RAISE ? hip + 4 : shoulder - 12;
        pen.limb(-sx, shoulder - 1, -sx + 4, hand_y + 6, aw, sleeve_l);
        pen.limb(sx, shoulder - 1, sx - 4, hand_y + 6, aw, sleeve_r);
        pen.limb(-sx + 4, hand_y + 6, -4, hand_y, aw * 0.9, sleeve_l);
        pen.limb(sx - 4, hand_y + 6, 4, hand_y, aw * 0.9, sleeve_r);
        pen.oval(-4, hand_y - 1, 4, 4, flat(shade(f.skin, 8)));
        pen.oval(4, hand_y - 1, 4, 4, flat(shade(f.skin, 8)));
        draw_weapon(pen, f, 0, hand_y - 3, pose == POSE_FIRE1 || pose == POSE_FIRE2);
    } else {
        const double drop = pose == POSE_PAIN ? 8 : 0;
        pen.limb(-sx, shoulder - 1, -sx - 3 + swing_l * 0.3, hip - 2 + swing_l + drop, aw, sleeve_l);
        pen.limb(sx, shoulder - 1, sx + 3 - swing_r * 0.3, hip - 2 + swing_r - drop, aw, sleeve_r);
        pen.oval(-sx - 3 + swing_l * 0.3, hip - 5 + swing_l + drop, 4, 4, flat(shade(f.skin, 8)));
        pen.oval(sx + 3 - swing_r * 0.3, hip - 5 + swing_r - drop, 4, 4, flat(shade(f.skin, 8)));
        if (f.weapon == ARM_STAFF || f.weapon == ARM_GATLING || f.weapon == ARM_TWIN || f.weapon == ARM_LAUNCHER) {
            draw_weapon(pen, f, sx + 3 - swing_r * 0.3, hip - 6 + swing_r - drop, false);
        } else {
            /* The holstered pistol on the right hip. */
            pen.poly({{hip_w - 1, hip - 12}, {hip_w + 5, hip - 12}, {hip_w + 5, hip - 3}, {hip_w - 1, hip - 3}},
                     flat(shade(RAMP_UMBER, 3)));
        }
    }
    draw_head(pen, f, head_y, pose == POSE_PAIN || pose >= POSE_FALL1);
    if (pose == POSE_PAIN || pose == POSE_FALL1 || pose == POSE_FALL2) {
        pen.oval(-4, shoulder - 12, 5, 5, flat(shade(RAMP_RED, 6)));
        pen.oval(-7, shoulder - 18, 2.5, 2.5, flat(shade(RAMP_RED, 8)));
        pen.oval(3, shoulder - 20, 2, 2, flat(shade(RAMP_RED, 5)));
    }
    outline(c, INK);
}

/* ---- The hound --------------------------------------------------------- */

static void draw_hound(Canvas &c, Pose pose)
{
    Pen pen{c};
    pen.scale = 1.6;
    const Ramp fur = RAMP_UMBER;
    double leg = 0, jump = 0;
    bool jaws = false;
    switch (pose) {
    case POSE_WALK1: leg = 5; break;
    case POSE_WALK3: leg = -5; break;
    case POSE_RAISE: jump = 3; break;
    case POSE_FIRE1: jump = 14; jaws = true; break;
    case POSE_FIRE2: jump = 4; jaws = true; break;
    case POSE_FALL1: pen.tilt = 0.4; pen.shift_x = -16; break;
    case POSE_FALL2: pen.tilt = 1.0; pen.shift_x = -40; pen.shift_y = -6; break;
    case POSE_DEAD: pen.tilt = M_PI / 2; pen.shift_x = -50; pen.shift_y = -34; break;
    default: break;
    }
    if (pose == POSE_DEAD) {
        fill_ellipse(c, 64, 123, 44, 5, flat(shade(RAMP_RED, 4)));
    }
    /* Seen from the front: chest, front legs, head with ears and muzzle. */
    const double y0 = jump;
    pen.limb(-9, 20 + y0, -10 - leg * 0.4, 3 + y0, 6, flat(shade(fur, 6)));
    pen.limb(9, 20 + y0, 10 + leg * 0.4, 3 + y0, 6, flat(shade(fur, 5)));
    pen.oval(0, 32 + y0, 20, 16, lit(fur, 7, 64));
    pen.oval(0, 26 + y0, 9, 10, flat(shade(RAMP_STONE, 11)));
    pen.oval(-14, 48 + y0, 5, 9, flat(shade(fur, 4)));
    pen.oval(14, 48 + y0, 5, 9, flat(shade(fur, 4)));
    pen.oval(0, 46 + y0, 12, 11, lit(fur, 8, 64));
    pen.oval(0, 38 + y0, 7, jaws ? 8 : 5, flat(shade(RAMP_STONE, 10)));
    pen.oval(0, 43 + y0, 3, 2, flat(shade(RAMP_GREY, 1)));
    if (jaws) {
        pen.oval(0, 35 + y0, 5, 4, flat(shade(RAMP_RED, 4)));
        pen.poly({{-4, 38 + y0}, {-3, 35 + y0}, {-2, 38 + y0}}, flat(shade(RAMP_GREY, 14)));
        pen.poly({{2, 38 + y0}, {3, 35 + y0}, {4, 38 + y0}}, flat(shade(RAMP_GREY, 14)));
    }
    pen.oval(-5, 50 + y0, 2, 2, flat(shade(pose >= POSE_FALL1 ? RAMP_GREY : RAMP_FIRE, pose >= POSE_FALL1 ? 2 : 12)));
    pen.oval(5, 50 + y0, 2, 2, flat(shade(pose >= POSE_FALL1 ? RAMP_GREY : RAMP_FIRE, pose >= POSE_FALL1 ? 2 : 12)));
    outline(c, INK);
}

/* ---- Wandering hazards ------------------------------------------------- */

static void draw_hazard(Canvas &c, int which)
{
    switch (which) {
    case 0: { /* a pale wraith */
        fill_polygon(c, {{40, 40}, {88, 40}, {96, 110}, {86, 100}, {76, 112}, {64, 100}, {52, 112}, {42, 100}, {32, 110}},
                     [](int x, int y) { return shade(RAMP_TEAL, 13 - y / 40 - (x > 74)); });
        fill_ellipse(c, 64, 40, 24, 24, [](int x, int) { return shade(RAMP_TEAL, x < 60 ? 14 : 13); });
        fill_ellipse(c, 55, 40, 5, 7, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 73, 40, 5, 7, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 64, 56, 6, 4, flat(shade(RAMP_GREY, 1)));
        break;
    }
    case 1: /* a fire wisp */
        fill_ellipse(c, 64, 80, 26, 32, [](int, int y) { return shade(RAMP_FIRE, 6 + (y > 80 ? 0 : (80 - y) / 8)); });
        fill_polygon(c, {{44, 70}, {52, 30}, {60, 60}, {66, 20}, {74, 58}, {82, 34}, {86, 72}}, flat(shade(RAMP_FIRE, 10)));
        fill_ellipse(c, 64, 84, 14, 16, flat(shade(RAMP_FIRE, 14)));
        fill_ellipse(c, 58, 82, 3, 4, flat(shade(RAMP_FIRE, 2)));
        fill_ellipse(c, 70, 82, 3, 4, flat(shade(RAMP_FIRE, 2)));
        break;
    case 2: /* a slime */
        fill_ellipse(c, 64, 112, 40, 22, [](int x, int y) { return shade(RAMP_GREEN, 9 - (y - 90) / 10 + (x < 50)); });
        fill_rect(c, 24, 112, 104, 128, [](int x, int) { return shade(RAMP_GREEN, 6 + (x % 9 == 0)); });
        fill_ellipse(c, 50, 100, 6, 6, flat(shade(RAMP_GREY, 15)));
        fill_ellipse(c, 78, 100, 6, 6, flat(shade(RAMP_GREY, 15)));
        fill_ellipse(c, 51, 101, 3, 3, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 77, 101, 3, 3, flat(shade(RAMP_GREY, 1)));
        fill_ellipse(c, 42, 96, 4, 2, flat(shade(RAMP_GREEN, 14)));
        break;
    default: /* a giant bat */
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

/* ---- Actor kinds and their frames ------------------------------------- */

struct KindLook {
    int first_shape;  /* shapes first.. of the kind's block */
    Figure figure;
    /* The pose of each shape of the block, in shape order. */
    std::vector<Pose> poses;
};

/* Pose lists follow the order of each block: attack frames, walking frames
 * (the last doubling as standing), pain, falling, dead. */
static const std::vector<Pose> SOLDIER_POSES = {POSE_RAISE, POSE_AIM, POSE_FIRE1, POSE_WALK1, POSE_WALK2, POSE_WALK3,
                                                POSE_STAND, POSE_PAIN,  POSE_FALL1, POSE_FALL2, POSE_DEAD};
static const std::vector<Pose> BOSS_POSES = {POSE_RAISE,   POSE_FIRE1, POSE_FIRE2, POSE_WALK1, POSE_WALK2,
                                             POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD};

static const KindLook KIND_LOOKS[] = {
    /* 0 guard: olive coat, cap, pistol (30..40) */
    {30, {RAMP_OLIVE, 7, RAMP_OLIVE, RAMP_SKIN, HEAD_CAP, RAMP_OLIVE, 1.0, 104, ARM_PISTOL, RAMP_UMBER}, SOLDIER_POSES},
    /* 1 officer: pale grey coat, peaked cap (94..104) */
    {94, {RAMP_GREY, 12, RAMP_GREY, RAMP_SKIN, HEAD_PEAKED, RAMP_GREY, 0.95, 108, ARM_PISTOL, RAMP_GREY}, SOLDIER_POSES},
    /* 2 trooper: blue, helmet, rifle (114..124) */
    {114, {RAMP_BLUE, 7, RAMP_BLUE, RAMP_SKIN, HEAD_HELMET, RAMP_STEEL, 1.1, 106, ARM_RIFLE, RAMP_UMBER}, SOLDIER_POSES},
    /* 4 zealot: purple robe, hood (83..93) */
    {83, {RAMP_PURPLE, 6, RAMP_PURPLE, RAMP_SKIN, HEAD_HOOD, RAMP_PURPLE, 1.0, 106, ARM_PISTOL, RAMP_GOLD},
     {POSE_AIM, POSE_FIRE1, POSE_FIRE2, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_PAIN, POSE_FALL1, POSE_FALL2, POSE_DEAD}},
    /* 5 warlord: red armour, twin guns (41..50) */
    {41, {RAMP_RED, 6, RAMP_GREY, RAMP_SKIN, HEAD_HELMET, RAMP_RED, 1.45, 116, ARM_TWIN, RAMP_GOLD}, BOSS_POSES},
    /* 7 warden: green, bare head, gatling (125..134) */
    {125, {RAMP_GREEN, 5, RAMP_UMBER, RAMP_SKIN, HEAD_BARE, RAMP_GREEN, 1.5, 114, ARM_GATLING, RAMP_UMBER}, BOSS_POSES},
    /* 8 commandant: black and gold, peaked cap (61..71: 64 is a spare frame) */
    {61, {RAMP_GREY, 3, RAMP_GREY, RAMP_SKIN, HEAD_PEAKED, RAMP_GREY, 1.3, 116, ARM_GATLING, RAMP_GOLD},
     {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_AIM, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD}},
    /* 9 cyborg: steel, visor, launcher (9..19) */
    {9, {RAMP_STEEL, 7, RAMP_STEEL, RAMP_SKIN, HEAD_VISOR, RAMP_STEEL, 1.4, 116, ARM_LAUNCHER, RAMP_GREY},
     {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_FIRE1, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD}},
    /* 11 the lord without armour: crimson, horned helm (51..60) */
    {51, {RAMP_PINK, 5, RAMP_GREY, RAMP_SKIN, HEAD_HORNED, RAMP_RED, 1.4, 118, ARM_GATLING, RAMP_GOLD}, BOSS_POSES},
};

/* Kind 6, the sorcerer (105..113): robe and staff; one cast frame. */
static const Figure SORCERER = {RAMP_TEAL, 5, RAMP_TEAL, RAMP_SKIN, HEAD_HOOD, RAMP_TEAL, 1.35, 118, ARM_STAFF, RAMP_GOLD};
static const Pose SORCERER_POSES[] = {POSE_RAISE, POSE_FIRE1, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD};

/* Kind 10, the armoured lord (72..82): plate armour, twin guns; 75..77 the
 * armour cracking, 78 the armour lying discarded. */
static const Figure ARMOURED = {RAMP_STEEL, 9, RAMP_STEEL, RAMP_STEEL, HEAD_HORNED, RAMP_STEEL, 1.6, 120, ARM_TWIN, RAMP_GOLD};

/* Kind 3, the hound (20..29). */
static const Pose HOUND_POSES[] = {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD};

static bool actor_shape(int n, Canvas &c)
{
    for (const KindLook &look : KIND_LOOKS) {
        const int i = n - look.first_shape;
        if (i >= 0 && i < (int)look.poses.size()) {
            draw_humanoid(c, look.figure, look.poses[i]);
            return true;
        }
    }
    if (n >= 105 && n <= 113) {
        draw_humanoid(c, SORCERER, SORCERER_POSES[n - 105]);
        return true;
    }
    if (n >= 20 && n <= 29) {
        draw_hound(c, HOUND_POSES[n - 20]);
        return true;
    }
    if (n >= 72 && n <= 82 && n != 78) {
        static const Pose poses[] = {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_PAIN, POSE_PAIN, POSE_PAIN, POSE_STAND,
                                     POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND};
        draw_humanoid(c, ARMOURED, poses[n - 72]);
        if (n >= 75 && n <= 77) {
            /* Cracks spreading over the plate. */
            Rng rng((uint32_t)n);
            for (int i = 0; i < (n - 74) * 5; i++) {
                const double x = rng.range(44, 84), y = rng.range(30, 80);
                draw_line(c, {x, y}, {x + rng.range(-8, 8), y + rng.range(4, 12)}, 1.2, flat(shade(RAMP_GREY, 1)));
            }
            if (n == 77) {
                fill_ellipse(c, 64, 60, 10, 12, flat(shade(RAMP_PINK, 5)));
            }
        }
        return true;
    }
    if (n == 78) {
        /* Discarded armour: a breastplate and helm on the floor. */
        fill_ellipse(c, 56, 116, 22, 10, [](int x, int) { return shade(RAMP_STEEL, x < 50 ? 10 : 8); });
        fill_ellipse(c, 84, 118, 10, 8, flat(shade(RAMP_STEEL, 9)));
        fill_polygon(c, {{76, 114}, {70, 100}, {80, 112}}, flat(shade(RAMP_STONE, 13)));
        outline(c, INK);
        return true;
    }
    if (n >= 171 && n <= 174) {
        draw_hazard(c, n - 171);
        return true;
    }
    return false;
}

/* ---- Statics and pickups ---------------------------------------------- */

static void floor_shadow(Canvas &c, double w) { fill_ellipse(c, 64, 124, w, 3.5, flat(shade(RAMP_GREY, 2))); }

static void draw_key(Canvas &c, Ramp r, int level)
{
    fill_ellipse(c, 64, 100, 9, 9, flat(shade(r, level)));
    fill_ellipse(c, 64, 100, 4, 4, flat(shade(RAMP_GREY, 1)));
    c.opaque[0] = c.opaque[0];
    fill_rect(c, 62, 108, 66, 126, flat(shade(r, level - 1)));
    fill_rect(c, 66, 118, 71, 121, flat(shade(r, level - 1)));
    fill_rect(c, 66, 123, 70, 126, flat(shade(r, level - 1)));
}

static void draw_gun(Canvas &c, int barrels, Ramp body)
{
    floor_shadow(c, 26);
    fill_rect(c, 40, 110, 92, 118, flat(shade(body, 6)));
    fill_rect(c, 44, 116, 56, 124, flat(shade(RAMP_BROWN, 6)));
    for (int i = 0; i < barrels; i++) {
        fill_rect(c, 88, 110 + i * 3, 104, 112 + i * 3, flat(shade(RAMP_GREY, 3)));
    }
    fill_rect(c, 70, 117, 76, 124, flat(shade(RAMP_GREY, 3)));
}

static void draw_static(Canvas &c, int k)
{
    switch (k) {
    case 0: /* puddle */
        fill_ellipse(c, 64, 122, 30, 5, [](int x, int) { return shade(RAMP_TEAL, x < 56 ? 8 : 6); });
        break;
    case 1: /* barrel */
        floor_shadow(c, 18);
        fill_rect(c, 48, 80, 80, 124, [](int x, int) { return shade(RAMP_GREEN, x < 56 ? 8 : x > 72 ? 4 : 6); });
        fill_ellipse(c, 64, 80, 16, 4, flat(shade(RAMP_GREEN, 9)));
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
        fill_rect(c, 63, 0, 65, 14, flat(shade(RAMP_GREY, 5)));
        fill_ellipse(c, 64, 20, 26, 5, flat(shade(RAMP_GOLD, 9)));
        for (int x = 42; x <= 86; x += 11) {
            fill_rect(c, x - 1, 10, x + 2, 18, flat(shade(RAMP_GREY, 14)));
            fill_ellipse(c, x + 0.5, 7, 2, 3, flat(shade(RAMP_FIRE, 13)));
        }
        break;
    case 5: /* a bowl of stew */
        fill_ellipse(c, 64, 120, 14, 6, flat(shade(RAMP_GREY, 12)));
        fill_ellipse(c, 64, 117, 11, 3, flat(shade(RAMP_BROWN, 7)));
        break;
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
        if (k == 8) {
            fill_ellipse(c, 64, 52, 6, 7, flat(shade(RAMP_STONE, 13)));
            fill_rect(c, 60, 60, 68, 84, flat(shade(RAMP_STONE, 12)));
        }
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
        fill_rect(c, 48, 0, 80, 128, [](int x, int) { return shade(RAMP_STONE, x < 56 ? 12 : x > 72 ? 6 : 9); });
        fill_rect(c, 44, 0, 84, 8, flat(shade(RAMP_STONE, 10)));
        fill_rect(c, 44, 118, 84, 128, flat(shade(RAMP_STONE, 10)));
        break;
    case 11: /* bones */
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
    case 16: draw_key(c, RAMP_GOLD, 12); break;
    case 17: draw_key(c, RAMP_GREY, 13); break;
    case 18: /* backpack */
        floor_shadow(c, 18);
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
        fill_ellipse(c, 64, 113, 12, 7, [](int x, int) { return shade(RAMP_BROWN, x < 60 ? 10 : 8); });
        draw_line(c, {72, 110}, {80, 104}, 3, flat(shade(RAMP_STONE, 14)));
        break;
    case 21: /* medical kit */
        floor_shadow(c, 18);
        fill_rect(c, 46, 100, 82, 124, flat(shade(RAMP_GREY, 14)));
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
        for (int i = 0; i < 5; i++) fill_ellipse(c, 52 + i * 6, 100 - (i % 2) * 2, 2.5, 2.5, flat(shade(i % 2 ? RAMP_RED : RAMP_BLUE, 11)));
        break;
    case 28: /* crown */
        floor_shadow(c, 14);
        fill_polygon(c, {{48, 124}, {80, 124}, {82, 100}, {74, 110}, {64, 96}, {54, 110}, {46, 100}}, flat(shade(RAMP_GOLD, 12)));
        fill_ellipse(c, 64, 116, 3, 3, flat(shade(RAMP_RED, 10)));
        break;
    case 29: /* the life orb */
        fill_ellipse(c, 64, 104, 16, 16, [](int x, int y) { return shade(RAMP_TEAL, (x + y) < 160 ? 14 : 11); });
        fill_ellipse(c, 64, 104, 8, 8, flat(shade(RAMP_GREY, 15)));
        break;
    case 30: /* well */
        floor_shadow(c, 30);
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
    case 32: /* flamethrower */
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
        for (int i = 0; i < 3; i++) {
            fill_rect(c, 50 + i * 10, 96, 57 + i * 10, 124, flat(shade(RAMP_OLIVE, 8)));
            fill_polygon(c, {{50.0 + i * 10, 96}, {53.5 + i * 10, 88}, {57.0 + i * 10, 96}}, flat(shade(RAMP_RED, 8)));
        }
        break;
    }
}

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
    draw_static(c, k);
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
    } else if (number == 40) {
        draw_humanoid(c, KIND_LOOKS[0].figure, POSE_DEAD);
    } else if (number >= 135 && number <= 170) {
        c = static_shape(number - 135);
    } else if (!actor_shape(number, c)) {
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
