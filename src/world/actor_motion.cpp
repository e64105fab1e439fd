/*
 * Moves actors across the tile grid. try_step claims the next tile along an actor's dir: it clears
 * TILE_ACTOR on the old tile, sets it and the object layer on the new one, and loads a full tile
 * of distance. select_chase_dir and select_dodge_dir set dir to each candidate in turn and keep
 * the first one try_step accepts. Callers then spend that distance through actor_step_x and
 * actor_step_y. Even directions are straight and odd ones diagonal.
 */
#include "world/actors.h"

#include "state/random.h"
#include "state/world.h"
#include "world/object_layer.h"

// Index 0 east, 1 north-east, 2 north, 3 north-west, 4 west, 5 south-west, 6 south, 7 south-east,
// 8 none; y grows southward.
const int8_t DIRECTION_DX[9] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
const int8_t DIRECTION_DY[9] = {0, -1, -1, -1, 0, 1, 1, 1, 0};

static uint16_t direction_of(const Actor &actor)
{
    // Any dir above none is read as none, so the 9-entry tables are never indexed past their end.
    return actor.dir <= DIR_NONE ? actor.dir : (uint16_t)DIR_NONE;
}

uint16_t actor_step_x(const Actor &actor, uint16_t distance)
{
    // Moving north-east by 64 from (1000, 1000) gives (1064, 936).
    return (uint16_t)(actor.x + DIRECTION_DX[direction_of(actor)] * distance);
}

uint16_t actor_step_y(const Actor &actor, uint16_t distance)
{
    return (uint16_t)(actor.y + DIRECTION_DY[direction_of(actor)] * distance);
}

static int axis_distance(uint16_t a, uint16_t b)
{
    return a > b ? a - b : b - a;
}

int distance_to_player(const Actor &actor)
{
    const Actor &player = world.actors[0];
    const int dx = axis_distance(actor.x, player.x), dy = axis_distance(actor.y, player.y);
    return dx > dy ? dx : dy;
}

bool too_close_to_player(const Actor &actor, uint16_t x, uint16_t y)
{
    const Actor &player = world.actors[0];
    // Only actors in an awake area are held back.
    return area_is_awake(actor.area) && axis_distance(x, player.x) <= ACTOR_KEEP_AWAY &&
           axis_distance(y, player.y) <= ACTOR_KEEP_AWAY;
}

static uint16_t reverse(uint16_t dir)
{
    // Adding 4 modulo 8 turns east 0 into west 4, and north-east 1 into south-west 5.
    return dir == DIR_NONE ? (uint16_t)DIR_NONE : (uint16_t)((dir + 4) & 7);
}

/* The diagonal between two straight directions; none for any other pair. */
static uint16_t join(uint16_t a, uint16_t b)
{
    // Rejects none, diagonals, and straight pairs on one axis, whose bit 1 matches: east 0 with
    // west 4, or north 2 with south 6.
    if (a == DIR_NONE || b == DIR_NONE || (a & 1) || (b & 1) || ((a ^ b) & 2) == 0) {
        return DIR_NONE;
    }
    /* Of two neighbouring straight directions the diagonal lies between;
     * south and east wrap round. */
    const uint16_t low = a < b ? a : b, high = a < b ? b : a;
    // East 0 and north 2 give north-east 1, and north 2 and west 4 give north-west 3; south 6 and
    // east 0 differ by 6, so they wrap to south-east.
    return high - low == 2 ? (uint16_t)(low + 1) : (uint16_t)DIR_SOUTH_EAST;
}

static bool off_map(int column, int row)
{
    return column < 0 || column >= MAP_SIZE || row < 0 || row >= MAP_SIZE;
}

/* A tile off the map is solid. */
static uint16_t tile_or_solid(int column, int row)
{
    return off_map(column, row) ? (uint16_t)TILE_SOLID : tile_at(column, row);
}

/* The door in front of a straight step that is not fully open: opened
 * when the actor may, and the actor waits at it. */
static bool open_door_ahead(Actor &actor, uint16_t tile)
{
    // On a door tile the low bits are the door number.
    Door &door = world.doors[tile & TILE_AREA_MASK];
    /* Locks 1 and 2 need the player's keys. */
    const uint16_t lock = door.kind >> 1;
    // A door kind of 2 to 5 gives lock 1 or 2.
    if (actor.kind == KIND_HOUND || lock == 1 || lock == 2) {
        return false;
    }
    if (door.state != DOOR_OPEN) {
        door.state = DOOR_OPENING;
    } else {
        door.timer = 0;
    }
    // With both flags set, think_chase retries try_step on later passes instead of choosing a new
    // direction.
    actor.flags |= ACTOR_WAITING_AT_DOOR | ACTOR_NO_DIRECTION;
    return true;
}

