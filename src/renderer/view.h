/* The 3D view's units, per-frame view state and projection tables.
 *
 * Units: map positions are 8.8 fixed point (256 per tile, y grows down the
 * map); headings run 0..511 per turn, fine angles 0..8191 (heading × 16)
 * and 16-bit angles 0..65535 (heading × 128). Angle 0 points east and
 * angles grow counter-clockwise seen with north up, so a larger angle
 * relative to the view direction lies further left on the screen.
 *
 * The drawing code uses no floating point: every trigonometric quantity
 * comes from the tables below, which view_setup builds for the current
 * view_width (at most VIEW_MAX_WIDTH). */
#pragma once

#include <cstdint>

constexpr int HEADINGS = 512;
constexpr int FINE_ANGLES = 8192;
constexpr int VIEW_MAX_WIDTH = 1024;

constexpr int SCALE_ENTRIES = 8192;
constexpr int ANGLE_TO_COLUMN_ENTRIES = 4096;
constexpr int COLUMN_TO_ANGLE_ENTRIES = VIEW_MAX_WIDTH + 1;
constexpr int TANGENT_ENTRIES = 4096;
constexpr int FINE_SINE_ENTRIES = 4096;
constexpr int RECIPROCAL_ENTRIES = 2048;
constexpr int ARCTANGENT_ENTRIES = 513;

/* built_mode before the first view_setup. */
constexpr int16_t VIEW_NOTHING_BUILT = -1;

/* Where the viewer stands and looks this frame; render_view sets the
 * derived fields from view_heading at the start of every frame. */
struct ViewState {
    uint16_t view_x, view_y;  /* 8.8 map units */
    uint16_t view_heading;    /* 0..511 */
    uint16_t view_fine_angle; /* heading × 16 */
    uint16_t view_angle;      /* heading × 128 */
    int16_t view_sin;         /* sin_table[heading] */
    int16_t view_cos;         /* cos_table[heading] */
};
extern ViewState view;

/* The five large tables are heap blocks allocated once by
 * view_tables_alloc and never freed. */
struct ViewTables {
    int16_t *scale_table;      /* [8192] half-height in pixels at depth d */
    int16_t *angle_to_column;  /* [4096] column of fine view angle j − 2048, 0..view_width */
    int16_t *column_to_angle;  /* [1025] fine view angle of column x, positive = left */
    int16_t *tangent_table;    /* [4096] tan of fine angle j − 2048, 8.8 */
    uint16_t *fine_sine_table; /* [4096] sin of fine angle k (0..half a turn), 8.8, 1..255 */
    uint32_t reciprocal_table[RECIPROCAL_ENTRIES]; /* 2^30 / n; entry 0 unused */
    uint16_t view_half_angle;  /* 16-bit angle from the view centre to the left edge */
    int16_t view_field_angle;  /* 16-bit angle across the whole view */
    int16_t built_mode = VIEW_NOTHING_BUILT; /* mode built for */
    uint16_t built_width;                    /* view_width built for */
};
extern ViewTables view_tables;

/* round(255 × sin(2πi / 512)) and round(255 × cos(2πi / 512)): the
 * largest magnitude is 255, not 256. Stored one after the other. Game-world
 * movement reads the same tables. */
extern const int16_t *const sin_table;
extern const int16_t *const cos_table;

/* floor(atan(i / 512) × 65536 / 2π): 16-bit angles for slopes 0..1. */
extern const uint16_t arctangent_table[ARCTANGENT_ENTRIES];

/* Allocates the large tables (fatal "Out of memory" on failure) and marks
 * nothing built. Once, at start-up, before any screen mode is set. */
void view_tables_alloc();

/* Builds the tables for `mode` at the FrameBuffer's current view_width and
 * remembers both; does nothing when they are what was built last, so a
 * change of frame size needs no one to ask for a rebuild. The tangent,
 * fine sine and reciprocal tables do not depend on the width and are
 * built only once. */
void view_setup(int16_t mode);
