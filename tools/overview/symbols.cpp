/*
 * Classifies statics and actors and draws each overview mark into one 16 x 16 tile at (x, y). The
 * map maps a static's shape through static_kind_of_shape and item_use before calling draw_item;
 * draw_actor takes its letter and colour from actor_letter and actor_colour. Most marks draw a
 * dark outline shape first and a smaller coloured one over it, so each keeps a border on any
 * background.
 */
#include "overview/symbols.h"

#include "assets/map_objects.h"
#include "overview/overview.h"
#include "state/actor.h"

#include <cmath>

constexpr int T = OVERVIEW_TILE;

// Indexed by static kind; item_use returns ITEM_FLAT for any kind outside the table.
static const ItemUse ITEM_USES[STATIC_KIND_COUNT] = {
    ITEM_FLAT,     ITEM_BLOCKING, ITEM_BLOCKING, ITEM_BLOCKING,   ITEM_FLAT,     ITEM_HEALTH,   ITEM_BLOCKING,
    ITEM_BLOCKING, ITEM_BLOCKING, ITEM_BLOCKING, ITEM_BLOCKING,   ITEM_FLAT,     ITEM_FLAT,     ITEM_FLAT,
    ITEM_BLOCKING, ITEM_BLOCKING, ITEM_GOLD_KEY, ITEM_SILVER_KEY, ITEM_AMMO,     ITEM_AMMO,     ITEM_HEALTH,
    ITEM_HEALTH,   ITEM_AMMO,     ITEM_WEAPON,   ITEM_WEAPON,     ITEM_TREASURE, ITEM_TREASURE, ITEM_TREASURE,
    ITEM_TREASURE, ITEM_LIFE,     ITEM_BLOCKING, ITEM_BLOCKING,   ITEM_WEAPON,   ITEM_AMMO,     ITEM_WEAPON,
    ITEM_AMMO,     ITEM_FLAT,
};

// Follows the ItemUse order; the gold and silver keys share one name.
static const char *const ITEM_USE_NAMES[ITEM_USE_COUNT] = {
    "decoration (walk through)", "decoration (blocks)", "health", "key", "key",
    "ammunition",                "weapon",              "treasure", "life",
};

ItemUse item_use(int static_kind)
{
    return static_kind >= 0 && static_kind < STATIC_KIND_COUNT ? ITEM_USES[static_kind] : ITEM_FLAT;
}

const char *item_use_name(ItemUse use) { return use < ITEM_USE_COUNT ? ITEM_USE_NAMES[use] : "?"; }

/* Kinds 0..35 show shapes 135..170, kind 36 shape 40. */
int static_kind_of_shape(uint16_t shape)
{
    // Shape 135 gives kind 0 and shape 170 gives kind 35; any other shape except 40 gives -1.
    if (shape == 40) {
        return 36;
    }
    return shape >= 135 && shape <= 170 ? shape - 135 : -1;
}

/* guard, officer, trooper, hound, zealot, warlord, sorcerer, warden,
 * commandant, cyborg, armoured lord, lord, double, wraith, fire-wisp,
 * slime, giant bat. */
static const char ACTOR_LETTERS[] = "GOTHZWSNCYALDRFMB";

// Any kind outside 0..ACTOR_KIND_COUNT-1 gets '?'.
char actor_letter(int kind) { return kind >= 0 && kind < ACTOR_KIND_COUNT ? ACTOR_LETTERS[kind] : '?'; }

Rgb actor_colour(int kind)
{
    // Kinds up to 4 (G to Z) are soldiers, 5 to 12 (W to D) are bosses, and the rest are hazards;
    // a negative kind also falls in the first group.
    if (kind <= 4) {
        return OVERVIEW_SOLDIER;
    }
    return kind <= 12 ? OVERVIEW_BOSS : OVERVIEW_HAZARD;
}

void draw_floor(RgbCanvas &canvas, int x, int y)
{
    canvas.fill(x, y, T, T, OVERVIEW_FLOOR);
    // Grid lines go on the top and left edges only; the next tiles' lines close the bottom and
    // right.
    canvas.fill(x, y, T, 1, OVERVIEW_GRID);
    canvas.fill(x, y, 1, T, OVERVIEW_GRID);
}

static void diamond(RgbCanvas &canvas, double cx, double cy, double r, Rgb colour)
{
    // Two triangles sharing the horizontal diagonal make a diamond of half-width r.
    const double upper[3][2] = {{cx - r, cy}, {cx + r, cy}, {cx, cy - r}};
    const double lower[3][2] = {{cx - r, cy}, {cx + r, cy}, {cx, cy + r}};
    canvas.triangle(upper, colour);
    canvas.triangle(lower, colour);
}

static void key(RgbCanvas &canvas, int x, int y, Rgb colour)
{
    // The outline ring and shaft come first, then the coloured bow and shaft 1 pixel smaller, plus
    // a tooth under the shaft near its end.
    canvas.disc(x + 5.5, y + 8, 3.5, OVERVIEW_OUTLINE);
    canvas.fill(x + 6, y + 6, 9, 5, OVERVIEW_OUTLINE);
    canvas.disc(x + 5.5, y + 8, 2.5, colour);
    canvas.fill(x + 7, y + 7, 7, 2, colour);
    canvas.fill(x + 11, y + 9, 2, 1, colour);
}