bool try_step(Actor &actor)
{
    const uint16_t dir = direction_of(actor);
    const int column = actor.tile_x + DIRECTION_DX[dir], row = actor.tile_y + DIRECTION_DY[dir];
    constexpr uint16_t BLOCKS = TILE_SOLID | TILE_ACTOR;
    if (dir == DIR_NONE) {
        /* Its own tile: nothing but the player can be in the way. */
    } else if ((dir & 1) == 0) {
        const uint16_t tile = tile_or_solid(column, row);
        // A door tile still marked solid goes to open_door_ahead, and its answer becomes the
        // step's result.
        if ((tile & (TILE_DOOR | TILE_SOLID)) == (TILE_DOOR | TILE_SOLID)) {
            return open_door_ahead(actor, tile);
        }
        if (tile & BLOCKS) {
            return false;
        }
    } else if ((tile_or_solid(column, actor.tile_y) | tile_or_solid(actor.tile_x, row) | tile_or_solid(column, row)) &
               BLOCKS) {
        // A diagonal needs both side tiles and the target clear, so no wall corner is cut, and no
        // door is opened diagonally.
        return false;
    }
    // This only bites for none, whose target is the actor's own tile; off-map straight and
    // diagonal targets already read as solid.
    if (off_map(column, row)) {
        return false;
    }
    // Tests the target tile's centre against ACTOR_KEEP_AWAY.
    if (too_close_to_player(actor, (uint16_t)(column * 256 + 128), (uint16_t)(row * 256 + 128))) {
        return false;
    }
    if (!off_map(actor.tile_x, actor.tile_y)) {
        tile_at(actor.tile_x, actor.tile_y) &= ~TILE_ACTOR;
    }
    uint16_t &target = tile_at(column, row);
    target |= TILE_ACTOR;
    // The actor's index in world.actors, cut to 8 bits.
    object_at(column, row) = (uint8_t)(&actor - world.actors);
    actor.tile_x = (uint16_t)column;
    actor.tile_y = (uint16_t)row;
    // A door tile's low bits are a door number, not an area, so the old area is kept.
    if (!(target & TILE_DOOR)) {
        actor.area = target & TILE_AREA_MASK;
    }
    // The full tile still to walk before the next direction choice.
    actor.distance = 256;
    actor.flags &= ~(ACTOR_WAITING_AT_DOOR | ACTOR_NO_DIRECTION);
    return true;
}

static bool try_direction(Actor &actor, uint16_t dir)
{
    actor.dir = dir;
    return try_step(actor);
}

static void give_up(Actor &actor)
{
    actor.dir = DIR_NONE;
    actor.flags |= ACTOR_NO_DIRECTION;
}

/* 16-bit magnitude of a difference of two positions. */
static uint16_t magnitude(int difference)
{
    return (uint16_t)(difference < 0 ? -difference : difference);
}

// Worked case: a player 600 east and 200 south makes east the primary and south the secondary.
// Turning back is left until last.
void select_chase_dir(Actor &actor)
{
    const Actor &player = world.actors[0];
    const uint16_t old_dir = direction_of(actor);
    const uint16_t turnaround = reverse(old_dir);
    const int dx = player.x - actor.x, dy = player.y - actor.y;
    uint16_t primary = dx > 0 ? DIR_EAST : dx == 0 ? DIR_NONE : DIR_WEST;
    uint16_t secondary = dy > 0 ? DIR_SOUTH : dy == 0 ? DIR_NONE : DIR_NORTH;
    // On a tie x stays primary.
    if (magnitude(dx) < magnitude(dy)) {
        const uint16_t swap = primary;
        primary = secondary;
        secondary = swap;
    }
    if (secondary == turnaround) {
        secondary = DIR_NONE;
    }
    if (primary != DIR_NONE && primary != turnaround && try_direction(actor, primary)) {
        return;
    }
    if (secondary != DIR_NONE && try_direction(actor, secondary)) {
        return;
    }
    if (old_dir != DIR_NONE && try_direction(actor, old_dir)) {
        return;
    }
    static const uint16_t SEARCH[2][3] = {
        {DIR_WEST, DIR_NORTH_WEST, DIR_NORTH},
        {DIR_NORTH, DIR_NORTH_WEST, DIR_WEST},
    };
    // The random byte is taken only when the first three tries fail.
    for (uint16_t dir : SEARCH[take_random_byte() & 1]) {
        if (dir != turnaround && try_direction(actor, dir)) {
            return;
        }
    }
    /* Also when the old direction was none: the actor then tries to stay
     * on its own tile. */
    if (try_direction(actor, turnaround)) {
        return;
    }
    give_up(actor);
}

// A random byte decides whether the axis with the larger gap or the other comes first. Directions
// towards the player are tried before those away, and the reverse comes last.
void select_dodge_dir(Actor &actor)
{
    const Actor &player = world.actors[0];
    const int dx = player.x - actor.x, dy = player.y - actor.y;
    // A zero gap counts as west or north.
    const uint16_t toward_x = dx > 0 ? DIR_EAST : DIR_WEST, away_x = reverse(toward_x);
    const uint16_t toward_y = dy > 0 ? DIR_SOUTH : DIR_NORTH, away_y = reverse(toward_y);
    const bool x_major = magnitude(dx) > magnitude(dy);
    const uint16_t major_toward = x_major ? toward_x : toward_y, minor_toward = x_major ? toward_y : toward_x;
    const uint16_t major_away = x_major ? away_x : away_y, minor_away = x_major ? away_y : away_x;
    const uint16_t turnaround = reverse(direction_of(actor));
    uint16_t order[4];
    if (take_random_byte() & 1) {
        order[0] = major_toward, order[1] = minor_toward, order[2] = major_away, order[3] = minor_away;
    } else {
        order[0] = minor_toward, order[1] = major_toward, order[2] = minor_away, order[3] = major_away;
    }
    // order[0] and order[1] are one x and one y direction towards the player, so this is the
    // diagonal towards it: east and north give north-east.
    const uint16_t diagonal = join(order[0], order[1]);
    if (diagonal != DIR_NONE && diagonal != turnaround && try_direction(actor, diagonal)) {
        return;
    }
    for (uint16_t dir : order) {
        if (dir != turnaround && try_direction(actor, dir)) {
            return;
        }
    }
    if (try_direction(actor, turnaround)) {
        return;
    }
    give_up(actor);
}
