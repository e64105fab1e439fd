#include "renderer/walls.h"

#include "renderer/column_runs.h"
#include "state/world.h"

#include <cstring>

WallState walls;

/* Sides of bound_box naming the silhouette corners of a box as seen from
 * each viewer position code: x1, y1 of the left corner, x2, y2 of the
 * right one. Codes 3, 5 and 7 cannot occur (the viewer is always outside
 * the far child's box on the split axis). */
enum BoxSide : uint8_t { BOX_TOP, BOX_BOTTOM, BOX_LEFT, BOX_RIGHT, BOX_NONE };

struct BoxCorners {
    uint8_t x1, y1, x2, y2;
};

static const BoxCorners BOX_CORNERS[11] = {
    {BOX_RIGHT, BOX_TOP, BOX_LEFT, BOX_BOTTOM},    /* 0 above-left */
    {BOX_RIGHT, BOX_TOP, BOX_LEFT, BOX_TOP},       /* 1 above */
    {BOX_RIGHT, BOX_BOTTOM, BOX_LEFT, BOX_TOP},    /* 2 above-right */
    {BOX_NONE, BOX_NONE, BOX_NONE, BOX_NONE},
    {BOX_LEFT, BOX_TOP, BOX_LEFT, BOX_BOTTOM},     /* 4 left */
    {BOX_NONE, BOX_NONE, BOX_NONE, BOX_NONE},
    {BOX_RIGHT, BOX_BOTTOM, BOX_RIGHT, BOX_TOP},   /* 6 right */
    {BOX_NONE, BOX_NONE, BOX_NONE, BOX_NONE},
    {BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM},    /* 8 below-left */
    {BOX_LEFT, BOX_BOTTOM, BOX_RIGHT, BOX_BOTTOM},  /* 9 below */
    {BOX_LEFT, BOX_BOTTOM, BOX_RIGHT, BOX_TOP},    /* 10 below-right */
};

/* Each orientation's wall face: the fine angle the viewer looks along to
 * face it, whether the viewer's coordinate across the line must be greater
 * than the line's (else smaller), and whether its texture runs against the
 * map axis. Odd orientations lie on lines of constant y. */
struct SegmentFacing {
    uint16_t normal;
    bool viewer_beyond;
    bool mirrored;
};

static const SegmentFacing SEGMENT_FACINGS[4] = {
    {4096, true, true},   /* 0: seen from the east */
    {2048, true, false},  /* 1: seen from the south */
    {0, false, false},    /* 2: seen from the west */
    {6144, false, true},  /* 3: seen from the north */
};

static uint16_t box_side(int side)
{
    const BoundBox &box = walls.bound_box;
    switch (side) {
    case BOX_TOP: return box.top;
    case BOX_BOTTOM: return box.bottom;
    case BOX_LEFT: return box.left;
    default: return box.right;
    }
}

/* (p × 512) / q for 0 ≤ p ≤ q, an index into arctangent_table. */
static uint16_t slope_angle(uint32_t p, uint32_t q)
{
    return arctangent_table[q == 0 ? 0 : (p * 512) / q];
}

uint16_t point_to_angle(uint16_t x, uint16_t y)
{
    int32_t dx = (int16_t)(x - view.view_x);
    int32_t dy = (int16_t)(view.view_y - y);
    uint32_t angle;
    if (dx >= 0) {
        if (dy >= 0) {
            angle = dx > dy ? slope_angle(dy, dx) : 0x3FFF - slope_angle(dx, dy);
        } else {
            angle = dx > -dy ? 0u - slope_angle(-dy, dx) : slope_angle(dx, -dy) - 0x4000u;
        }
    } else if (dy >= 0) {
        angle = dy < -dx ? 0x7FFF - slope_angle(dy, -dx) : 0x4000 + slope_angle(-dx, dy);
    } else {
        angle = -dx > -dy ? 0x8000 + slope_angle(-dy, -dx) : 0xBFFF - slope_angle(-dx, -dy);
    }
    return (uint16_t)angle;
}

void walls_begin_frame()
{
    std::memset(walls.areas_seen, 0, sizeof walls.areas_seen);
    uint16_t half = view_tables.view_half_angle;
    walls.clip_ranges[0] = {0xFFFF, (uint16_t)(half ^ 0x8000)};
    walls.clip_ranges[1] = {(uint16_t)(0x8000 - half), 0};
    walls.clip_count = 2;
    walls.visits = 0;
}

/* The first clip range whose right end is at or right of `left` + 1; the
 * right sentinel (right 0) ends every search. */
static int first_range_at(int32_t left)
{
    int k = 0;
    while (k < walls.clip_count - 1 && walls.clip_ranges[k].right > left + 1) {
        k++;
    }
    return k;
}

