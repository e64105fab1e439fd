/* The byte layouts a compiled level is made of: the level map resource
 * ('KDAT' first_map_id + n), its map objects and its partition-tree
 * records, and the level table, together with the game's fixed tables the
 * compiler needs to place objects (static kinds, actor kinds and the
 * pictures each kind needs loaded). Offsets, object types and record
 * flags the game itself reads by come from the game's own headers. */
#pragma once

#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "state/level_table.h"
#include "state/level_view.h"
#include "state/world.h"

#include <cstddef>
#include <cstdint>

/* ---- Level map resource ------------------------------------------------- */

/* Tile bytes: floor is 0..63 (the area code); wall pair p is 0x81 + p. */
constexpr uint8_t TILE_WALL_FIRST = 0x81;
constexpr bool tile_is_wall(uint8_t tile) { return tile >= 0x80; }

/* ---- Map objects -------------------------------------------------------- */

constexpr int MAP_AMBUSH_KINDS = 14;

/* Facing of each start type, in 1/512 turn (0 east, 128 north). */
constexpr uint16_t START_FACING[4] = {128, 0, 384, 256};

/* Door kinds: bit 0 is the orientation (0: the door joins its west and
 * east neighbours, 1: its south and north ones), bits 1..2 the lock. */
enum MapDoorLock : uint8_t {
    MAP_LOCK_PLAIN = 0,   /* plain door */
    MAP_LOCK_GOLD = 1,   /* needs key bit 0 */
    MAP_LOCK_SILVER = 2, /* needs key bit 1 */
    MAP_LOCK_IRON = 3,   /* no key, heavier look */
};
constexpr uint8_t door_kind(MapDoorLock lock, bool south_north) { return (uint8_t)(lock * 2 + (south_north ? 1 : 0)); }

/* Pictures 160..164 are treasures the intermission counts. */
constexpr bool static_is_treasure(int kind) { return kind >= 25 && kind <= 29; }

/* An inclusive range of pictures. */
struct ShapeRange {
    uint16_t first, last;
};
/* Every picture an actor of the kind shows while standing, walking,
 * attacking, in pain or dying, and the item it drops. */
extern const ShapeRange ACTOR_KIND_STATE_SHAPES[ACTOR_KIND_COUNT][3];
extern const uint16_t ACTOR_KIND_DROP[ACTOR_KIND_COUNT];
constexpr int ACTOR_ARMOURED_BOSS = 10;
constexpr int ACTOR_BOSS = 11;   /* its death ends the level */

/* ---- Partition tree ----------------------------------------------------- */

/* Records are the game's BspRecord. A node's kind: 0 a horizontal line
 * compared with y, 1 a vertical one compared with x. */
constexpr uint8_t TREE_SPLIT_Y = 0;
constexpr uint8_t TREE_SPLIT_X = 1;

/* Which way a wall face looks, named by the side of its line the viewer
 * must be on: east of a vertical line (0), south of a horizontal one (1),
 * west (2), north (3). */
enum FaceOrientation : uint8_t {
    FACE_EAST = 0,
    FACE_SOUTH = 1,
    FACE_WEST = 2,
    FACE_NORTH = 3,
};
constexpr bool face_is_vertical(int o) { return (o & 1) == 0; }
/* True when the face is seen from the side of greater coordinates. */
constexpr bool face_seen_from_greater(int o) { return o == FACE_EAST || o == FACE_SOUTH; }


/* ---- Level table -------------------------------------------------------- */

