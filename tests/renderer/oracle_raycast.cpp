/*
 * Casts rays in floating point over the 64 × 64 tile grid and maps screen coordinates to rays and
 * back. oracle_cast walks the ray tile by tile, always stepping across whichever tile edge,
 * vertical or horizontal, comes next. It stops at the first wall tile it enters after the start
 * tile, or at a door tile whose leaf strikes_leaf finds the ray crossing inside that tile.
 * oracle_view turns a heading into forward and left unit vectors. oracle_cast_screen,
 * oracle_project and oracle_half_height use those vectors for screen coordinates, points and wall
 * heights, and the two comparison functions judge whether hits lie on one face or plane.
 */
#include "renderer/oracle_raycast.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Stands in for the next crossing on an axis the ray does not move along, so that axis is never
// chosen as the next step.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double PI = 3.14159265358979323846;
constexpr double HALF_WALL = 144.0;  /* a wall's half-height in map units: 1.125 tile high */
// oracle_half_height uses no depth beyond this. At focal length 320 a depth of 20000 projects like
// 8191: 320 × 144 / 8191 ≈ 5.63 pixels.
constexpr double MAX_DEPTH = 8191.0;

static bool inside(int x, int y)
{
    return x >= 0 && y >= 0 && x < ORACLE_MAP_SIDE && y < ORACLE_MAP_SIDE;
}

/* Where the ray crosses the leaf of the door on tile (cx, cy) while it is
 * in that tile (between t_in and t_out), if it strikes the closed part. */
static bool strikes_leaf(const OracleMap &map, int cx, int cy, double x, double y, double dx, double dy,
                         double t_in, double t_out, OracleHit &hit)
{
    // A vertical leaf can only be crossed by motion in x, and a horizontal one only by motion in
    // y.
    const bool vertical = map.door_leaf_vertical[cy][cx];
    const double d_across = vertical ? dx : dy;
    // A ray parallel to the leaf never meets its line.
    if (d_across == 0) {
        return false;
    }
    // For example tile column 14 gives 14 × 256 + 128 = 3712.
    const double line = (vertical ? cx : cy) * ORACLE_TILE + ORACLE_TILE / 2;
    // For example from x = 3000 with dx = 1 this gives t = 712.
    const double t = (line - (vertical ? x : y)) / d_across;
    // Only a crossing within this tile's stretch of the ray counts. Beyond t_out the ray is
    // already in a neighbouring tile.
    if (t < t_in || t > t_out) {
        return false;
    }
    const double along = vertical ? y + t * dy : x + t * dx;
    const double near_edge = (vertical ? cy : cx) * ORACLE_TILE;
    // The open stretch is [near_edge, near_edge + door_open). The far edge itself belongs to the
    // next tile. With door_open 100 and near edge 3584, only along values from 3684 up to but not
    // including 3840 strike the leaf.
    if (along < near_edge + map.door_open[cy][cx] || along >= near_edge + ORACLE_TILE) {
        return false;
    }
    hit.found = true;
    hit.door = true;
    hit.tile_x = cx;
    hit.tile_y = cy;
    // The struck face looks back at the ray: moving east (dx > 0) meets the leaf's west face.
    hit.side = vertical ? (dx > 0 ? SIDE_WEST : SIDE_EAST) : (dy > 0 ? SIDE_NORTH : SIDE_SOUTH);
    hit.t = t;
    hit.along = along;
    hit.line = line;
    return true;
}

