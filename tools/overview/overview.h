/* The level overview for level makers: the whole 64 x 64 map of the level
 * the game's loader has loaded, from above, 16 pixels a tile, beside a
 * legend. Wall tiles show a miniature of their texture (walls that border
 * no open tile are dimmed, so the level's shape stands out); doors are bars
 * across their tile in the colour of their lock; pushwalls, exit switches
 * and secret exit switches are framed; items are marked by kind, actors by
 * a lettered disc (ringed when they wait in ambush); the player's start is
 * an arrow the way the player faces.
 *
 * Everything is read from the run-time level as load_level_map leaves it
 * (world, level_view, game_state), through `palette`. */
#pragma once

#include "overview/canvas.h"

#include <cstdint>
#include <string>

constexpr int OVERVIEW_TILE = 16;
constexpr int OVERVIEW_MAP_LEFT = 28;
constexpr int OVERVIEW_MAP_TOP = 28;
constexpr int OVERVIEW_MAP_SIDE = 64 * OVERVIEW_TILE;
constexpr int OVERVIEW_LEGEND_LEFT = OVERVIEW_MAP_LEFT + OVERVIEW_MAP_SIDE + 20;
constexpr int OVERVIEW_WIDTH = OVERVIEW_LEGEND_LEFT + 340;
constexpr int OVERVIEW_HEIGHT = OVERVIEW_MAP_TOP + OVERVIEW_MAP_SIDE + 12;

/* The colours that mark things; the legend names them all. */
constexpr Rgb OVERVIEW_BACKGROUND = {24, 24, 28};
constexpr Rgb OVERVIEW_FLOOR = {64, 64, 74};
constexpr Rgb OVERVIEW_GRID = {54, 54, 63};
constexpr Rgb OVERVIEW_TEXT = {225, 225, 230};
constexpr Rgb OVERVIEW_DIM_TEXT = {150, 150, 160};
constexpr Rgb OVERVIEW_OUTLINE = {12, 12, 14};
constexpr Rgb OVERVIEW_DOOR_LOCKS[4] = {
    {176, 122, 64},   /* plain */
    {240, 196, 32},   /* gold key */
    {200, 214, 236},  /* silver key */
    {96, 108, 126},   /* iron, no key */
};
constexpr Rgb OVERVIEW_PUSHWALL = {255, 70, 200};
constexpr Rgb OVERVIEW_EXIT = {60, 232, 90};
constexpr Rgb OVERVIEW_SECRET_EXIT = {0, 214, 232};
constexpr Rgb OVERVIEW_START = {40, 120, 255};
constexpr Rgb OVERVIEW_START_ARROW = {255, 255, 255};
/* Actors by group: soldiers and the hound, bosses, wandering hazards. */
constexpr Rgb OVERVIEW_SOLDIER = {214, 48, 48};
constexpr Rgb OVERVIEW_BOSS = {150, 64, 205};
constexpr Rgb OVERVIEW_HAZARD = {20, 158, 150};
constexpr Rgb OVERVIEW_AMBUSH_RING = {255, 255, 255};
/* Items by use. */
constexpr Rgb OVERVIEW_DECORATION = {150, 144, 136};
constexpr Rgb OVERVIEW_HEALTH = {70, 210, 90};
constexpr Rgb OVERVIEW_AMMO = {245, 140, 40};
constexpr Rgb OVERVIEW_WEAPON = {255, 96, 24};
constexpr Rgb OVERVIEW_TREASURE = {255, 232, 96};
constexpr Rgb OVERVIEW_LIFE = {150, 176, 255};

/* The top-left pixel of a tile. */
constexpr int overview_tile_x(int column) { return OVERVIEW_MAP_LEFT + column * OVERVIEW_TILE; }
constexpr int overview_tile_y(int row) { return OVERVIEW_MAP_TOP + row * OVERVIEW_TILE; }

/* `palette`: 256 red, green, blue triples; `title` heads the legend
 * (the scenario's name, say); `level` is the level's number from 0. */
void draw_level_overview(RgbCanvas &canvas, const uint8_t *palette, const std::string &title, int level);