void draw_item(RgbCanvas &canvas, int x, int y, ItemUse use)
{
    const double cx = x + T / 2.0, cy = y + T / 2.0;
    switch (use) {
    case ITEM_FLAT:
        canvas.disc(cx, cy, 2.5, OVERVIEW_DECORATION);
        break;
    case ITEM_BLOCKING:
        canvas.fill(x + 3, y + 3, 10, 10, OVERVIEW_OUTLINE);
        canvas.fill(x + 4, y + 4, 8, 8, OVERVIEW_DECORATION);
        break;
    case ITEM_HEALTH:
        canvas.fill(x + 6, y + 2, 4, 12, OVERVIEW_OUTLINE);
        canvas.fill(x + 2, y + 6, 12, 4, OVERVIEW_OUTLINE);
        canvas.fill(x + 7, y + 3, 2, 10, OVERVIEW_HEALTH);
        canvas.fill(x + 3, y + 7, 10, 2, OVERVIEW_HEALTH);
        break;
    case ITEM_GOLD_KEY:
        key(canvas, x, y, OVERVIEW_DOOR_LOCKS[1]);
        break;
    case ITEM_SILVER_KEY:
        key(canvas, x, y, OVERVIEW_DOOR_LOCKS[2]);
        break;
    case ITEM_AMMO:
        canvas.fill(x + 4, y + 5, 8, 7, OVERVIEW_OUTLINE);
        canvas.fill(x + 5, y + 6, 6, 5, OVERVIEW_AMMO);
        break;
    case ITEM_WEAPON:
        canvas.fill(x + 1, y + 5, 14, 6, OVERVIEW_OUTLINE);
        canvas.fill(x + 2, y + 6, 12, 2, OVERVIEW_WEAPON);
        canvas.fill(x + 9, y + 8, 3, 2, OVERVIEW_WEAPON);
        break;
    case ITEM_TREASURE:
        diamond(canvas, cx, cy, 6, OVERVIEW_OUTLINE);
        diamond(canvas, cx, cy, 4.5, OVERVIEW_TREASURE);
        break;
    case ITEM_LIFE:
        canvas.disc(cx, cy, 6, OVERVIEW_OUTLINE);
        canvas.disc(cx, cy, 4.5, OVERVIEW_LIFE);
        break;
    // ITEM_USE_COUNT or any other value draws nothing.
    default:
        break;
    }
}

void draw_actor(RgbCanvas &canvas, int x, int y, int kind, bool ambush)
{
    const double cx = x + T / 2.0, cy = y + T / 2.0;
    // The outer disc shows only as a 1.3-pixel ring around the coloured one: white for an ambush,
    // dark otherwise.
    canvas.disc(cx, cy, 7.5, ambush ? OVERVIEW_AMBUSH_RING : OVERVIEW_OUTLINE);
    canvas.disc(cx, cy, 6.2, actor_colour(kind));
    const std::string letter(1, actor_letter(kind));
    /* A capital is 9 rows high from TEXT_CAPITAL_TOP. */
    const int left = x + (T - text_width(letter)) / 2 + 1;
    // (16 - 9) / 2 = 3, so the capital's 9 rows start 3 pixels below the tile's top and end 4
    // pixels above its bottom.
    draw_text(canvas, left, y + (T - 9) / 2 - TEXT_CAPITAL_TOP, letter, {255, 255, 255});
}

void draw_door(RgbCanvas &canvas, int x, int y, int lock, bool joins_north_south)
{
    // Masking keeps the index within the four lock colours.
    const Rgb colour = OVERVIEW_DOOR_LOCKS[lock & 3];
    if (joins_north_south) {
        // North-south gives a 6-row bar across the full width; otherwise a 6-column bar runs down
        // the full height. The colour sits 1 pixel inside the outline.
        canvas.fill(x, y + 5, T, 6, OVERVIEW_OUTLINE);
        canvas.fill(x + 1, y + 6, T - 2, 4, colour);
    } else {
        canvas.fill(x + 5, y, 6, T, OVERVIEW_OUTLINE);
        canvas.fill(x + 6, y + 1, 4, T - 2, colour);
    }
}

void draw_start(RgbCanvas &canvas, int x, int y, uint16_t angle)
{
    const double cx = x + T / 2.0, cy = y + T / 2.0;
    canvas.disc(cx, cy, 7.8, OVERVIEW_OUTLINE);
    canvas.disc(cx, cy, 6.8, OVERVIEW_START);
    // Masking wraps the angle to one turn. Angle 0 gives fx = 1 and fy = 0, so the tip is at (cx +
    // 5.5, cy) and the base corners at (cx - 4, cy ± 4.5), pointing east. Angle 128 gives fy = -1,
    // putting the tip above the centre.
    const double a = (angle & 511) * 2 * M_PI / 512;
    const double fx = std::cos(a), fy = -std::sin(a);  /* screen y grows southwards */
    const double tip[2] = {cx + fx * 5.5, cy + fy * 5.5};
    const double back[2] = {cx - fx * 4, cy - fy * 4};
    // The base corners sit 4.5 pixels either side of the back point, along the perpendicular (-fy,
    // fx).
    const double corners[3][2] = {
        {tip[0], tip[1]}, {back[0] - fy * 4.5, back[1] + fx * 4.5}, {back[0] + fy * 4.5, back[1] - fx * 4.5}};
    canvas.triangle(corners, OVERVIEW_START_ARROW);
}

void draw_wall_mark(RgbCanvas &canvas, int x, int y, Rgb colour)
{
    // Drawn over the wall's miniature: a 1-pixel dark frame, a 2-pixel coloured frame inside it,
    // and a dark-bordered coloured square at the centre.
    canvas.frame(x, y, T, T, 1, OVERVIEW_OUTLINE);
    canvas.frame(x + 1, y + 1, T - 2, T - 2, 2, colour);
    canvas.fill(x + 6, y + 6, 4, 4, OVERVIEW_OUTLINE);
    canvas.fill(x + 7, y + 7, 2, 2, colour);
}
