/* The people among the sprites: soldiers, officers and bosses drawn
 * from one figure seen from the front in each pose of their frames, told
 * apart by coat, headgear, bulk and weapon. */
#include "dataset/art/sprites_drawing.h"

#include <algorithm>
#include <vector>

// Selects which branch of draw_head draws over the face.
enum Headgear { HEAD_CAP, HEAD_PEAKED, HEAD_HELMET, HEAD_HOOD, HEAD_BARE, HEAD_VISOR, HEAD_HORNED };
// Selects the shape drawn by draw_weapon. When a figure is neither aiming nor firing, staff,
// gatling, twin and launcher are still drawn in the right hand, while pistol and rifle figures
// show a holster instead.
enum Weapon { ARM_PISTOL, ARM_RIFLE, ARM_GATLING, ARM_STAFF, ARM_LAUNCHER, ARM_TWIN };

// Everything that sets one kind's look apart; draw_humanoid builds all its poses from these values
// alone. Distances are in figure units, with y rising from the ground.
struct Figure {
    Ramp coat;
    // Base ramp level of the coat. The sleeves use one level above and one below it, and the front
    // seam uses three below.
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

// Draws the weapon held at (hx, hy) in figure units. Pistol, rifle and launcher fall through to
// the shared muzzle flash at the end. Gatling, twin and staff draw their own flash and return
// early, so the shared flash never doubles theirs.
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
        // The brown stock sits below the receiver, from 14 to 8 units under the hand.
        pen.poly({{hx - 2, hy - 14}, {hx + 2, hy - 14}, {hx + 2, hy - 8}, {hx - 2, hy - 8}}, flat(shade(RAMP_BROWN, 5)));
        pen.oval(hx, hy + 2, 2, 2, dark);
        break;
    case ARM_GATLING:
    case ARM_TWIN:
        // The twin weapon draws two guns at side -1 and +1, each placed 16 units times bulk out
        // from the hand; the gatling draws one gun at side 0. With bulk 1.45 the twin guns sit
        // 23.2 units to either side.
        for (int gun = 0; gun < (f.weapon == ARM_TWIN ? 2 : 1); gun++) {
            const double side = f.weapon == ARM_TWIN ? gun * 2 - 1 : 0;
            const double x = hx + side * 16 * f.bulk;
            pen.poly({{x - 6, hy - 8}, {x + 6, hy - 8}, {x + 6, hy + 8}, {x - 6, hy + 8}}, flat(shade(RAMP_STEEL, 5)));
            // Three barrel muzzles, 3.2 units apart.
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
        // The staff runs from 30 units below the hand to 34 above it, with its orb at the top.
        // Firing brightens the orb from level 10 to 14 and adds a pink halo.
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

// Draws the face centred at height y, then the headgear on top. The half-width hw is capped by
// bulk 1.2, so heavy bosses keep a modest head: bulk 1.0 gives 9.5 and bulk 1.5 gives 11.4. When
// hurt, the eyes flatten to 0.6 units tall and the mouth turns red and grows from one unit to
// three.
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
    // The upper edge of the face oval (y rises upward). Caps, helmets and horns are anchored here.
    const double top = y + hw * 1.15;
    switch (f.head) {
    case HEAD_CAP:
        // The cap crown, then a darker band at its lower edge, drawn two units wider than the head
        // on each side.
        pen.poly({{cx - hw - 1, top - 5}, {cx + hw + 1, top - 5}, {cx + hw, top + 2}, {cx - hw, top + 2}}, hat);
        pen.poly({{cx - hw - 2, top - 6}, {cx + hw + 2, top - 6}, {cx + hw + 2, top - 4}, {cx - hw - 2, top - 4}},
                 flat(shade(f.hat, 4)));
        break;
    case HEAD_PEAKED:
        // The peaked top is wider than the head. The dark band below it and the gold badge
        // complete the cap.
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
        // The outline goes down the outer edge to y - 10, then back up the inner edge to top - 5.
        // This leaves the face uncovered between x -hw+1 and hw-1.
        pen.poly({{cx - hw - 3, y - 10}, {cx - hw - 2, top}, {cx, top + 9}, {cx + hw + 2, top}, {cx + hw + 3, y - 10},
                  {cx + hw - 1, y - 10}, {cx + hw - 1, top - 5}, {cx - hw + 1, top - 5}, {cx - hw + 1, y - 10}},
                 hat);
        break;
    case HEAD_BARE:
        pen.oval(cx, top - 2, hw, 3, flat(shade(RAMP_UMBER, 3)));
        break;
    case HEAD_VISOR:
        // A larger oval covers the whole face, including the eyes drawn above it, and a glowing
        // slit is then painted across y to y + 3.
        pen.oval(cx, y + 1, hw + 2, hw * 1.3 + 1, lit(f.hat, 8, pen.at(cx, y).x));
        pen.poly({{cx - hw, y + 3}, {cx + hw, y + 3}, {cx + hw, y}, {cx - hw, y}}, flat(shade(RAMP_FIRE, 11)));
        break;
    case HEAD_HORNED:
        // The same full helmet as the visor but with a dark slit, plus two horns flaring out from
        // beside the crown up to top + 10.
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
    // Parts are always given in figure units, with x about the body's centre line and y up from
    // the ground. A pose changes only the limb offsets below and the pen's tilt, squash and shift,
    // so falling and dead frames reuse the standing geometry.
    Pen pen{c};
    const double b = f.bulk;
    const double h = f.height;
    // Body heights as fractions of the figure's height. For the guard's 104 this gives hip 48.88,
    // shoulder 81.12, neck 86.32 and a head centre of 94.
    const double hip = h * 0.47, shoulder = h * 0.78, neck = h * 0.83;
    const double head_y = h - 10;
    const double torso_w = 15 * b, hip_w = 12 * b;

    /* Walking: a raised foot and the opposite arm swung forward (its hand
     * shows higher, foreshortened). */
    double lift_l = 0, lift_r = 0, swing_l = 0, swing_r = 0, bob = 0;
    switch (pose) {
    case POSE_WALK1: lift_l = 9; swing_r = 10; break;
    // The in-between walking frames only add 2 to the pen's vertical shift, through the line after
    // the switch.
    case POSE_WALK2: bob = -2; break;
    case POSE_WALK3: lift_r = 9; swing_l = 10; break;
    case POSE_WALK4: bob = -2; break;
    case POSE_PAIN: pen.tilt = -0.14; pen.squash = 0.95; break;
    case POSE_FALL1: pen.tilt = 0.12; pen.squash = 0.82; break;
    case POSE_FALL2: pen.tilt = 0.35; pen.squash = 0.58; pen.shift_x = -12; break;
    case POSE_FALL3: pen.tilt = 0.6; pen.squash = 0.45; pen.shift_x = -16; break;
    // Dead lays the figure on its side with a quarter-turn tilt. It then moves the figure by half
    // its height and by one more than the torso half-width; for the guard these are -52 and -16.
    case POSE_DEAD: pen.tilt = M_PI / 2; pen.shift_x = -h * 0.5; pen.shift_y = -torso_w - 1; break;
    default: break;
    }
    pen.shift_y += -bob;
    // The pool is drawn straight onto the canvas, not through the pen, so it stays at row 123
    // however the body is tilted. Its half-width is half the figure's height.
    if (pose == POSE_DEAD || pose == POSE_FALL3) {
        /* Blood first, under the body. */
        fill_ellipse(c, 64, 123, h * 0.5, 5, flat(shade(RAMP_RED, 4)));
    }
    const Paint boots = flat(shade(RAMP_GREY, 2));
    const double leg_w = 10 * b;
    const double foot_l = -hip_w * 0.55, foot_r = hip_w * 0.55;
    // Each leg runs from the hip to an ankle at 7 plus its lift, and the boot follows the same
    // lift, so a walking frame raises one whole foot by 9 units.
    pen.limb(foot_l, hip, foot_l - 1, 7 + lift_l, leg_w, lit(f.trousers, 6, pen.at(foot_l, hip).x));
    pen.limb(foot_r, hip, foot_r + 1, 7 + lift_r, leg_w, lit(f.trousers, 5, pen.at(foot_r, hip).x));
    pen.oval(foot_l - 1, 4 + lift_l, 6.5 * b, 4, boots);
    pen.oval(foot_r + 1, 4 + lift_r, 6.5 * b, 4, boots);
    /* Torso, belt and buckle. */
    const double cx = pen.at(0, shoulder).x;
    // The torso tapers from the torso half-width at the shoulders to the hip half-width plus 2 at
    // the waist; the belt band then covers hip ± 3.
    pen.poly({{-torso_w, shoulder + 2}, {torso_w, shoulder + 2}, {hip_w + 2, hip - 3}, {-hip_w - 2, hip - 3}},
             lit(f.coat, f.coat_level, cx));
    pen.poly({{-hip_w - 2, hip + 3}, {hip_w + 2, hip + 3}, {hip_w + 2, hip - 3}, {-hip_w - 2, hip - 3}},
             flat(shade(f.trim, 4)));
    pen.oval(0, hip, 3, 2.5, flat(shade(RAMP_GOLD, 11)));
    // A dark centre seam from shoulder to belt, three levels below the coat.
    pen.limb(0, shoulder, 0, hip + 2, 1.2, flat(shade(f.coat, f.coat_level - 3)));
    /* Neck. */
    pen.poly({{-5, neck}, {5, neck}, {4, shoulder}, {-4, shoulder}}, flat(shade(f.skin, 7)));
    /* Arms: at the sides when standing or walking, forward to the chest
     * with the weapon when aiming or firing. */
    const bool armed = pose == POSE_RAISE || pose == POSE_AIM || pose == POSE_FIRE1 || pose == POSE_FIRE2;
    // The left sleeve is one level lighter than the coat and the right one level darker, shading
    // the figure from one side.
    const Paint sleeve_l = flat(shade(f.coat, f.coat_level + 1)), sleeve_r = flat(shade(f.coat, f.coat_level - 1));
    const double aw = 8 * b;
    const double sx = torso_w + 1;
    // Aiming and firing bring both hands to the centre at shoulder - 12, while raise holds them
    // low at hip + 4 (69.12 and 52.88 for the guard). Each arm is an upper limb to an elbow at
    // hand_y + 6 plus a forearm running inward. The weapon is drawn last, 3 below the hands, so it
    // lies over them.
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
        // Pain raises the left hand by 8 units and drops the right by 8. A walking swing lifts a
        // hand by the swing and pulls it inward by 0.3 of it, so WALK1 puts the right hand at x =
        // sx, y = hip + 5.
        const double drop = pose == POSE_PAIN ? 8 : 0;
        pen.limb(-sx, shoulder - 1, -sx - 3 + swing_l * 0.3, hip - 2 + swing_l + drop, aw, sleeve_l);
        pen.limb(sx, shoulder - 1, sx + 3 - swing_r * 0.3, hip - 2 + swing_r - drop, aw, sleeve_r);
        pen.oval(-sx - 3 + swing_l * 0.3, hip - 5 + swing_l + drop, 4, 4, flat(shade(f.skin, 8)));
        pen.oval(sx + 3 - swing_r * 0.3, hip - 5 + swing_r - drop, 4, 4, flat(shade(f.skin, 8)));
        // Heavy weapons stay in the right hand while walking, placed at that hand's position;
        // pistol and rifle figures get the holster instead.
        if (f.weapon == ARM_STAFF || f.weapon == ARM_GATLING || f.weapon == ARM_TWIN || f.weapon == ARM_LAUNCHER) {
            draw_weapon(pen, f, sx + 3 - swing_r * 0.3, hip - 6 + swing_r - drop, false);
        } else {
            /* The holstered pistol on the right hip. */
            pen.poly({{hip_w - 1, hip - 12}, {hip_w + 5, hip - 12}, {hip_w + 5, hip - 3}, {hip_w - 1, hip - 3}},
                     flat(shade(RAMP_UMBER, 3)));
        }
    }
    // The hurt face shows in pain and in every pose whose enum value is at or after POSE_FALL1.
    draw_head(pen, f, head_y, pose == POSE_PAIN || pose >= POSE_FALL1);
    // Blood on the chest appears only for pain and the first two fall frames; FALL3 and dead get
    // the floor pool instead.
    if (pose == POSE_PAIN || pose == POSE_FALL1 || pose == POSE_FALL2) {
        pen.oval(-4, shoulder - 12, 5, 5, flat(shade(RAMP_RED, 6)));
        pen.oval(-7, shoulder - 18, 2.5, 2.5, flat(shade(RAMP_RED, 8)));
        pen.oval(3, shoulder - 20, 2, 2, flat(shade(RAMP_RED, 5)));
    }
    // The ink outline runs once, after every part has been drawn.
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
// Bosses have ten poses, with no pain frame and a second firing frame in place of aim; soldiers
// have eleven.
static const std::vector<Pose> BOSS_POSES = {POSE_RAISE,   POSE_FIRE1, POSE_FIRE2, POSE_WALK1, POSE_WALK2,
                                             POSE_WALK3, POSE_STAND, POSE_FALL1, POSE_FALL2, POSE_DEAD};

// Each block runs from first_shape for as many shapes as its pose list holds. No block overlaps
// another or the sorcerer and armoured ranges, so the order of this table does not change which
// entry draws a shape. The cyborg's list repeats FIRE1 as its fourth frame.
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

// Draws actor shape n and returns true, or returns false for shapes that no kind covers; with
// these ranges those are shapes below 9, 20 to 29, and above 134. The table kinds are tried first,
// then the sorcerer, the armoured lord and its discarded armour.
bool draw_person(Canvas &c, int n)
{
    for (const KindLook &look : KIND_LOOKS) {
        // A negative or too large offset means n belongs to another block.
        const int i = n - look.first_shape;
        if (i >= 0 && i < (int)look.poses.size()) {
            draw_humanoid(c, look.figure, look.poses[i]);
            return true;
        }
    }
    if (n >= 105 && n <= 113) {
        // SORCERER_POSES has nine entries, one for each shape from 105 to 113.
        draw_humanoid(c, SORCERER, SORCERER_POSES[n - 105]);
        return true;
    }
    if (n >= 72 && n <= 82 && n != 78) {
        // Indexed by n - 72, so shapes 75, 76 and 77 are pain frames. Entry 6 stands for 78, which
        // is drawn further down instead.
        static const Pose poses[] = {POSE_RAISE, POSE_FIRE1, POSE_FIRE2, POSE_PAIN, POSE_PAIN, POSE_PAIN, POSE_STAND,
                                     POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_STAND};
        draw_humanoid(c, ARMOURED, poses[n - 72]);
        if (n >= 75 && n <= 77) {
            /* Cracks spreading over the plate. */
            Rng rng((uint32_t)n);
            // Seeded with the shape number, each frame gets its own crack pattern. The count grows
            // by five per frame, from 5 at 75 to 15 at 77, and the cracks are drawn in canvas
            // pixels over rows 30..80 after the outline.
            for (int i = 0; i < (n - 74) * 5; i++) {
                const double x = rng.range(44, 84), y = rng.range(30, 80);
                draw_line(c, {x, y}, {x + rng.range(-8, 8), y + rng.range(4, 12)}, 1.2, flat(shade(RAMP_GREY, 1)));
            }
            if (n == 77) {
                // The last cracking frame adds a pink patch at (64,60) over the cracks.
                fill_ellipse(c, 64, 60, 10, 12, flat(shade(RAMP_PINK, 5)));
            }
        }
        return true;
    }
    if (n == 78) {
        /* Discarded armour: a breastplate and helm on the floor. */
        fill_ellipse(c, 56, 116, 22, 10, [](int x, int) { return shade(RAMP_STEEL, x < 50 ? 10 : 8); });
        // Drawn in canvas pixels without a figure: the plate is lighter left of x 50, with the
        // helm and a horn beside it.
        fill_ellipse(c, 84, 118, 10, 8, flat(shade(RAMP_STEEL, 9)));
        fill_polygon(c, {{76, 114}, {70, 100}, {80, 112}}, flat(shade(RAMP_STONE, 13)));
        outline(c, INK);
        return true;
    }
    return false;
}
