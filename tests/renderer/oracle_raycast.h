/* A floating-point ray caster over the 64 × 64 tile map, written from the
 * geometry alone so that it shares none of the renderer's tables, fixed
 * point or partition tree: the tests hold the renderer's picture against
 * it. Walls are whole tiles; a door is a thin wall on its tile's centre
 * line, across the way through, with the part it has slid open missing. */
#pragma once

#include <cstdint>

constexpr int ORACLE_MAP_SIDE = 64;
constexpr double ORACLE_TILE = 256.0;  /* map units per tile */

enum OracleCell : uint8_t {
    ORACLE_OPEN,
    ORACLE_WALL,
    ORACLE_DOOR,
};

/* Which side of its tile a struck face lies on, that is the way it looks. */
enum OracleSide : uint8_t {
    SIDE_NORTH,
    SIDE_EAST,
    SIDE_SOUTH,
    SIDE_WEST,
};

struct OracleMap {
    OracleCell cells[ORACLE_MAP_SIDE][ORACLE_MAP_SIDE];  /* [row][column] */
    /* Door cells: the leaf lies on the vertical centre line (the door joins
     * west and east) or the horizontal one (south and north)... */
    bool door_leaf_vertical[ORACLE_MAP_SIDE][ORACLE_MAP_SIDE];
    /* ...and has slid this many map units (0 closed .. 255) toward the far
     * end of the line, leaving the stretch from the tile's near edge open. */
    uint16_t door_open[ORACLE_MAP_SIDE][ORACLE_MAP_SIDE];
};

struct OracleHit {
    bool found;        /* false when the ray leaves the map unstopped */
    bool door;         /* the leaf of the door on tile (tile_x, tile_y) */
    int tile_x, tile_y;
    OracleSide side;   /* for a door: the side of the leaf the ray strikes */
    double t;          /* the hit lies at origin + t × direction */
    double along;      /* map units along the struck line: x on a north or
                          south face, y on an east or west one */
    double line;       /* the struck line's coordinate across it: y for a
                          north or south face, x for an east or west one */
};

/* The first wall or closed part of a door on the ray from (x, y) along
 * (dx, dy), map units with y growing south. The start tile itself never
 * stops the ray. */
OracleHit oracle_cast(const OracleMap &map, double x, double y, double dx, double dy);

/* Whether two hits struck the same face of the same tile. */
bool oracle_same_face(const OracleHit &a, const OracleHit &b);
/* Whether two hits struck faces on one line, looking the same way: walls
 * side by side, or one door leaf. */
bool oracle_same_plane(const OracleHit &a, const OracleHit &b);

/* The screen's geometry: the focal length is half the view width in
 * pixels, a column x covers the screen coordinates (x − 1, x] (a ray that
 * projects to s lands in column ⌈s⌉), and a wall's half-height at depth d
 * along the view direction is focal length × 144 / d pixels, the depth
 * held to at most 8191 map units. */
struct OracleView {
    double x, y;        /* viewer, map units */
    double forward_x, forward_y;  /* unit view direction */
    double left_x, left_y;        /* unit vector to the screen's left */
    double half_width;  /* the focal length, pixels */
};

OracleView oracle_view(double x, double y, int heading, int view_width);

/* The ray through screen coordinate s: its direction has a component of
 * exactly 1 along the view direction, so a hit's t is its depth. */
OracleHit oracle_cast_screen(const OracleMap &map, const OracleView &view, double s);

/* The screen coordinate the map point (x, y) projects to; false when it
 * is not in front of the viewer. */
bool oracle_project(const OracleView &view, double x, double y, double &s);

/* Projected half-height in pixels of a wall at `depth` map units. */
double oracle_half_height(const OracleView &view, double depth);
