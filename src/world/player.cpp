/*
 * Each pass turns the heading from the turn controls and the turn accumulator, then builds a
 * wanted displacement from the strafe, forward and backward inputs. move_player tries that
 * displacement through try_move, halves it until it fits, and slides whatever was cut along one
 * axis. try_move checks the player's square against the map edge, solid tiles and nearby actors,
 * and picks up items on the way. player_use acts once per press on the tile in the facing
 * quadrant: a door, a pushwall, an exit or a plain wall. player_update runs movement, use and then
 * the weapons, in that order.
 */
#include "world/player.h"

#include "platform/input.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/settings.h"
#include "state/world.h"
#include "world/sound_ids.h"
#include "world/doors.h"
#include "world/items.h"
#include "world/object_layer.h"
#include "world/pushwall.h"
#include "world/weapons.h"

// A movement for one pass in map units, 256 to a tile as the >> 8 tile lookups show. dx grows with
// x, and dy is reduced by sine, so a positive sine lowers y.
struct Displacement {
    int16_t dx, dy;
};

/* Adds `length` units towards heading `direction` (any integer; only its
 * nine low bits count). */
static void add_step(Displacement &d, uint32_t direction, uint16_t length)
{
    const uint32_t heading = direction & (HEADINGS - 1);
    // The table entry is scaled by length, then shifted down 8 bits: an entry of 256 with a length
    // of 25 adds 25. The sum wraps in 16 bits.
    d.dx = (int16_t)(uint16_t)(d.dx + ((cos_table[heading] * length) >> 8));
    d.dy = (int16_t)(uint16_t)(d.dy - ((sin_table[heading] * length) >> 8));
}

static uint16_t limited(uint32_t length)
{
    // Caps each add_step length at MAX_DISPLACEMENT, so a large accumulator value such as 300
    // becomes 255.
    return (uint16_t)(length < MAX_DISPLACEMENT ? length : MAX_DISPLACEMENT);
}

/* An arithmetic halving that ends at 0 from both sides. */
static int16_t halve(int16_t v)
{
    // Under an arithmetic shift, -1 >> 1 stays -1, so without this case a negative axis would
    // never reach 0 and the halving loop in move_player would not end. For example, -5 goes to -3,
    // -2, -1 and then 0.
    return v == -1 ? 0 : (int16_t)(v >> 1);
}

// First scans every tile the player's square overlaps: an off-map or solid tile refuses the move.
// Items on those tiles are picked up before the solid test, so a pickup can happen even when the
// move is refused. Then one tile further on each side is scanned for actors.
bool try_move(int32_t x, int32_t y)
{
    // For x = 1000 the square spans from 912 to 1088, which is columns 3 to 4.
    const int32_t c0 = (x - PLAYER_HALF_WIDTH) >> 8, c1 = (x + PLAYER_HALF_WIDTH) >> 8;
    const int32_t r0 = (y - PLAYER_HALF_WIDTH) >> 8, r1 = (y + PLAYER_HALF_WIDTH) >> 8;
    for (int32_t r = r0; r <= r1; r++) {
        for (int32_t c = c0; c <= c1; c++) {
            if (r < 0 || r >= MAP_SIZE || c < 0 || c >= MAP_SIZE) {
                return false;
            }
            if (tile_at(c, r) & TILE_ITEMS) {
                pick_up_items(c, r);
            }
            if (tile_at(c, r) & TILE_SOLID) {
                return false;
            }
        }
    }
    // The actor scan is one tile wider, since ACTOR_BLOCK_DISTANCE (191) reaches into a
    // neighbouring tile.
    for (int32_t r = r0 - 1; r <= r1 + 1; r++) {
        for (int32_t c = c0 - 1; c <= c1 + 1; c++) {
            if (r < 0 || r >= MAP_SIZE || c < 0 || c >= MAP_SIZE || !(tile_at(c, r) & TILE_ACTOR)) {
                continue;
            }
            const uint8_t index = object_at(c, r);
            // Indices past the live actor count or the array size are skipped, not read.
            if (index >= world.actor_count || index >= MAX_ACTORS) {
                continue;
            }
            const Actor &actor = world.actors[index];
            // Differences are folded to 16 bits, so positions on either side of the wrap still
            // give small signed distances.
            const int16_t ax = (int16_t)(uint16_t)(actor.x - (uint32_t)x);
            const int16_t ay = (int16_t)(uint16_t)(actor.y - (uint32_t)y);
            if (ax >= -ACTOR_BLOCK_DISTANCE && ax <= ACTOR_BLOCK_DISTANCE && ay >= -ACTOR_BLOCK_DISTANCE &&
                ay <= ACTOR_BLOCK_DISTANCE) {
                return false;
            }
        }
    }
    play.moved = 1;
    return true;
}

