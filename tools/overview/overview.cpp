/*
 * Paints the level map tile by tile, then overlays statics, actors, the player's start, the rulers
 * and the legend, all read from the globals world, level_view and game_state. Later draws cover
 * earlier ones, so every mark sits on top of the floors and miniatures. Wall tiles get a
 * scaled-down texture, dimmed when no neighbour is open; floors, doors and marks come from the
 * symbol routines.
 */
#include "overview/overview.h"

#include "overview/legend.h"
#include "overview/symbols.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <string>

constexpr int T = OVERVIEW_TILE;
/* Texels of a 128-texel side behind one pixel of a miniature. */
constexpr int TEXELS_PER_PIXEL = WALL_TEXTURE_SIZE / OVERVIEW_TILE;
/* How much of its brightness a wall that borders no open tile keeps. */
constexpr int BURIED_WALL_DARKNESS = 212;
constexpr Rgb MISSING_TEXTURE = {90, 40, 90};
constexpr int RULER_EVERY = 8;

// A tile with the door bit is never a wall here, even if it also has the wall bit, so a door
// counts as open for borders_open.
static bool is_wall(int column, int row)
{
    const uint16_t tile = tile_at(column, row);
    return (tile & TILE_WALL) && !(tile & TILE_DOOR);
}

/* Whether any of the eight tiles around is open (floor or door). */
static bool borders_open(int column, int row)
{
    for (int dy = -1; dy <= 1; dy++) {
        for (int dx = -1; dx <= 1; dx++) {
            const int c = column + dx, r = row + dy;
            // Neighbours outside the map are skipped, so the map's edge never counts as open; the
            // centre tile is checked too, but it is always a wall when draw_tile asks.
            if (c >= 0 && c < MAP_SIZE && r >= 0 && r < MAP_SIZE && !is_wall(c, r)) {
                return true;
            }
        }
    }
    return false;
}

/* Each pixel is the average colour of the texels it stands for; textures
 * lie column by column. */
static void draw_miniature(RgbCanvas &canvas, int x, int y, int texture, const uint8_t *palette, bool buried)
{
    // An index past the texture table or an empty slot draws the flat placeholder colour instead.
    const uint8_t *texels = texture < WALL_TEXTURE_COUNT ? level_view.wall_textures[texture] : nullptr;
    if (!texels) {
        canvas.fill(x, y, T, T, MISSING_TEXTURE);
        return;
    }
    for (int j = 0; j < T; j++) {
        for (int k = 0; k < T; k++) {
            int sum[3] = {0, 0, 0};
            for (int u = 0; u < TEXELS_PER_PIXEL; u++) {
                // Pixel (k, j) reads texture columns k*TEXELS_PER_PIXEL onwards, and rows
                // j*TEXELS_PER_PIXEL onwards within each column, so k runs across the tile and j
                // runs down.
                const uint8_t *column = texels + (k * TEXELS_PER_PIXEL + u) * WALL_TEXTURE_SIZE + j * TEXELS_PER_PIXEL;
                for (int v = 0; v < TEXELS_PER_PIXEL; v++) {
                    const uint8_t *rgb = palette + column[v] * 3;
                    sum[0] += rgb[0], sum[1] += rgb[1], sum[2] += rgb[2];
                }
            }
            // With the 128-texel side this is 8 x 8 = 64 texels per pixel; the integer division
            // truncates each channel.
            constexpr int N = TEXELS_PER_PIXEL * TEXELS_PER_PIXEL;
            Rgb colour = {(uint8_t)(sum[0] / N), (uint8_t)(sum[1] / N), (uint8_t)(sum[2] / N)};
            if (buried) {
                colour = mix(colour, {0, 0, 0}, BURIED_WALL_DARKNESS);
            }
            canvas.set(x + k, y + j, colour);
        }
    }
}

static void draw_tile(RgbCanvas &canvas, int column, int row, const uint8_t *palette)
{
    const int x = overview_tile_x(column), y = overview_tile_y(row);
    const uint16_t tile = tile_at(column, row);
    // Doors are tested before the wall bit, so a door tile is drawn as floor plus bar.
    if (tile & TILE_DOOR) {
        draw_floor(canvas, x, y);
        // The low bits index world.doors; an index at or past door_count leaves plain floor. Bit 0
        // of kind gives the orientation and the bits above it give the lock.
        const int number = tile & TILE_AREA_MASK;
        if (number < world.door_count) {
            const Door &door = world.doors[number];
            draw_door(canvas, x, y, door.kind >> 1, door.kind & 1);
        }
        return;
    }
    if (!(tile & TILE_WALL)) {
        draw_floor(canvas, x, y);
        return;
    }
    draw_miniature(canvas, x, y, level_view.wall_rows[row][column], palette, !borders_open(column, row));
    // Only one mark is drawn, in the order pushwall, then secret exit, then exit.
    if (tile & TILE_PUSHWALL) {
        draw_wall_mark(canvas, x, y, OVERVIEW_PUSHWALL);
    } else if (tile & TILE_SECRET_EXIT) {
        draw_wall_mark(canvas, x, y, OVERVIEW_SECRET_EXIT);
    } else if (tile & TILE_EXIT) {
        draw_wall_mark(canvas, x, y, OVERVIEW_EXIT);
    }
}

static void draw_rulers(RgbCanvas &canvas)
{
    // Labels tiles 0, 8, ... 56. Each gets a 4-pixel tick in the margin at the tile's top or left
    // edge; the top label sits above the tick, and the left label is right-aligned 6 pixels short
    // of the map.
    for (int n = 0; n < MAP_SIZE; n += RULER_EVERY) {
        const std::string label = std::to_string(n);
        const int across = overview_tile_x(n), down = overview_tile_y(n);
        canvas.fill(across, OVERVIEW_MAP_TOP - 4, 1, 4, OVERVIEW_DIM_TEXT);
        draw_text(canvas, across + 2, OVERVIEW_MAP_TOP - 18, label, OVERVIEW_DIM_TEXT);
        canvas.fill(OVERVIEW_MAP_LEFT - 4, down, 4, 1, OVERVIEW_DIM_TEXT);
        draw_text(canvas, OVERVIEW_MAP_LEFT - 6 - text_width(label), down, label, OVERVIEW_DIM_TEXT);
    }
}

void draw_level_overview(RgbCanvas &canvas, const uint8_t *palette, const std::string &title, int level)
{
    canvas.reset(OVERVIEW_WIDTH, OVERVIEW_HEIGHT, OVERVIEW_BACKGROUND);
    for (int row = 0; row < MAP_SIZE; row++) {
        for (int column = 0; column < MAP_SIZE; column++) {
            draw_tile(canvas, column, row, palette);
        }
    }
    // Shifting right by 8 gives the tile, e.g. x = 0x1A80 gives column 26. A shape with no static
    // kind gives -1, which item_use turns into a walk-through decoration.
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &s = world.statics[i];
        draw_item(canvas, overview_tile_x(s.x >> 8), overview_tile_y(s.y >> 8),
                  item_use(static_kind_of_shape(s.type)));
    }
    // Actor 0 is the player, drawn afterwards as the start arrow.
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &a = world.actors[i];
        draw_actor(canvas, overview_tile_x(a.x >> 8), overview_tile_y(a.y >> 8), a.kind, a.flags & ACTOR_AMBUSH);
    }
    const Actor &player = world.actors[0];
    draw_start(canvas, overview_tile_x(player.x >> 8), overview_tile_y(player.y >> 8), game_state.angle);
    draw_rulers(canvas);
    draw_overview_legend(canvas, title, level);
}