OracleHit oracle_cast(const OracleMap &map, double x, double y, double dx, double dy)
{
    OracleHit hit{};
    // floor rather than truncation, so a point just below 0 falls in tile −1 and is rejected
    // instead of landing in tile 0.
    int cx = (int)std::floor(x / ORACLE_TILE), cy = (int)std::floor(y / ORACLE_TILE);
    if (!inside(cx, cy)) {
        return hit;
    }
    /* Grid traversal: the t at which the ray next crosses a vertical and a
     * horizontal tile edge, and the t between successive crossings. */
    const int step_x = dx > 0 ? 1 : -1, step_y = dy > 0 ? 1 : -1;
    // From x = 3584 in tile 14 with dx = 1, the next vertical edge is at 3840, t = 256. For dx < 0
    // both numerator and dx are negative, so t stays positive.
    double next_x = dx > 0 ? ((cx + 1) * ORACLE_TILE - x) / dx : dx < 0 ? (cx * ORACLE_TILE - x) / dx : INF;
    double next_y = dy > 0 ? ((cy + 1) * ORACLE_TILE - y) / dy : dy < 0 ? (cy * ORACLE_TILE - y) / dy : INF;
    const double delta_x = dx != 0 ? ORACLE_TILE / std::fabs(dx) : INF;
    const double delta_y = dy != 0 ? ORACLE_TILE / std::fabs(dy) : INF;
    double t_in = 0;
    // The initial value is never read, because the start tile cannot produce a wall hit.
    OracleSide entered = SIDE_NORTH;
    // first exempts only the start tile from the wall test. A door tile is tested even at the
    // start, so a viewer standing in a door tile can still strike its leaf ahead.
    for (bool first = true;; first = false) {
        const OracleCell cell = map.cells[cy][cx];
        // The ray leaves the current tile at this t, which bounds the door-leaf test.
        const double t_out = std::min(next_x, next_y);
        if (cell == ORACLE_WALL && !first) {
            hit.found = true;
            hit.tile_x = cx;
            hit.tile_y = cy;
            hit.side = entered;
            hit.t = t_in;
            const bool horizontal = entered == SIDE_NORTH || entered == SIDE_SOUTH;
            hit.along = horizontal ? x + t_in * dx : y + t_in * dy;
            // A face entered from the south is the tile's bottom edge, (cy + 1) × 256; tile row 9
            // gives 2560. A face entered from the north is cy × 256. The same holds for east and
            // west with x.
            hit.line = (horizontal ? cy + (entered == SIDE_SOUTH) : cx + (entered == SIDE_EAST)) * ORACLE_TILE;
            return hit;
        }
        if (cell == ORACLE_DOOR && strikes_leaf(map, cx, cy, x, y, dx, dy, t_in, t_out, hit)) {
            return hit;
        }
        // On a tie, the ray passing exactly through a corner, it steps in y first.
        if (next_x < next_y) {
            cx += step_x;
            t_in = next_x;
            next_x += delta_x;
            entered = step_x > 0 ? SIDE_WEST : SIDE_EAST;
        } else {
            cy += step_y;
            t_in = next_y;
            next_y += delta_y;
            entered = step_y > 0 ? SIDE_NORTH : SIDE_SOUTH;
        }
        // t_in becomes INF only when dx and dy are both zero. That ray ends unstopped, just like
        // one that leaves the map.
        if (!inside(cx, cy) || t_in == INF) {
            return hit;
        }
    }
}

bool oracle_same_face(const OracleHit &a, const OracleHit &b)
{
    return a.found && b.found && a.door == b.door && a.tile_x == b.tile_x && a.tile_y == b.tile_y &&
           a.side == b.side;
}

bool oracle_same_plane(const OracleHit &a, const OracleHit &b)
{
    // A door leaf belongs to a single tile, so doors match only face to face. Walls match by side
    // and line, so neighbouring tiles on one line count as one plane.
    if (a.door || b.door) {
        return oracle_same_face(a, b);
    }
    // line is always a whole multiple of 256 for walls, so exact equality is reliable here.
    return a.found && b.found && a.side == b.side && a.line == b.line;
}

OracleView oracle_view(double x, double y, int heading, int view_width)
{
    /* Headings turn counter-clockwise seen with north up, and y grows to
     * the south, so the view direction's y component is −sin. */
    const double angle = heading * 2 * PI / 512;
    OracleView view;
    view.x = x;
    view.y = y;
    view.forward_x = std::cos(angle);
    view.forward_y = -std::sin(angle);
    view.left_x = -std::sin(angle);
    view.left_y = -std::cos(angle);
    // Integer division: an odd width such as 321 gives 160.
    view.half_width = view_width / 2;
    return view;
}

OracleHit oracle_cast_screen(const OracleMap &map, const OracleView &view, double s)
{
    /* The screen lies one focal length ahead; coordinate s is (half − s)
     * pixels left of its centre. */
    const double left = (view.half_width - s) / view.half_width;
    return oracle_cast(map, view.x, view.y, view.forward_x + left * view.left_x, view.forward_y + left * view.left_y);
}

bool oracle_project(const OracleView &view, double x, double y, double &s)
{
    // These are dot products of the offset with the unit view vectors.
    const double forward = (x - view.x) * view.forward_x + (y - view.y) * view.forward_y;
    const double left = (x - view.x) * view.left_x + (y - view.y) * view.left_y;
    if (forward <= 0) {
        return false;
    }
    // The inverse of oracle_cast_screen. Viewer (3584, 3584) at heading 0 and point (4608, 3072)
    // give forward 1024 and left 512, so s = 320 − 320 × 0.5 = 160.
    s = view.half_width - view.half_width * left / forward;
    return true;
}

double oracle_half_height(const OracleView &view, double depth)
{
    const double d = std::min(depth, MAX_DEPTH);
    // Non-positive depths and any result above 32767 are clamped. Depth 0.5 gives 320 × 144 / 0.5
    // = 92160, which is held to 32767.
    return d <= 0 ? 32767 : std::min(32767.0, view.half_width * HALF_WALL / d);
}
