/* What the sprite families share: the outline ink, the pen that draws a
 * figure standing on the canvas's floor, the light on its parts, the
 * poses of the actors' frames, the shadow under things on the floor, and
 * each family's drawing, which sprite_shape chooses among. */
#pragma once

#include "dataset/art/canvas.h"
#include "dataset/art/palette.h"
#include "dataset/art/sprites.h"

#include <cmath>

constexpr uint8_t INK = 2;  /* outline: near-black grey */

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
inline Paint lit(Ramp r, int level, double centre_x)
{
    return [=](int x, int) { return shade(r, x < centre_x - 2 ? level + 1 : x > centre_x + 3 ? level - 1 : level); };
}

/* The frames of an actor kind's block. */
enum Pose { POSE_STAND, POSE_WALK1, POSE_WALK2, POSE_WALK3, POSE_WALK4, POSE_RAISE, POSE_AIM, POSE_FIRE1, POSE_FIRE2,
            POSE_PAIN, POSE_FALL1, POSE_FALL2, POSE_FALL3, POSE_DEAD };

inline void floor_shadow(Canvas &c, double w) { fill_ellipse(c, 64, 124, w, 3.5, flat(shade(RAMP_GREY, 2))); }

/* People (sprites_people.cpp): every frame of the soldiers, the bosses,
 * the sorcerer and the armoured lord, and the lord's discarded armour.
 * Each family's function draws shape `number` and says so, or leaves the
 * canvas alone and answers false when the shape is not one of its own. */
bool draw_person(Canvas &c, int number);
/* Animals (sprites_animals.cpp): the hound's frames and the four
 * wandering hazards, the things that move and are not people. */
bool draw_animal(Canvas &c, int number);
/* Items a player picks up (sprites_items.cpp) and decorations that stand
 * or hang in the rooms (sprites_decorations.cpp), by static number: shape
 * 135 + k. */
bool draw_item(Canvas &c, int k);
bool draw_decoration(Canvas &c, int k);

