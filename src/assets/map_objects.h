/* The map loader's object walk: player start, static objects, doors,
 * pushwalls, exit switches and actors placed into the run-time level. */
#pragma once

#include <cstdint>

/* Map object types. */
constexpr uint8_t OBJECT_START_FIRST = 19;   /* 19..22: facing north, east, south, west */
constexpr uint8_t OBJECT_STATIC_FIRST = 23;  /* + static kind 0..36 */
constexpr uint8_t OBJECT_DOOR_FIRST = 90;    /* + door kind 0..7 */
constexpr uint8_t OBJECT_PUSHWALL = 98;      /* a fourth byte: the 1-based wall pair */
constexpr uint8_t OBJECT_EXIT = 100;
constexpr uint8_t OBJECT_SECRET_EXIT = 101;
constexpr uint8_t OBJECT_ACTOR_FIRST = 108;  /* + actor kind 0..16 */
constexpr uint8_t OBJECT_AMBUSH_FIRST = 126; /* + actor kind 0..13 */

constexpr int STATIC_KIND_COUNT = 37;

/* What a static object adds to its tile, and the shape it shows. */
struct StaticKind {
    uint16_t tile_bits;  /* TILE_SOLID blocks, TILE_ITEMS can be picked up */
    uint16_t shape;
};
extern const StaticKind STATIC_KINDS[STATIC_KIND_COUNT];

/* Whether a level holding an actor of `kind` (0..16) loads `shape`. */
bool actor_kind_shows_shape(int kind, int shape);

/* Walks `count` records from `offset` of the map (already checked to lie
 * inside `length` at three bytes each) and places them, marking the shapes
 * of static objects and the actor kinds placed. */
void place_map_objects(uint8_t *map, uint32_t length, uint32_t offset, uint16_t count);

/* Marks the shapes every placed actor kind shows. */
void mark_actor_shapes();