/* Clips a1 (left) and a2 (right), relative 16-bit angles, to the view;
 * false when the span between them lies wholly outside it. */
static bool clip_to_view(uint16_t &a1, uint16_t &a2, uint16_t span)
{
    uint16_t half = view_tables.view_half_angle;
    uint16_t field = (uint16_t)view_tables.view_field_angle;
    uint16_t t = (uint16_t)(a1 + half);
    if (t > field) {
        if ((uint16_t)(t - field) >= span) {
            return false;
        }
        a1 = half;
    }
    t = (uint16_t)(half - a2);
    if (t > field) {
        if ((uint16_t)(t - field) >= span) {
            return false;
        }
        a2 = (uint16_t)-half;
    }
    return true;
}

bool box_visible(int code)
{
    if (code < 0 || code > 10 || BOX_CORNERS[code].x1 == BOX_NONE) {
        return true;
    }
    const BoxCorners &corners = BOX_CORNERS[code];
    uint16_t a1 = (uint16_t)(point_to_angle(box_side(corners.x1), box_side(corners.y1)) - view.view_angle);
    uint16_t a2 = (uint16_t)(point_to_angle(box_side(corners.x2), box_side(corners.y2)) - view.view_angle);
    uint16_t span = (uint16_t)(a1 - a2);
    if (span & 0x8000) {
        return true;
    }
    if (!clip_to_view(a1, a2, span)) {
        return false;
    }
    int32_t left = a1 ^ 0x8000;
    int32_t right = a2 ^ 0x8000;
    const ClipRange &range = walls.clip_ranges[first_range_at(left)];
    return left > range.left || right < range.right;
}

static void remove_ranges(int first, int last)
{
    int removed = last - first + 1;
    for (int i = last + 1; i < walls.clip_count; i++) {
        walls.clip_ranges[i - removed] = walls.clip_ranges[i];
    }
    walls.clip_count -= removed;
}

static void insert_range(int before, uint16_t left, uint16_t right)
{
    for (int i = walls.clip_count; i > before; i--) {
        walls.clip_ranges[i] = walls.clip_ranges[i - 1];
    }
    walls.clip_ranges[before] = {left, right};
    walls.clip_count++;
}

/* Draws the parts of the biased span left..right that no range covers and
 * merges the span into the list. */
static void clip_and_draw(int32_t left, int32_t right, BspRecord *segment, int16_t distance, const WallContext &context)
{
    ClipRange *ranges = walls.clip_ranges;
    int start = first_range_at(left);
    if (left <= ranges[start].left) {
        if (right >= ranges[start].right) {
            return;
        }
    } else if (ranges[start].left + 1 < right) {
        draw_wall_columns((uint16_t)left, (uint16_t)right, segment, distance, context);
        /* A full list draws the span without recording it; later walls
         * behind it may then draw over it. */
        if (walls.clip_count < MAX_CLIP_RANGES) {
            insert_range(start, (uint16_t)left, (uint16_t)right);
        }
        return;
    } else {
        draw_wall_columns((uint16_t)left, (uint16_t)(ranges[start].left + 1), segment, distance, context);
        ranges[start].left = (uint16_t)left;
        if (right >= ranges[start].right) {
            return;
        }
    }
    for (int cur = start; cur + 1 < walls.clip_count; cur++) {
        const ClipRange &next = ranges[cur + 1];
        if (next.left + 1 < right) {
            draw_wall_columns((uint16_t)(ranges[cur].right - 1), (uint16_t)right, segment, distance, context);
            ranges[start].right = (uint16_t)right;
            if (cur > start) {
                remove_ranges(start + 1, cur);
            }
            return;
        }
        draw_wall_columns((uint16_t)(ranges[cur].right - 1), (uint16_t)(next.left + 1), segment, distance, context);
        if (right >= next.right) {
            ranges[start].right = next.right;
            remove_ranges(start + 1, cur + 1);
            return;
        }
    }
}