// Sums up to five add_step calls: accumulated strafe, strafe right and strafe left at half a step
// each, forward, and backward. Strafing uses the turned heading a, while forward and backward use
// game_state.angle. Since add_step masks a itself and move_player has stored a masked, both give
// the same heading.
static Displacement wanted_displacement(uint32_t a, uint16_t step)
{
    const ControlState &c = play.controls;
    Displacement d = {0, 0};
    const int32_t s = input.strafe_accum;
    if (s != 0) {
        // Strafe motion scaled by MOTION_SCALE. A negative value uses a+128 like the strafe-left
        // key, and a positive one adds 256 to get a+384 like strafe right.
        const int32_t v = (int32_t)((uint32_t)s * MOTION_SCALE);
        const uint16_t magnitude = (uint16_t)(v < 0 ? 0u - (uint32_t)v : (uint32_t)v);
        add_step(d, a + 128 + (v > 0 ? 256 : 0), limited(magnitude));
    }
    if (c.strafe_right) {
        add_step(d, a + 384, limited(step / 2));
    }
    if (c.strafe_left) {
        add_step(d, a + 128, limited(step / 2));
    }
    const uint32_t angle = game_state.angle;
    const int32_t m = input.forward_accum;
    const uint16_t f = c.forward ? step : 0;
    // A negative forward accumulator moves forward. The wrapped 16-bit subtraction adds its size
    // to the key step. For m = -2 with forward held and a step of 25, mf is 65520 and f - mf wraps
    // to 41, which is 25 + 16.
    const uint16_t mf = m < 0 ? (uint16_t)((uint32_t)m * MOTION_SCALE) : 0;
    if (f != mf) {
        add_step(d, angle, limited((uint16_t)(f - mf)));
    }
    // Backward is the key step plus a positive accumulator times eight, walked the opposite way at
    // angle+256. For example, 25 + 3 × 8 = 49.
    const uint16_t b = (uint16_t)((c.backward ? step : 0) + (m > 0 ? (uint32_t)m * MOTION_SCALE : 0));
    if (b != 0) {
        add_step(d, angle + 256, limited(b));
    }
    return d;
}

static void move_to(Actor &player, int32_t x, int32_t y)
{
    player.x = (uint16_t)x;
    player.y = (uint16_t)y;
}

