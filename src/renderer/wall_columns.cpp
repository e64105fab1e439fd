#include "renderer/walls.h"

#include "renderer/column_runs.h"
#include "renderer/frame.h"

/* Half-heights above this are drawn at it: the texture step table ends
 * there. */
static constexpr int32_t MAX_COLUMN_HALF_HEIGHT = RECIPROCAL_ENTRIES - 1;

/* What a column shows when its tile names no loaded texture (only a map
 * whose rows or tree disagree with its textures gets here). */
static const uint8_t MISSING_TEXTURE_COLUMN[WALL_TEXTURE_SIZE] = {};

/* Depth along the view direction of the wall point seen at biased angle
 * `angle`: the perpendicular distance scaled by the cosines of the ray's
 * angle to the view direction and to the wall normal. */
static int32_t depth_at(uint16_t angle, int16_t distance, uint16_t normal)
{
    int32_t fine = (int16_t)(uint16_t)(angle + view.view_angle) >> 3;
    const uint16_t *cosine = view_tables.fine_sine_table;
    int32_t c1 = cosine[((fine - view.view_fine_angle) & 0xFFF) ^ 0x800];
    int32_t c2 = cosine[((fine - normal) & 0xFFF) ^ 0x800];
    int32_t depth = distance * c1 / c2;
    return depth < 0 ? 0 : depth >= SCALE_ENTRIES ? SCALE_ENTRIES - 1 : depth;
}

/* The texture column a screen column shows: the texel column at the
 * wall position the ray through column x meets. */
static const uint8_t *texture_column(int x, int16_t distance, const WallContext &context)
{
    int32_t index = (context.tangent_base + view_tables.column_to_angle[x]) & 0xFFF;
    int16_t intercept = (int16_t)((view_tables.tangent_table[index] * distance) >> 8);
    int16_t position = (int16_t)(context.mirrored ? context.origin + intercept : context.origin - intercept);
    if (position < (int16_t)context.start) {
        position = (int16_t)context.start;
    } else if (position >= (int16_t)context.end) {
        position = (int16_t)(context.end - 1);
    }
    uint16_t along = (uint16_t)position;
    uint8_t texture = context.row[(along >> 8) & (WALL_ROW_LENGTH - 1)];
    if (texture >= WALL_TEXTURE_COUNT || !level_view.wall_textures[texture]) {
        return MISSING_TEXTURE_COLUMN;
    }
    int column = (along & 0xFF) >> 1;
    if (context.mirrored && !(level_view.wall_texture_flags[texture + 1] & TEXTURE_NEVER_MIRRORED)) {
        column = WALL_TEXTURE_SIZE - 1 - column;
    }
    return level_view.wall_textures[texture] + column * WALL_TEXTURE_SIZE;
}

/* Queues the run of texels down one column, stepping through the texture
 * in 8.24; 2h rows cover at most the texture's 128 texels, so the index
 * stays in the column. */
static void queue_texture_column(int x, int32_t half_height, const uint8_t *texels)
{
    const FrameBuffer &frame = frame_buffer;
    int32_t h = half_height > MAX_COLUMN_HALF_HEIGHT ? MAX_COLUMN_HALF_HEIGHT : half_height;
    int32_t height = 2 * h;
    uint32_t step = view_tables.reciprocal_table[h];
    int32_t top;
    int32_t count;
    uint32_t position = 0;
    if (height < frame.view_height) {
        top = (frame.view_height - height) / 2;
        count = height;
    } else {
        top = 0;
        count = frame.view_height;
        position = (uint32_t)((height - frame.view_height) / 2) * step;
    }
    queue_column_run({texels, position, step, (uint16_t)x, (uint16_t)top, (uint16_t)count});
}

void draw_wall_columns(uint16_t a, uint16_t b, BspRecord *segment, int16_t distance, const WallContext &context)
{
    segment->flags |= SEG_SEEN;
    walls.areas_seen[segment->area & (AREA_COUNT - 1)] = 1;

    const int16_t *to_column = view_tables.angle_to_column;
    int32_t x1 = to_column[((a - 0x4000) >> 3) & 0xFFF];
    int32_t x2 = to_column[((b - 0x4001) >> 3) & 0xFFF];
    if (x1 >= x2) {
        return;
    }
    int32_t h1 = view_tables.scale_table[depth_at(a, distance, context.normal)];
    uint32_t height = (uint32_t)h1 << 8;
    int32_t step = 0;
    if (x1 + 1 < x2) {
        int32_t h2 = view_tables.scale_table[depth_at(b, distance, context.normal)];
        step = ((h2 - h1) * 256) / (x2 - x1);
    }
    for (int32_t x = x1; x < x2; x++, height += (uint32_t)step) {
        uint16_t h = (uint16_t)(height >> 8);
        walls.wall_heights[x] = h;
        if (h != 0) {
            queue_texture_column(x, h, texture_column(x, distance, context));
        }
    }
}
