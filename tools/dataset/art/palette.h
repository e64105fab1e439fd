/* The game's one 256-colour palette: sixteen ramps of sixteen shades, dark
 * to light, so that every picture can shade with `shade`(ramp, level). A
 * few entries have fixed roles the program relies on: 0 shows white
 * whatever it holds, 255 is the black the frame is cleared with, 42 and 47
 * are the floor and ceiling of the 3D view. */
#pragma once

#include "writer/encoders.h"

#include <cstdint>
#include <vector>

enum Ramp : uint8_t {
    RAMP_GREY,      /* 1..15; entry 0 is the forced white */
    RAMP_STONE,     /* warm grey-beige */
    RAMP_SLATE,     /* cool dark grey; holds the floor and ceiling entries */
    RAMP_RED,
    RAMP_BROWN,     /* wood and leather */
    RAMP_GOLD,
    RAMP_GREEN,
    RAMP_OLIVE,
    RAMP_BLUE,
    RAMP_TEAL,
    RAMP_PURPLE,
    RAMP_SKIN,
    RAMP_UMBER,     /* dark brown: hair, earth */
    RAMP_STEEL,     /* blue-grey metal */
    RAMP_PINK,
    RAMP_FIRE,      /* black-red-orange-yellow; its last entry is the black 255 */
    RAMP_COUNT,
};

constexpr int RAMP_LEVELS = 16;
constexpr uint8_t PAL_WHITE = 0;
constexpr uint8_t PAL_BLACK = 255;
constexpr uint8_t PAL_FLOOR = 42;
constexpr uint8_t PAL_CEILING = 47;

/* Palette index of `level` (0 darkest .. 15 lightest, clamped) of a ramp.
 * The fire ramp's level 15 is its brightest yellow, not entry 255. */
uint8_t shade(Ramp ramp, int level);
/* The ramp an index belongs to and its level there. */
Ramp ramp_of(uint8_t index);
int level_of(uint8_t index);

std::vector<Rgb8> game_palette();
/* The game palette with every colour scaled by percent/100. */
std::vector<Rgb8> dimmed_palette(int percent);
/* The title's two palettes: the first keeps the name unlit (its gold ramp
 * dark), the second lights it. */
std::vector<Rgb8> title_palette_unlit();
/* Sepia tones for the hidden picture. */
std::vector<Rgb8> sepia_palette();

/* The remap table 'KDAT' 136: stone and brick ramps become blue, steel
 * becomes green; every other index maps to itself. */
Bytes wall_remap_table();
