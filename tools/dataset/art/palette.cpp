/*
 * Builds the 256 colours from sixteen ramps of sixteen levels, with index = ramp × 16 + level.
 * shade maps a ramp and level to an index and steers clear of the entries that have fixed roles.
 * game_palette is the base: the dimmed, title and sepia palettes each copy it and change colours,
 * and some then put back the white and black. wall_remap_table uses the same layout, swapping
 * ramps while keeping levels.
 */
#include "dataset/art/palette.h"

#include <algorithm>
#include <cmath>

/* The colour each ramp passes through at level 11; darker levels fall
 * toward black, lighter ones toward a tinted white. */
static const Rgb8 RAMP_BASE[RAMP_COUNT] = {
    {200, 200, 200}, {170, 160, 142}, {112, 116, 128}, {196, 44, 36},   {158, 100, 54},  {236, 186, 44},
    {70, 160, 58},   {140, 138, 76},  {64, 100, 214},  {44, 168, 176},  {148, 76, 180},  {232, 172, 132},
    {108, 76, 48},   {126, 142, 164}, {236, 96, 166},  {255, 160, 40},
};

// Levels 0..11 scale the base by 0.06 + 0.94·((level + 1)/12)^1.25, so level 11 is the base
// itself. Levels 12..15 move up to 55% of the way towards white; for example, a channel of 200
// becomes 230 at level 15.
static Rgb8 ramp_colour(Ramp ramp, int level)
{
    const Rgb8 base = RAMP_BASE[ramp];
    // Fire ignores its base colour and interpolates between six stops at t = level/3. Level 7 lies
    // a third of the way from stop 2 to stop 3. i is capped at 4, so level 15 takes all of stop 5.
    if (ramp == RAMP_FIRE) {
        /* black, deep red, orange, yellow, pale yellow */
        static const Rgb8 stops[] = {{16, 0, 0}, {120, 8, 0}, {220, 60, 0}, {255, 150, 20}, {255, 230, 90}, {255, 255, 200}};
        const double t = level / 15.0 * 5.0;
        const int i = std::min(4, (int)t);
        const double f = t - i;
        auto mix = [&](uint8_t a, uint8_t b) { return (uint8_t)std::lround(a + (b - a) * f); };
        return {mix(stops[i].r, stops[i + 1].r), mix(stops[i].g, stops[i + 1].g), mix(stops[i].b, stops[i + 1].b)};
    }
    auto channel = [&](uint8_t c) {
        double v;
        if (level <= 11) {
            const double t = (level + 1) / 12.0;
            v = c * (0.06 + 0.94 * std::pow(t, 1.25));
        } else {
            const double t = (level - 11) / 4.0;
            v = c + (255 - c) * 0.55 * t;
        }
        return (uint8_t)std::clamp((int)std::lround(v), 0, 255);
    };
    return {channel(base.r), channel(base.g), channel(base.b)};
}

uint8_t shade(Ramp ramp, int level)
{
    // Clamping first lets darken and fixed offsets step past either end of a ramp.
    level = std::clamp(level, 0, RAMP_LEVELS - 1);
    if (ramp == RAMP_GREY && level == 0) {
        return 1;  /* entry 0 is always white */
    }
    if (ramp == RAMP_FIRE && level == 15) {
        return 254;  /* entry 255 is the black */
    }
    // Each redirect moves to a neighbour inside the same ramp: grey 0 would be the forced white,
    // fire 15 would be the black, and 42 and 47 move inward to 43 and 46.
    const uint8_t index = (uint8_t)(ramp * RAMP_LEVELS + level);
    if (index == PAL_FLOOR) {
        return PAL_FLOOR + 1;
    }
    if (index == PAL_CEILING) {
        return PAL_CEILING - 1;
    }
    return index;
}

Ramp ramp_of(uint8_t index) { return (Ramp)(index / RAMP_LEVELS); }
int level_of(uint8_t index) { return index % RAMP_LEVELS; }

