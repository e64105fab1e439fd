/*
 * Draws one automap frame into the frame buffer. Every seen wall segment among the level's BSP
 * records becomes a run of tiles behind it, and each tile on the wall side gets its miniature
 * picture. The player's tile gets an arrow for the facing. Drawing is clipped to the frame and to
 * the tile window starting at (col0, row0). Pictures are read from automap.miniatures.
 */
#include "world/automap.h"

#include "assets/level_map.h"
#include "renderer/frame.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

AutomapState automap;

static void draw_miniature(uint16_t picture, int left, int top)
{
    // An out-of-range picture, or no miniature buffer, draws nothing.
    if (picture >= MINIATURE_COUNT || !automap.miniatures) {
        return;
    }
    const FrameBuffer &frame = frame_buffer;
    // Miniatures lie back to back, 256 bytes each, so picture 2 starts at byte 512.
    const uint8_t *source = automap.miniatures + picture * MINIATURE_SIDE * MINIATURE_SIDE;
    for (int y = 0; y < MINIATURE_SIDE; y++) {
        const int row = top + y;
        // Rows are clipped to the frame height and FRAME_MAX_HEIGHT, and columns to the view
        // width.
        if (row < 0 || row >= frame.frame_height || row >= FRAME_MAX_HEIGHT) {
            continue;
        }
        uint8_t *out = frame.pixels + frame.row_offsets[row];
        for (int x = 0; x < MINIATURE_SIDE; x++) {
            const int column = left + x;
            if (column >= 0 && column < frame.view_width) {
                out[column] = source[y * MINIATURE_SIDE + x];
            }
        }
    }
}

/* The picture of a tile on a seen wall line, or none. Wall pictures name
 * up to 252; only the miniatures that exist are drawn. */
static int tile_picture(int column, int row)
{
    const uint16_t tile = tile_at(column, row);
    if (tile & TILE_DOOR) {
        return MINIATURE_DOOR;
    }
    // Without marking, a pushwall draws as an ordinary wall picture.
    if ((tile & TILE_PUSHWALL) && automap.marking) {
        return MINIATURE_PUSHWALL_MARK;
    }
    const bool wall = (tile & TILE_PUSHWALL) || (level_map.map && level_map.map[row * MAP_SIZE + column] >= 0x80);
    // -1 tells automap_draw to draw nothing for the tile.
    return wall ? level_view.wall_rows[row][column] : -1;
}

static uint16_t arrow_picture(uint16_t angle)
{
    static const uint16_t ARROWS[4] = {MINIATURE_ARROW_SOUTH, MINIATURE_ARROW_EAST, MINIATURE_ARROW_NORTH,
                                       MINIATURE_ARROW_WEST};
    // Angle 0 gives (0 + 192) >> 7 = 1, east; angle 100 gives 292 >> 7 = 2, north.
    return ARROWS[((angle + 192) >> 7) & 3];
}

void automap_draw(uint16_t col0, uint16_t row0)
{
    // Window size in tiles: a 320-wide view holds 20 columns.
    const int col_end = col0 + frame_buffer.view_width / MINIATURE_SIDE;
    const int row_end = row0 + frame_buffer.frame_height / MINIATURE_SIDE;
    auto in_window = [&](int c, int r) {
        return c >= 0 && c < MAP_SIZE && r >= 0 && r < MAP_SIZE && c >= col0 && c < col_end && r >= row0 &&
               r < row_end;
    };
    for (uint32_t i = 0; level_view.bsp && i < level_view.bsp_count; i++) {
        const BspRecord &record = level_view.bsp[i];
        if (!(record.flags & REC_SEGMENT) || !(record.flags & SEG_SEEN)) {
            continue;
        }
        const int plane = record.plane, start = record.start, end = record.end;
        const int orientation = record.flags & SEG_ORIENTATION;
        /* The tiles on the wall side of the line, one beyond each end. */
        const int fixed = orientation < 2 ? (plane - 1) >> 1 : plane >> 1;
        const bool vertical = orientation == 0 || orientation == 2;
        // Start 4 and end 8 walk tiles 1 to 4.
        for (int run = (start - 1) >> 1; run < (end + 3) >> 1; run++) {
            const int c = vertical ? fixed : run;
            const int r = vertical ? run : fixed;
            if (!in_window(c, r)) {
                continue;
            }
            const int picture = tile_picture(c, r);
            if (picture >= 0) {
                draw_miniature((uint16_t)picture, (c - col0) * MINIATURE_SIDE, (r - row0) * MINIATURE_SIDE);
            }
        }
    }
    // The player's tile, taken from the high byte of the view position.
    const int pc = view.view_x >> 8, pr = view.view_y >> 8;
    if (in_window(pc, pr)) {
        draw_miniature(arrow_picture(game_state.angle), (pc - col0) * MINIATURE_SIDE, (pr - row0) * MINIATURE_SIDE);
    }
}
