/*
 * Moves the one pushwall in world.pushwall a tile at a time. start_pushwall sets the from and to
 * tiles, makes the destination solid wall at once, points level_view at the moving face and counts
 * a secret. update_pushwall advances progress by play.tics. Each time progress crosses 256 it
 * clears the tile left behind, hides the face, and either stops or sets up the next tile. A
 * nonzero tiles_left means a wall is moving and refuses another start.
 */
#include "world/pushwall.h"

#include "state/game_state.h"
#include "state/level_view.h"
#include "state/play_state.h"
#include "state/world.h"
#include "world/sound_ids.h"

// Direction 0 north, 1 east, 2 south, 3 west. North lowers the row.
static const int8_t STEP_X[4] = {0, 1, 0, -1};
static const int8_t STEP_Y[4] = {-1, 0, 1, 0};

static bool on_map(int column, int row)
{
    return column >= 0 && column < MAP_SIZE && row >= 0 && row < MAP_SIZE;
}

bool pushwall_can_start(int column, int row, int direction)
{
    // & 3 keeps any direction inside the four-entry tables.
    const int d = direction & 3;
    return on_map(column, row) && on_map(column + STEP_X[d], row + STEP_Y[d]);
}

/* The block's drawing offset from `from`: `distance` along its direction. */
static void set_offset(PushwallState &p, uint16_t distance)
{
    p.offset_x = (int16_t)(STEP_X[p.direction & 3] * distance);
    p.offset_y = (int16_t)(STEP_Y[p.direction & 3] * distance);
}

/* The tile the block enters becomes wall at once. */
static void enter_tile(PushwallState &p)
{
    // OR-ing in the bits keeps everything else the tile held.
    tile_at(p.to_x, p.to_y) |= TILE_WALL | TILE_SOLID;
}

void start_pushwall(int column, int row, int direction)
{
    if (world.pushwall.tiles_left != 0 || !pushwall_can_start(column, row, direction)) {
        return;
    }
    const int d = direction & 3;
    play_sound(SOUND_PUSHWALL);
    PushwallState &p = world.pushwall;
    p.from_x = (uint16_t)column;
    p.from_y = (uint16_t)row;
    p.to_x = (uint16_t)(column + STEP_X[d]);
    p.to_y = (uint16_t)(row + STEP_Y[d]);
    p.direction = (uint16_t)d;
    enter_tile(p);
    level_view.pushwall_segment = bsp_pushwall_face(column, row, d);
    game_state.secrets_found++;
    // The pushwall bit is cleared, so player_use no longer starts a push on this tile.
    tile_at(column, row) &= (uint16_t)~TILE_PUSHWALL;
    p.tiles_left = PUSHWALL_TILES;
    // Progress and offset both start 2 units into the first tile.
    p.progress = 2;
    set_offset(p, 2);
}

void update_pushwall()
{
    PushwallState &p = world.pushwall;
    if (p.tiles_left == 0) {
        return;
    }
    // For example, progress 250 with 2 tics becomes 258. The offset is 258 & 0xFF = 2, and
    // crossing leaves progress at 2 for the next tile.
    p.progress = (uint16_t)(p.progress + PUSHWALL_SPEED * play.tics);
    set_offset(p, p.progress & 0xFF);
    if (p.progress < 256) {
        return;
    }
    p.progress = (uint16_t)(p.progress - 256);
    /* Saved games hold these; keep them on the map. */
    p.from_x &= MAP_SIZE - 1;
    p.from_y &= MAP_SIZE - 1;
    p.to_x &= MAP_SIZE - 1;
    p.to_y &= MAP_SIZE - 1;
    // Only TILE_SOLID is cleared on the tile left behind. Its TILE_WALL bit stays as it was.
    tile_at(p.from_x, p.from_y) &= (uint16_t)~TILE_SOLID;
    if (level_view.pushwall_segment) {
        level_view.pushwall_segment->flags |= SEG_HIDDEN;
    }
    p.tiles_left--;
    const int next_x = p.to_x + STEP_X[p.direction & 3];
    const int next_y = p.to_y + STEP_Y[p.direction & 3];
    if (p.tiles_left != 0 && !on_map(next_x, next_y)) {
        /* It cannot leave the map: it comes to rest here. */
        p.tiles_left = 0;
    }
    // Stopping swaps the moving sound for the stop sound, and the block stays on to_x, to_y.
    if (p.tiles_left == 0) {
        stop_sound(SOUND_PUSHWALL);
        play_sound(SOUND_PUSHWALL_STOP);
        return;
    }
    // The next tile becomes solid wall before the new face is looked up from the tile the block
    // now sits on.
    p.from_x = p.to_x;
    p.from_y = p.to_y;
    p.to_x = (uint16_t)next_x;
    p.to_y = (uint16_t)next_y;
    enter_tile(p);
    level_view.pushwall_segment = bsp_pushwall_face(p.from_x, p.from_y, p.direction & 3);
}
