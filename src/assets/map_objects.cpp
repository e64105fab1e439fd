/*
 * Reads a level's object records and turns each one into run-time state: the player's start,
 * static objects, doors, pushwalls, exit tiles and actors. It writes flags into the tile map and
 * fills the world's arrays. place_map_objects walks the records and hands each cell inside the map
 * to place_object, which picks a placer by type range and ignores types outside every range. The
 * placers also mark the shapes the level needs and raise its treasure, secret and kill totals.
 * Actor kinds are only flagged while placing, so mark_actor_shapes must run after the walk to mark
 * the shapes of every kind seen.
 */
#include "assets/map_objects.h"

#include "assets/level_map.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>

// Indexed by type - OBJECT_STATIC_FIRST. Each entry's bits are ORed into its tile and its shape is
// marked as needed; entries with 0 add no tile bits.
const StaticKind STATIC_KINDS[STATIC_KIND_COUNT] = {
    {0, 135},
    {TILE_SOLID, 136}, {TILE_SOLID, 137}, {TILE_SOLID, 138},
    {0, 139},
    {TILE_ITEMS, 140},
    {TILE_SOLID, 141}, {TILE_SOLID, 142}, {TILE_SOLID, 143}, {TILE_SOLID, 144}, {TILE_SOLID, 145},
    {0, 146}, {0, 147}, {0, 148},
    {TILE_SOLID, 149}, {TILE_SOLID, 150},
    {TILE_ITEMS, 151}, {TILE_ITEMS, 152}, {TILE_ITEMS, 153}, {TILE_ITEMS, 154}, {TILE_ITEMS, 155},
    {TILE_ITEMS, 156}, {TILE_ITEMS, 157}, {TILE_ITEMS, 158}, {TILE_ITEMS, 159}, {TILE_ITEMS, 160},
    {TILE_ITEMS, 161}, {TILE_ITEMS, 162}, {TILE_ITEMS, 163}, {TILE_ITEMS, 164},
    {TILE_SOLID, 165}, {TILE_SOLID, 166},
    {TILE_ITEMS, 167}, {TILE_ITEMS, 168}, {TILE_ITEMS, 169}, {TILE_ITEMS, 170},
    {0, 40},
};
// Statics whose shape falls in 160..164 inclusive each add one to the level's treasure total.
constexpr uint16_t TREASURE_FIRST_SHAPE = 160;
constexpr uint16_t TREASURE_LAST_SHAPE = 164;

/* The shapes an actor kind shows: up to two ranges and two single shapes
 * (0: none), the singles being what it drops. Kind 9 drops the silver key
 * (152) as well as being listed with the gold one, so both are loaded;
 * otherwise its key would be invisible on a level without another. */
struct KindShapes {
    uint8_t ranges[2][2];
    uint8_t singles[2];
};

// Indexed by actor kind, the same value as type - OBJECT_ACTOR_FIRST or type -
// OBJECT_AMBUSH_FIRST. Kinds 13 to 16 list no range, only one single shape.
static const KindShapes KIND_SHAPES[ACTOR_KIND_COUNT] = {
    {{{30, 40}, {0, 0}}, {157, 0}},
    {{{94, 104}, {0, 0}}, {157, 0}},
    {{{114, 124}, {0, 0}}, {157, 158}},
    {{{20, 29}, {0, 0}}, {0, 0}},
    {{{83, 93}, {0, 0}}, {157, 0}},
    {{{41, 50}, {0, 0}}, {151, 0}},
    {{{105, 113}, {0, 0}}, {151, 0}},
    {{{125, 134}, {0, 0}}, {151, 0}},
    {{{61, 71}, {0, 0}}, {151, 0}},
    {{{9, 19}, {0, 0}}, {151, 152}},
    {{{51, 60}, {72, 82}}, {0, 0}},
    {{{51, 60}, {72, 82}}, {0, 0}},
    {{{51, 60}, {72, 82}}, {0, 0}},
    {{{0, 0}, {0, 0}}, {171, 0}},
    {{{0, 0}, {0, 0}}, {172, 0}},
    {{{0, 0}, {0, 0}}, {173, 0}},
    {{{0, 0}, {0, 0}}, {174, 0}},
};

// Indexed by start type - OBJECT_START_FIRST, so facing north (19) starts at angle 128 and facing
// east (20) at 0.
static const uint16_t START_FACINGS[4] = {128, 0, 384, 256};

// A door tile is replaced wholesale by these flags ORed with the door's index, while a pushwall
// keeps its tile's other bits.
constexpr uint16_t DOOR_TILE = TILE_WALL | TILE_DOOR | TILE_SOLID;
constexpr uint16_t PUSHWALL_TILE = TILE_WALL | TILE_PUSHWALL | TILE_SOLID;
constexpr uint16_t ACTOR_NEW_FLAGS = ACTOR_NO_DIRECTION | ACTOR_SHOOTABLE;

