/* A level as the compiler sees it between the text and the bytes: every
 * tile resolved to floor, wall, door or pushwall with its area code, the
 * doors numbered, the pushwalls with their travel. */
#pragma once

#include "dataset/levels/map_legend.h"

#include <vector>

struct LayoutCell {
    CellKind kind = CELL_ROCK;  /* CELL_ROCK is resolved to CELL_WALL */
    int8_t pair = 0;            /* walls and switches; pushwalls: the pair they show */
    uint8_t code = 0;           /* area code of open cells */
    int8_t door = -1;           /* door number of door cells */
};

struct LayoutDoor {
    int x, y;
    uint8_t kind;               /* lock * 2 + orientation */
    uint8_t side_a, side_b;     /* area codes west/east or south/north */
};

/* The block slides two tiles from (x, y) along `direction`. */
struct LayoutPushwall {
    int x, y;
    MapDirection direction;
    int8_t pair;
    uint8_t approach_code;      /* area code of the cell the player pushes from */
};

struct LevelLayout {
    LayoutCell cells[MAP_SIZE * MAP_SIZE];
    std::vector<LayoutDoor> doors;
    std::vector<LayoutPushwall> pushwalls;

    LayoutCell &at(int x, int y) { return cells[y * MAP_SIZE + x]; }
    const LayoutCell &at(int x, int y) const { return cells[y * MAP_SIZE + x]; }
    static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE; }
    /* Floor, door and pushwall cells: the ones with wall faces around them. */
    bool open(int x, int y) const
    {
        return inside(x, y) && at(x, y).kind != CELL_WALL && at(x, y).kind != CELL_EXIT &&
               at(x, y).kind != CELL_SECRET_EXIT && at(x, y).kind != CELL_ROCK;
    }
};