std::vector<Rgb8> game_palette()
{
    std::vector<Rgb8> colors(256);
    for (int i = 0; i < 256; i++) {
        colors[i] = ramp_colour((Ramp)(i / RAMP_LEVELS), i % RAMP_LEVELS);
    }
    // Entries 1..15 become an even grey scale, entry i being 6 + (i − 1)·249/14; for example,
    // entry 8 is 130 and entry 15 is 255.
    for (int i = 1; i < 16; i++) {
        const uint8_t v = (uint8_t)(6 + (i - 1) * 249 / 14);
        colors[i] = {v, v, v};
    }
    /* The fire ramp loses its top entry to the black: squeeze it into 15. */
    for (int level = 0; level < 15; level++) {
        // Entries 240..253 take fire levels 0..13, and 254 takes level 15. shade returns 254 for
        // both fire 14 and fire 15, so both show the brightest yellow.
        colors[240 + level] = ramp_colour(RAMP_FIRE, level == 14 ? 15 : level);
    }
    // The fixed roles are set last, so nothing computed above can overwrite them.
    colors[PAL_WHITE] = {255, 255, 255};
    colors[PAL_BLACK] = {0, 0, 0};
    colors[PAL_FLOOR] = {84, 80, 74};
    colors[PAL_CEILING] = {44, 46, 54};
    return colors;
}

std::vector<Rgb8> dimmed_palette(int percent)
{
    std::vector<Rgb8> colors = game_palette();
    for (Rgb8 &c : colors) {
        // Integer scaling rounds down; for example, 200 at 50 percent gives 100. Entry 0 is set
        // back to white after the scaling.
        c = {(uint8_t)(c.r * percent / 100), (uint8_t)(c.g * percent / 100), (uint8_t)(c.b * percent / 100)};
    }
    colors[PAL_WHITE] = {255, 255, 255};
    return colors;
}

std::vector<Rgb8> title_palette_unlit()
{
    std::vector<Rgb8> colors = game_palette();
    for (int level = 0; level < RAMP_LEVELS; level++) {
        Rgb8 &c = colors[RAMP_GOLD * RAMP_LEVELS + level];
        // Only the gold ramp changes. Each channel is quartered and raised slightly, so every gold
        // level turns dark while all other entries match game_palette.
        c = {(uint8_t)(c.r / 4 + 10), (uint8_t)(c.g / 4 + 6), (uint8_t)(c.b / 4 + 4)};
    }
    return colors;
}

std::vector<Rgb8> sepia_palette()
{
    std::vector<Rgb8> colors = game_palette();
    for (Rgb8 &c : colors) {
        // Takes a 30/59/11 luminance and tints it, raising red and lowering blue. Red and green
        // are capped at 255 and blue is kept at 1 or above; for example, luminance 100 becomes
        // (120, 99, 70).
        const int y = (c.r * 30 + c.g * 59 + c.b * 11) / 100;
        c = {(uint8_t)std::min(255, y * 110 / 100 + 10), (uint8_t)std::min(255, y * 95 / 100 + 4),
             (uint8_t)std::max(1, y * 70 / 100)};
    }
    colors[PAL_WHITE] = {255, 255, 255};
    colors[PAL_BLACK] = {0, 0, 0};
    return colors;
}

Bytes wall_remap_table()
{
    Bytes table(256);
    for (int i = 0; i < 256; i++) {
        const Ramp ramp = ramp_of((uint8_t)i);
        const int level = level_of((uint8_t)i);
        uint8_t to = (uint8_t)i;
        // Stone and red go to the same level of blue, and steel to the same level of green. Every
        // other index, the grey and fire entries included, maps to itself.
        if (ramp == RAMP_STONE || ramp == RAMP_RED) {
            to = shade(RAMP_BLUE, level);
        } else if (ramp == RAMP_STEEL) {
            to = shade(RAMP_GREEN, level);
        }
        table[i] = to;
    }
    return table;
}