// Middle of a tile in units of 256 per tile: column 5 gives 1280 + 128 = 1408.
static uint16_t tile_centre(uint8_t tile) { return (uint16_t)(tile * 256 + 128); }

/* Area code of a neighbouring tile; the map's edge has none, so a door
 * placed there sees area 0 beyond it. */
static uint16_t area_code_at(int column, int row)
{
    if (column < 0 || column >= MAP_SIZE || row < 0 || row >= MAP_SIZE) {
        return 0;
    }
    return tile_at(column, row) & TILE_AREA_MASK;
}

static void place_player(uint8_t column, uint8_t row, uint8_t type)
{
    // Slot 0 of the actor array is the player, so a second start record moves it again rather than
    // adding an actor.
    Actor &player = world.actors[0];
    player.x = tile_centre(column);
    player.y = tile_centre(row);
    player.kind = PLAYER_KIND;
    player.area = tile_at(column, row) & TILE_AREA_MASK;
    game_state.angle = START_FACINGS[type - OBJECT_START_FIRST];
    // Connections are cleared and mark_awake_areas runs only after the player's area has been set.
    world.connection_count = 0;
    mark_awake_areas();
}

static void place_static(uint8_t column, uint8_t row, int kind)
{
    // When the static array is full, further statics are dropped silently, along with their tile
    // bits, needed shapes and treasure counts.
    if (world.static_count >= MAX_STATICS) {
        return;
    }
    const StaticKind &info = STATIC_KINDS[kind];
    uint16_t &tile = tile_at(column, row);
    world.statics[world.static_count++] = {tile_centre(column), tile_centre(row), info.shape,
                                           (uint16_t)(tile & TILE_AREA_MASK)};
    // The kind's bits are ORed in after the area was read, so a solid or pickup flag joins the
    // tile's existing bits.
    tile |= info.tile_bits;
    level_map.needed[info.shape] = 1;
    if (info.shape >= TREASURE_FIRST_SHAPE && info.shape <= TREASURE_LAST_SHAPE) {
        game_state.treasures_total++;
    }
}

static void place_door(uint8_t column, uint8_t row, uint16_t kind)
{
    if (world.door_count >= MAX_DOORS) {
        return;
    }
    Door door = {};
    door.tile_x = column;
    door.tile_y = row;
    door.state = DOOR_CLOSED;
    door.kind = kind;
    // Odd kinds take their sides from the cells at row + 1 and row - 1, even kinds from column - 1
    // and column + 1; kind 3 at (10, 4) reads areas at (10, 5) and (10, 3).
    if (kind & 1) {
        door.side_a = area_code_at(column, row + 1);
        door.side_b = area_code_at(column, row - 1);
    } else {
        door.side_a = area_code_at(column - 1, row);
        door.side_b = area_code_at(column + 1, row);
    }
    const uint16_t number = world.door_count++;
    world.doors[number] = door;
    // The tile is overwritten, so its area bits are gone; its low bits now hold the door's index
    // into world.doors.
    tile_at(column, row) = DOOR_TILE | number;
}

/* The pushwall's faces are entered for every cell it can slide over, so
 * it is drawn wherever it comes to rest. */
static void place_pushwall(uint8_t column, uint8_t row, uint8_t pair)
{
    // Each pushwall record adds one secret, even when none of its cells receive faces.
    game_state.secrets_total++;
    tile_at(column, row) |= PUSHWALL_TILE;
    // The cell itself, then up to two cells each way along the row and along the column.
    static const int8_t STEPS[9][2] = {{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}, {0, 1}, {0, 2}, {0, -1}, {0, -2}};
    for (const auto &step : STEPS) {
        const int x = column + step[0], y = row + step[1];
        // Cells off the map, or whose column-indexed entry (offset by 64) already holds a wall,
        // are left as they are.
        if (x < 0 || x >= MAP_SIZE || y < 0 || y >= MAP_SIZE || level_view.wall_rows[64 + x][y] != NO_WALL) {
            continue;
        }
        // Pair is 1-based: pair 3 gives face 4 in the row table and face 5 in the column table.
        level_view.wall_rows[y][x] = (uint8_t)(2 * pair - 2);
        level_view.wall_rows[64 + x][y] = (uint8_t)(2 * pair - 1);
    }
}

