/* The byte layouts a compiled level is made of: the level map resource
 * ('KDAT' first_map_id + n), its map objects and its partition-tree
 * records, and the level table, together with the game's fixed tables the
 * compiler needs to place objects (static kinds, actor kinds and the
 * pictures each kind needs loaded). */
#pragma once

#include <cstddef>
#include <cstdint>

/* ---- Level map resource ------------------------------------------------- */

constexpr int MAP_SIDE = 64;
constexpr size_t LEVEL_TILES_SIZE = 4096;
constexpr size_t LEVEL_AREA_NUMBERS_AT = 4096;
constexpr size_t LEVEL_AREA_CODES = 64;
/* Four little-endian words: object_count, object_offset, bsp_count,
 * bsp_offset. */
constexpr size_t LEVEL_HEADER_AT = 4160;
constexpr size_t LEVEL_MIN_LENGTH = 4168;

/* Tile bytes: floor is 0..63 (the area code); wall pair p is 0x81 + p.
 * Pair 29 would need texture 58, which the game never loads. */
constexpr uint8_t TILE_WALL_FIRST = 0x81;
constexpr int WALL_PAIR_COUNT = 29;
constexpr bool tile_is_wall(uint8_t tile) { return tile >= 0x80; }

/* ---- Map objects -------------------------------------------------------- */

enum MapObjectType : uint8_t {
    OBJECT_START_NORTH = 19,
    OBJECT_START_EAST = 20,
    OBJECT_START_SOUTH = 21,
    OBJECT_START_WEST = 22,
    OBJECT_STATIC_FIRST = 23,  /* + static kind 0..36 */
    OBJECT_DOOR_FIRST = 90,    /* + door kind 0..7 */
    OBJECT_PUSHWALL = 98,      /* four bytes: the fourth is the 1-based wall pair */
    OBJECT_EXIT = 100,
    OBJECT_SECRET_EXIT = 101,
    OBJECT_ACTOR_FIRST = 108,  /* + actor kind 0..16 */
    OBJECT_AMBUSH_FIRST = 126, /* + actor kind 0..13 */
};

constexpr int MAP_STATIC_KINDS = 37;
constexpr int MAP_ACTOR_KINDS = 17;
constexpr int MAP_AMBUSH_KINDS = 14;
constexpr int MAP_MAX_STATICS = 400;
constexpr int MAP_MAX_DOORS = 64;
constexpr int MAP_MAX_ACTORS = 127; /* besides the player */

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

/* Tile bits the loader adds for a static kind, and the picture it shows. */
constexpr uint16_t STATIC_BLOCKS = 0x0080;
constexpr uint16_t STATIC_PICKUP = 0x1000;
struct StaticKindInfo {
    uint16_t tile_bits;
    uint16_t shape;
};
extern const StaticKindInfo MAP_STATIC_INFO[MAP_STATIC_KINDS];
/* Pictures 160..164 are treasures the intermission counts. */
constexpr bool static_is_treasure(int kind) { return kind >= 25 && kind <= 29; }

/* The pictures the loader marks for an actor kind (inclusive ranges), and
 * the picture each kind leaves behind when killed (0: none). */
struct ShapeRange {
    uint16_t first, last;
};
struct ActorKindShapes {
    ShapeRange ranges[3];
    int range_count;
};
extern const ActorKindShapes ACTOR_KIND_SHAPES[MAP_ACTOR_KINDS];
/* Every picture an actor of the kind shows while standing, walking,
 * attacking, in pain or dying, and the item it drops. */
extern const ShapeRange ACTOR_KIND_STATE_SHAPES[MAP_ACTOR_KINDS][3];
extern const uint16_t ACTOR_KIND_DROP[MAP_ACTOR_KINDS];
/* Kinds counted in a level's kill total (the wanderers 13..16 are not). */
constexpr bool actor_is_enemy(int kind) { return kind <= 12; }
constexpr int ACTOR_ARMOURED_BOSS = 10;
constexpr int ACTOR_BOSS = 11;   /* its death ends the level */

/* ---- Partition tree ----------------------------------------------------- */

/* One 6-byte record. A node (flags bit 0x80 clear): split line, kind (0
 * horizontal line compared with y, 1 vertical compared with x), then the
 * greater and the lesser child as little-endian words. A wall segment:
 * plane, flags, start, end, texture row, area. Lines are in half tiles. */
struct TreeRecord {
    uint8_t line;
    uint8_t flags;
    uint8_t start;
    uint8_t end;
    uint8_t row;
    uint8_t area;
};
static_assert(sizeof(TreeRecord) == 6);
static_assert(offsetof(TreeRecord, row) == 4);

constexpr uint8_t TREE_SEGMENT = 0x80;
constexpr uint8_t TREE_LIST_END = 0x40;
constexpr uint8_t TREE_ORIENTATION = 0x03;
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

/* The game refuses a tree with a path longer than this, counting the root
 * and the list at the end. */
constexpr int TREE_MAX_DEPTH = 128;

constexpr uint8_t ROW_DOOR_FRAME = 128;
constexpr uint8_t ROW_DOOR_FIRST = 129;  /* + door number */

inline uint16_t tree_greater(const TreeRecord &r) { return (uint16_t)(r.start | r.end << 8); }
inline uint16_t tree_lesser(const TreeRecord &r) { return (uint16_t)(r.row | r.area << 8); }

/* ---- Level table -------------------------------------------------------- */

constexpr uint16_t LEVEL_END = 0xFFFF;  /* next or secret level: the game is won */
constexpr uint16_t SOUND_IDS_END = 0xFFFF;