void move_player()
{
    play.moved = 0;
    const ControlState &c = play.controls;
    const bool always_run = (settings.move_flags & MOVE_ALWAYS_RUN) != 0;
    // Walking is chosen when the run control matches Always Run, so holding run with Always Run on
    // walks. Running for 2 tics gives a step of 90 and a turn of 12.
    const bool walking = always_run == (c.run != 0);
    const uint16_t step = (uint16_t)(play.tics * (walking ? WALK_STEP : RUN_STEP));
    const uint16_t turn = (uint16_t)(play.tics * (walking ? WALK_TURN : RUN_TURN));

    // turn_accum is added before the keys. Turning right subtracts, so headings grow to the left.
    uint32_t a = (uint32_t)game_state.angle + (uint32_t)input.turn_accum;
    if (c.turn_right) {
        a -= turn;
    }
    if (c.turn_left) {
        a += turn;
    }
    game_state.angle = (uint16_t)(a & (HEADINGS - 1));

    const Displacement d = wanted_displacement(a, step);
    // The accumulators are cleared after being read and before the early return, so no motion
    // carries into the next pass.
    input.turn_accum = input.strafe_accum = input.forward_accum = 0;
    if (d.dx == 0 && d.dy == 0) {
        return;
    }

    Actor &player = world.actors[0];
    int16_t sx = d.dx, sy = d.dy;
    // Tries the full displacement first, then halves of it, until one fits or both axes are 0. For
    // example, dx 40 tries 40, 20, 10, 5, 2, 1.
    for (;;) {
        if (try_move(player.x + sx, player.y + sy)) {
            move_to(player, player.x + sx, player.y + sy);
            break;
        }
        sx = halve(sx);
        sy = halve(sy);
        if (sx == 0 && sy == 0) {
            break;
        }
    }
    // When halving cut the step, the part given up is tried on x alone first and only then on y,
    // so at a corner the x slide wins.
    if (sx != d.dx || sy != d.dy) {
        /* Slide: the rest along one axis only. */
        const int16_t rx = (int16_t)(d.dx - sx), ry = (int16_t)(d.dy - sy);
        if (try_move(player.x + rx, player.y)) {
            move_to(player, player.x + rx, player.y);
        } else if (try_move(player.x, player.y + ry)) {
            move_to(player, player.x, player.y + ry);
        }
    }
    // A door tile's masked bits are a door number, as player_use passes them to use_door, so on a
    // door the player keeps the area it had.
    const uint16_t tile = tile_at((player.x >> 8) & (MAP_SIZE - 1), (player.y >> 8) & (MAP_SIZE - 1));
    if (!(tile & TILE_DOOR)) {
        player.area = tile & TILE_AREA_MASK;
    }
}

/* Tile offsets and push directions by facing quadrant: east, north, west,
 * south. */
static const int8_t FRONT_X[4] = {1, 0, -1, 0};
static const int8_t FRONT_Y[4] = {0, -1, 0, 1};
// Maps each quadrant to the pushwall direction numbering (0 north, 1 east, 2 south, 3 west). For
// example, the east quadrant 0 pushes direction 1.
static const uint8_t PUSH_DIRECTION[4] = {1, 0, 3, 2};

void player_use()
{
    // use_latch makes one press act once: it is cleared on release and set on the first pass the
    // control is held.
    if (!play.controls.use) {
        play.use_latch = 0;
        return;
    }
    if (play.use_latch) {
        return;
    }
    play.use_latch = 1;
    // Adding 64, an eighth of 512 headings, rounds to the nearest quarter. Angle 100 gives (164 >>
    // 7) & 3 = 1, north. Angle 500 gives (564 >> 7) & 3 = 0, east.
    const int q = ((game_state.angle + 64) >> 7) & 3;
    const Actor &player = world.actors[0];
    const int column = (player.x >> 8) + FRONT_X[q];
    const int row = (player.y >> 8) + FRONT_Y[q];
    if (column < 0 || column >= MAP_SIZE || row < 0 || row >= MAP_SIZE) {
        return;
    }
    const uint16_t tile = tile_at(column, row);
    if (tile & TILE_DOOR) {
        use_door(tile & TILE_AREA_MASK);
    } else if ((tile & TILE_PUSHWALL) && world.pushwall.tiles_left == 0 &&
               pushwall_can_start(column, row, PUSH_DIRECTION[q])) {
        start_pushwall(column, row, PUSH_DIRECTION[q]);
    } else if (tile & TILE_EXIT) {
        request_sound(SOUND_EXIT_SWITCH_CODE);
        game_state.outcome = OUTCOME_EXIT;
    } else if (tile & TILE_SECRET_EXIT) {
        request_sound(SOUND_EXIT_SWITCH_CODE);
        game_state.outcome = OUTCOME_SECRET_EXIT;
    } else if (tile & TILE_WALL) {
        request_sound(SOUND_WALL_CODE);
    }
}

// Movement runs before use, so the use check sees this pass's position and heading.
void player_update()
{
    move_player();
    player_use();
    update_weapons();
}
