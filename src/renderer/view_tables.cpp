#include "renderer/view.h"

#include "base/fatal.h"
#include "renderer/frame.h"
#include "state/level_view.h"

#include <cmath>

ViewState view;
ViewTables view_tables;

/* The constant is the one the tables have always been built with; a more
 * exact pi would shift a few entries by one. */
static constexpr double TABLE_PI = 3.141592657;

/* A wall one tile (256 units) away stands 144 / 256 of the half width
 * above and below the horizon. */
static constexpr int32_t SCALE_FACTOR = 144;

/* Door frame and the four door faces (one per pair of door kinds). */
static const uint8_t DOOR_ROW_TEXTURES[WALL_ROW_COUNT - DOOR_FRAME_ROW] = {63, 59, 60, 61, 62};

void view_tables_alloc()
{
    view_tables.scale_table = (int16_t *)alloc_or_die(SCALE_ENTRIES * sizeof(int16_t));
    view_tables.angle_to_column = (int16_t *)alloc_or_die(ANGLE_TO_COLUMN_ENTRIES * sizeof(int16_t));
    view_tables.column_to_angle = (int16_t *)alloc_or_die(COLUMN_TO_ANGLE_ENTRIES * sizeof(int16_t));
    view_tables.tangent_table = (int16_t *)alloc_or_die(TANGENT_ENTRIES * sizeof(int16_t));
    view_tables.fine_sine_table = (uint16_t *)alloc_or_die(FINE_SINE_ENTRIES * sizeof(uint16_t));
    view_tables.built_mode = VIEW_NOTHING_BUILT;
}

static void build_scale_table(int32_t half)
{
    int32_t numerator = half * SCALE_FACTOR;
    view_tables.scale_table[0] = 32767;
    for (int32_t d = 1; d < SCALE_ENTRIES; d++) {
        int32_t s = numerator / d;
        view_tables.scale_table[d] = (int16_t)(s > 32767 ? 32767 : s);
    }
}

/* Single precision on purpose: the tables are defined by what tanf and
 * sinf give for these arguments. */
static void build_angle_tables()
{
    for (int j = 0; j < TANGENT_ENTRIES; j++) {
        float a = (float)(((j - 2048) + 0.1) * TABLE_PI * 2 / FINE_ANGLES);
        float t = tanf(a) * 256.0f;
        int16_t value;
        if (t > 32767.0f) {
            value = 32767;
        } else if (t < -32767.0f) {
            value = -32767;
        } else {
            value = (int16_t)t;
        }
        view_tables.tangent_table[j] = value;
    }
    for (int k = 0; k < FINE_SINE_ENTRIES; k++) {
        float a = (float)(k * TABLE_PI * 2 / FINE_ANGLES);
        int32_t s = (int32_t)(sinf(a) * 256.0f);
        if (s > 255) {
            s = 255;
        }
        view_tables.fine_sine_table[k] = (uint16_t)(s < 2 ? 1 : s);
    }
}

static void build_column_tables(int32_t width, int32_t half)
{
    int16_t *to_column = view_tables.angle_to_column;
    for (int j = 0; j < ANGLE_TO_COLUMN_ENTRIES; j++) {
        int32_t x = half - ((view_tables.tangent_table[j] * half) >> 8);
        if (x < -1) {
            x = -1;
        } else if (x > width + 1) {
            x = width + 1;
        }
        to_column[j] = (int16_t)x;
    }
    /* Each column's angle is that of the last ray still projecting at or
     * right of it; found before the clamp below so the rays beyond the
     * edges still count as outside. */
    for (int32_t x = 0; x <= width; x++) {
        int j = 0;
        while (j < ANGLE_TO_COLUMN_ENTRIES && to_column[j] >= x) {
            j++;
        }
        view_tables.column_to_angle[x] = (int16_t)(j - 2049);
    }
    for (int j = 0; j < ANGLE_TO_COLUMN_ENTRIES; j++) {
        if (to_column[j] < 0) {
            to_column[j] = 0;
        } else if (to_column[j] > width) {
            to_column[j] = (int16_t)width;
        }
    }
    view_tables.view_half_angle = (uint16_t)(view_tables.column_to_angle[0] * 8);
    view_tables.view_field_angle = (int16_t)(view_tables.column_to_angle[0] * 16);
}

static void fill_door_rows()
{
    for (int r = 0; r < WALL_ROW_COUNT - DOOR_FRAME_ROW; r++) {
        for (int i = 0; i < WALL_ROW_LENGTH; i++) {
            level_view.wall_rows[DOOR_FRAME_ROW + r][i] = DOOR_ROW_TEXTURES[r];
        }
    }
}

static void build_reciprocal_table()
{
    for (uint32_t n = 1; n < RECIPROCAL_ENTRIES; n++) {
        view_tables.reciprocal_table[n] = (1u << 30) / n;
    }
}

void view_setup(int16_t mode)
{
    if (mode == view_tables.built_mode && frame_buffer.view_width == view_tables.built_width) {
        return;
    }
    /* A screen-mode change before start-up allocated them (a tool, a test). */
    if (!view_tables.scale_table) {
        view_tables_alloc();
    }
    int32_t width = frame_buffer.view_width;
    if (width > VIEW_MAX_WIDTH) {
        width = VIEW_MAX_WIDTH;
    }
    int32_t half = width / 2;
    build_scale_table(half);
    if (view_tables.built_mode == VIEW_NOTHING_BUILT) {
        build_angle_tables();
    }
    build_column_tables(width, half);
    fill_door_rows();
    if (view_tables.reciprocal_table[1] == 0) {
        build_reciprocal_table();
    }
    view_tables.built_mode = mode;
    view_tables.built_width = frame_buffer.view_width;
}