static void place_actor(uint8_t *map, uint8_t column, uint8_t row, int kind, bool ambush)
{
    if (world.actor_count >= MAX_ACTORS) {
        return;
    }
    // Set only once the actor fits in the array, so mark_actor_shapes later loads this kind's
    // shapes.
    level_map.kind_placed[kind] = 1;
    const ActorKind &info = actor_kinds[kind];
    const ActorState &stand = actor_states[info.stand_state];
    uint16_t &tile = tile_at(column, row);
    Actor actor = {};
    actor.x = tile_centre(column);
    actor.y = tile_centre(row);
    actor.tile_x = column;
    actor.tile_y = row;
    actor.area = tile & TILE_AREA_MASK;
    actor.kind = kind;
    // The actor starts in its kind's stand state, taking that state's shape and tic count.
    actor.state = info.stand_state;
    actor.shape = stand.shape;
    actor.tics_left = stand.tics;
    actor.hit_points = info.hit_points;
    actor.speed = info.speed;
    actor.dir = DIR_NONE;
    // Only kinds up to LAST_ENEMY_KIND get the new-actor flags and count towards the kill total;
    // other kinds start with no flags except, possibly, the ambush one.
    if (kind <= LAST_ENEMY_KIND) {
        actor.flags = ACTOR_NEW_FLAGS;
        game_state.kills_total++;
    }
    if (ambush) {
        actor.flags |= ACTOR_AMBUSH;
    }
    const uint16_t index = world.actor_count++;
    world.actors[index] = actor;
    tile |= TILE_ACTOR;
    // The record's cell in the map buffer receives the actor's index as a byte, tying the cell to
    // its slot.
    map[row * MAP_SIZE + column] = (uint8_t)index;
}

static void place_object(uint8_t *map, uint8_t column, uint8_t row, uint8_t type, uint8_t pair)
{
    // Start types run from OBJECT_START_FIRST up to just below the first static type, which gives
    // 19 to 22.
    if (type >= OBJECT_START_FIRST && type < OBJECT_STATIC_FIRST) {
        place_player(column, row, type);
    } else if (type >= OBJECT_STATIC_FIRST && type < OBJECT_STATIC_FIRST + STATIC_KIND_COUNT) {
        place_static(column, row, type - OBJECT_STATIC_FIRST);
    } else if (type >= OBJECT_DOOR_FIRST && type < OBJECT_PUSHWALL) {
        place_door(column, row, type - OBJECT_DOOR_FIRST);
    } else if (type == OBJECT_PUSHWALL) {
        place_pushwall(column, row, pair);
    } else if (type == OBJECT_EXIT) {
        tile_at(column, row) |= TILE_EXIT | TILE_SOLID;
    } else if (type == OBJECT_SECRET_EXIT) {
        tile_at(column, row) |= TILE_SECRET_EXIT | TILE_SOLID;
    } else if (type >= OBJECT_ACTOR_FIRST && type < OBJECT_ACTOR_FIRST + ACTOR_KIND_COUNT) {
        place_actor(map, column, row, type - OBJECT_ACTOR_FIRST, false);
    } else if (type >= OBJECT_AMBUSH_FIRST && type < OBJECT_AMBUSH_FIRST + 14) {
        place_actor(map, column, row, type - OBJECT_AMBUSH_FIRST, true);
    }
}

void place_map_objects(uint8_t *map, uint32_t length, uint32_t offset, uint16_t count)
{
    // Records are three bytes (column, row, type), except that pushwalls add a pair byte; from
    // offset 100, a pushwall takes bytes 100..103 and the next record starts at 104.
    uint32_t at = offset;
    for (uint16_t i = 0; i < count; i++) {
        // The walk stops at the first record that would run past length, and later records stay
        // unplaced.
        if (at + 3 > length) {
            return;
        }
        const uint8_t column = map[at], row = map[at + 1], type = map[at + 2];
        uint8_t pair = 0;
        if (type == OBJECT_PUSHWALL) {
            if (at + 4 > length) {
                return;
            }
            pair = map[at + 3];
            at += 4;
        } else {
            at += 3;
        }
        /* Every placement indexes the tile map by the record's cell. */
        if (column < MAP_SIZE && row < MAP_SIZE) {
            // Records whose cell lies off the map are still consumed but place nothing.
            place_object(map, column, row, type, pair);
        }
    }
}

static void mark_range(uint8_t first, uint8_t last)
{
    // A first shape of 0 means no range, so nothing is marked; mark_range(s, s) marks just the
    // single shape s.
    for (int s = first; first && s <= last; s++) {
        level_map.needed[s] = 1;
    }
}

// Kind 10 with shape 75 misses the first range, 51..60, but falls in the second, 72..82, so the
// call returns true.
bool actor_kind_shows_shape(int kind, int shape)
{
    const KindShapes &shapes = KIND_SHAPES[kind];
    for (const auto &range : shapes.ranges) {
        if (range[0] != 0 && shape >= range[0] && shape <= range[1]) {
            return true;
        }
    }
    // Shape 0 never matches, since unused singles hold 0.
    return shape != 0 && (shape == shapes.singles[0] || shape == shapes.singles[1]);
}

void mark_actor_shapes()
{
    for (int kind = 0; kind < ACTOR_KIND_COUNT; kind++) {
        // Only kinds flagged by place_actor are marked, so the result is complete only after
        // place_map_objects has run.
        if (!level_map.kind_placed[kind]) {
            continue;
        }
        const KindShapes &shapes = KIND_SHAPES[kind];
        for (const auto &range : shapes.ranges) {
            mark_range(range[0], range[1]);
        }
        for (uint8_t single : shapes.singles) {
            mark_range(single, single);
        }
    }
}
