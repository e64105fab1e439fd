/* The marks of the level overview, drawn the same on the map and in its
 * legend: each fills or overlays one 16 x 16 tile whose top-left pixel is
 * (x, y). */
#pragma once

#include "overview/canvas.h"

#include <cstdint>

enum ItemUse : uint8_t {
    ITEM_FLAT,        /* a decoration the player walks through */
    ITEM_BLOCKING,    /* a decoration that blocks the way */
    ITEM_HEALTH,
    ITEM_GOLD_KEY,
    ITEM_SILVER_KEY,
    ITEM_AMMO,
    ITEM_WEAPON,
    ITEM_TREASURE,
    ITEM_LIFE,
    ITEM_USE_COUNT,
};

/* By static kind 0..36. */
ItemUse item_use(int static_kind);
const char *item_use_name(ItemUse use);
/* The static kind a static object's shape shows, or -1. */
int static_kind_of_shape(uint16_t shape);

/* Actor kinds 0..16: the disc's letter and colour. */
char actor_letter(int kind);
Rgb actor_colour(int kind);

void draw_floor(RgbCanvas &canvas, int x, int y);
void draw_item(RgbCanvas &canvas, int x, int y, ItemUse use);
void draw_actor(RgbCanvas &canvas, int x, int y, int kind, bool ambush);
/* lock 0..3; a door joining north and south runs across the tile's rows. */
void draw_door(RgbCanvas &canvas, int x, int y, int lock, bool joins_north_south);
/* angle in 1/512 turn, 0 east, 128 north. */
void draw_start(RgbCanvas &canvas, int x, int y, uint16_t angle);
/* Frames a wall tile already drawn: pushwalls and the two switches. */
void draw_wall_mark(RgbCanvas &canvas, int x, int y, Rgb colour);
