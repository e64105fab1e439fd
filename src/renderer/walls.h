/* The wall pass: walks the level's partition tree front to back from the
 * viewer, clips each wall segment against the parts of the view nearer
 * walls already cover, and draws the rest as texture-mapped columns.
 *
 * Clipping works on biased view angles, (16-bit angle − view_angle) XOR
 * 0x8000: the view centre is 0x8000 and angles left of it are larger. */
#pragma once

#include "renderer/view.h"
#include "state/level_view.h"
#include "state/world.h"

#include <cstdint>

constexpr int MAX_CLIP_RANGES = 256;

/* Biased angles right..left, inclusive, already covered by a wall. */
struct ClipRange {
    uint16_t left, right;
};

/* The map box {top, bottom, left, right} (min y, max y, min x, max x) of
 * the node being walked, in map units. */
struct BoundBox {
    uint16_t top, bottom, left, right;
};

struct WallState {
    /* Sorted left to right and never overlapping, with a sentinel range at
     * each end covering what lies outside the view. */
    ClipRange clip_ranges[MAX_CLIP_RANGES];
    int clip_count;
    BoundBox bound_box;
    /* Projected half-height of the wall drawn in each column; columns no
     * segment covers keep the previous frame's value. */
    uint16_t wall_heights[VIEW_MAX_WIDTH];
    /* 1 for the area code of every segment that reached column drawing. */
    uint8_t areas_seen[AREA_COUNT];
    /* Records visited this frame; a tree that would take more visits than
     * it has records is cut short (see render_node). */
    uint32_t visits;
};
extern WallState walls;

/* 16-bit angle of the map point (x, y) seen from (view_x, view_y); the
 * viewer's own position gives 0x3FFF, as a point straight north would. */
uint16_t point_to_angle(uint16_t x, uint16_t y);

/* Clears areas_seen and resets clip_ranges to the two sentinels for the
 * current view_half_angle. */
void walls_begin_frame();

/* Draws the subtree rooted at record `index` of level_view.bsp. Called
 * once per frame with 0 after walls_begin_frame and with bound_box the
 * whole map. Child indexes outside the tree end that branch; the walk
 * never goes deeper than BSP_MAX_DEPTH nor visits more records than the
 * tree holds, so any tree, even one bsp_tree_valid refuses, is drawn
 * without reading outside it. */
void render_node(uint32_t index);

/* Whether any part of bound_box, seen from the viewer in position `code`
 * (x part 0/1/2 + y part 0/4/8), is in the view and not wholly inside one
 * clip range. */
bool box_visible(int code);

/* Clips one segment against clip_ranges, queues the columns of what is
 * visible (draw_wall_columns) and records it. */
void render_segment(BspRecord *segment);

/* Per-segment context render_segment prepares for draw_wall_columns. */
struct WallContext {
    uint16_t normal;        /* fine angle the viewer looks along to face the wall */
    uint16_t tangent_base;  /* 2048 + the view's fine angle to the normal */
    uint16_t origin;        /* viewer's coordinate along the wall, less the door's slide */
    uint16_t start, end;    /* the segment's extent along its line, map units */
    bool mirrored;          /* texture columns run backwards unless the texture forbids it, and
                             * the position along the wall is origin + intercept (else −) */
    const uint8_t *row;     /* WALL_ROW_LENGTH texture numbers */
};

/* Queues the columns between biased angles a (left) and b (right) of a
 * segment at perpendicular `distance` (column_runs.h; render_node draws
 * them when the walk ends), marking it SEG_SEEN and its area seen even
 * when no column results. */
void draw_wall_columns(uint16_t a, uint16_t b, BspRecord *segment, int16_t distance, const WallContext &context);
