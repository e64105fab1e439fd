/* The level data the renderer draws, filled by the level loader at every
 * level start: the partition tree, the wall-texture rows, the wall textures
 * and the sprite shapes. The renderer only reads it, except for the
 * SEG_SEEN flags it sets on the tree's segments. */
#pragma once

#include <cstddef>
#include <cstdint>

/* One partition-tree record, 6 bytes, either a node or a wall segment
 * (REC_SEGMENT set in `flags`). The array may lie at any byte offset of
 * the loaded map, so the record has no alignment. Our level compiler
 * writes the same record.
 *
 * Node:    plane = split line (half tiles); flags = 0 for a horizontal line
 *          (compare y), 1..0x7F for a vertical one (compare x); the next
 *          four bytes are the greater child and the lesser child, as
 *          little-endian words (bsp_greater_child, bsp_lesser_child).
 * Segment: plane = the line it lies on (half tiles); flags = orientation
 *          (bits 0..1) and the SEG_ bits; start and end (half tiles),
 *          texture row byte, area code. */
struct BspRecord {
    uint8_t plane;
    uint8_t flags;
    uint8_t start;
    uint8_t end;
    uint8_t row;
    uint8_t area;
};
static_assert(sizeof(BspRecord) == 6);
static_assert(alignof(BspRecord) == 1);
static_assert(offsetof(BspRecord, start) == 2);
static_assert(offsetof(BspRecord, row) == 4);

constexpr uint8_t SEG_ORIENTATION = 0x03;
constexpr uint8_t SEG_SEEN = 0x10;    /* some part survived clipping (the automap shows it) */
constexpr uint8_t SEG_HIDDEN = 0x20;  /* skipped by the renderer (a pushwall that moved on) */
constexpr uint8_t SEG_LAST = 0x40;    /* ends a list of consecutive segments */
constexpr uint8_t REC_SEGMENT = 0x80;

/* Texture row bytes of a segment: 0..127 rows built from the tile map,
 * the door frame, and doors from DOOR_ROW_BASE + door number. */
constexpr uint8_t DOOR_FRAME_ROW = 128;
constexpr uint8_t DOOR_ROW_BASE = 129;

inline uint16_t bsp_greater_child(const BspRecord *record)
{
    return (uint16_t)(record->start | record->end << 8);
}

inline uint16_t bsp_lesser_child(const BspRecord *record)
{
    return (uint16_t)(record->row | record->area << 8);
}

constexpr int WALL_ROW_COUNT = 133;   /* 128 from the map, the door frame, 4 door faces */
constexpr int WALL_ROW_LENGTH = 64;
constexpr uint8_t NO_WALL = 0xFF;
constexpr int WALL_TEXTURE_COUNT = 64;
/* Wall tile bytes 0x80 + 1 + p name texture pair p (textures 2p, 2p + 1);
 * a pair 29 would need texture 58, which is never loaded. */
constexpr int WALL_PAIR_COUNT = 29;
constexpr int WALL_TEXTURE_SIZE = 128;  /* texels per side, stored column by column */
constexpr int WALL_TEXTURE_BYTES = WALL_TEXTURE_SIZE * WALL_TEXTURE_SIZE;
constexpr int WALL_TEXTURE_FLAG_COUNT = 256;
constexpr uint16_t TEXTURE_NEVER_MIRRORED = 0x4000;
constexpr int SHAPE_SLOTS = 175;        /* slots 1..174; 0 is never used */

/* A sprite image as unpacked from the game data, big-endian: u16 width,
 * then a u16 offset per column to its post list; posts are {top, bottom,
 * pixels} u16 triples (rows in half texels) ended by a first word of
 * 0xFFFF. `size` bounds every read the drawer makes. An empty slot has no
 * bytes. */
struct Shape {
    uint8_t *bytes;  /* SDL heap block owned by the loader */
    uint32_t size;
};

/* The shape's width in columns; 0 when it is too short to hold one. */
inline uint16_t shape_width(const Shape *shape)
{
    return shape->size >= 2 ? (uint16_t)(shape->bytes[0] << 8 | shape->bytes[1]) : 0;
}

struct LevelView {
    /* The partition tree inside the loaded map; record 0 is the root. */
    BspRecord *bsp;
    uint16_t bsp_count;
    /* The segment of the moving pushwall, or none; drawn displaced by the
     * pushwall's offset. */
    BspRecord *pushwall_segment;
    /* Wall texture numbers by [row][tile along the line], NO_WALL where
     * there is none. Rows 0..127 come from the tile map (loader), rows
     * 128..132 are the door frame and door faces (view_setup). */
    uint8_t wall_rows[WALL_ROW_COUNT][WALL_ROW_LENGTH];
    /* WALL_TEXTURE_BYTES each, column by column; none where not loaded. */
    uint8_t *wall_textures[WALL_TEXTURE_COUNT];
    /* Entry t + 1 of the scenario's wall-texture list for texture t;
     * TEXTURE_NEVER_MIRRORED keeps mirrored faces unmirrored. */
    uint16_t wall_texture_flags[WALL_TEXTURE_FLAG_COUNT];
    Shape shapes[SHAPE_SLOTS];
};
extern LevelView level_view;

/* The first wall segment of level_view's tree, in index order, on the face
 * of tile (column, row) that a pushwall moving towards `direction` (0 north,
 * 1 east, 2 south, 3 west) shows the player: the face it is pushed from.
 * None when the tree has no such segment. */
BspRecord *bsp_pushwall_face(int column, int row, int direction);

/* Deepest partition tree the renderer walks. */
constexpr int BSP_MAX_DEPTH = 128;

/* True when the tree of `count` records can be drawn safely: every child
 * index reached from the root is inside the array, no record is reached
 * twice (no loops, no shared subtrees), no path is deeper than
 * BSP_MAX_DEPTH, and every segment list ends with SEG_LAST inside the
 * array. The loader refuses a map whose tree fails this. An empty tree is
 * valid and draws nothing. */
bool bsp_tree_valid(const BspRecord *records, uint32_t count);