void render_segment(BspRecord *segment)
{
    uint8_t flags = segment->flags;
    if (flags & SEG_HIDDEN) {
        return;
    }
    int orientation = flags & SEG_ORIENTATION;
    bool on_y_line = orientation & 1;
    uint16_t plane = (uint16_t)(segment->plane * 128);
    uint16_t start = (uint16_t)(segment->start * 128);
    uint16_t end = (uint16_t)(segment->end * 128);
    if (segment == level_view.pushwall_segment) {
        plane = (uint16_t)(plane + (on_y_line ? world.pushwall.offset_y : world.pushwall.offset_x));
    }

    uint8_t row_byte = segment->row;
    uint16_t slide = 0;
    int row = row_byte;
    if (row_byte >= DOOR_ROW_BASE) {
        int n = row_byte - DOOR_ROW_BASE;
        if (n >= world.door_count || n >= MAX_DOORS) {
            return;
        }
        const Door &door = world.doors[n];
        row = DOOR_ROW_BASE + ((door.kind >> 1) & 3);
        slide = door.position;
    }
    uint16_t slid_start = (uint16_t)(start + slide);

    const SegmentFacing &facing = SEGMENT_FACINGS[orientation];
    uint16_t across = on_y_line ? view.view_y : view.view_x;
    if (facing.viewer_beyond ? across <= plane : across >= plane) {
        return;
    }
    int16_t distance = (int16_t)(facing.viewer_beyond ? across - plane : plane - across);
    /* The segment's ends as they appear on screen, left then right. */
    uint16_t left_end = facing.mirrored ? end : slid_start;
    uint16_t right_end = facing.mirrored ? slid_start : end;
    uint16_t angle1 = on_y_line ? point_to_angle(left_end, plane) : point_to_angle(plane, left_end);
    uint16_t angle2 = on_y_line ? point_to_angle(right_end, plane) : point_to_angle(plane, right_end);
    uint16_t span = (uint16_t)(angle1 - angle2);
    if (span & 0x8000) {
        return;
    }
    uint16_t a1 = (uint16_t)(angle1 - view.view_angle);
    uint16_t a2 = (uint16_t)(angle2 - view.view_angle + 1);
    if (!clip_to_view(a1, a2, span)) {
        return;
    }

    WallContext context;
    context.normal = facing.normal;
    context.mirrored = facing.mirrored;
    uint16_t t = (uint16_t)((view.view_fine_angle - context.normal) & (FINE_ANGLES - 1));
    context.tangent_base = (uint16_t)(t <= 4096 ? t + 2048 : t - 6144);
    context.origin = (uint16_t)((on_y_line ? view.view_x : view.view_y) - slide);
    context.start = start;
    context.end = end;
    context.row = level_view.wall_rows[row];
    clip_and_draw(a1 ^ 0x8000, a2 ^ 0x8000, segment, distance, context);
}

static void walk(uint32_t index, int depth);

/* Sets one side of bound_box for a child and restores it afterwards. */
static void walk_child(uint32_t child, int depth, uint16_t &side, uint16_t value, bool test_box)
{
    uint16_t saved = side;
    side = value;
    if (child < level_view.bsp_count) {
        bool direct = !test_box || (level_view.bsp[child].flags & SEG_LAST);
        if (direct) {
            walk(child, depth);
        } else {
            const BoundBox &box = walls.bound_box;
            int code = (view.view_x <= box.left ? 0 : view.view_x >= box.right ? 2 : 1) +
                       (view.view_y <= box.top ? 0 : view.view_y >= box.bottom ? 8 : 4);
            if (box_visible(code)) {
                walk(child, depth);
            }
        }
    }
    side = saved;
}

static void walk(uint32_t index, int depth)
{
    const uint32_t count = level_view.bsp_count;
    if (index >= count || depth > BSP_MAX_DEPTH) {
        return;
    }
    BspRecord *record = &level_view.bsp[index];
    if (record->flags & REC_SEGMENT) {
        for (uint32_t i = index; i < count && walls.visits < count; i++) {
            walls.visits++;
            render_segment(&level_view.bsp[i]);
            if (level_view.bsp[i].flags & SEG_LAST) {
                break;
            }
        }
        return;
    }
    /* A tree visits each record once; more means loops or shared
     * subtrees, whose paths could multiply without end. */
    if (walls.visits >= count) {
        return;
    }
    walls.visits++;
    uint16_t split = (uint16_t)(record->plane * 128);
    bool vertical = record->flags != 0;
    uint16_t viewer = vertical ? view.view_x : view.view_y;
    bool greater_near = viewer > split;
    uint32_t near = greater_near ? bsp_greater_child(record) : bsp_lesser_child(record);
    uint32_t far = greater_near ? bsp_lesser_child(record) : bsp_greater_child(record);
    BoundBox &box = walls.bound_box;
    /* The near child lies on the viewer's side of the split, the far one
     * beyond it; each sees the split as the box side facing the other. */
    uint16_t &greater_side = vertical ? box.left : box.top;
    uint16_t &lesser_side = vertical ? box.right : box.bottom;
    walk_child(near, depth + 1, greater_near ? greater_side : lesser_side, split, false);
    walk_child(far, depth + 1, greater_near ? lesser_side : greater_side, split, true);
}

void render_node(uint32_t index)
{
    walk(index, 1);
    draw_queued_runs();
}
