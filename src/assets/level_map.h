/* Level maps: turning a level's map resource into the run-time level (the
 * tile map, the wall-texture rows, the wall textures and sprite shapes it
 * needs, the static objects, doors and actors, the player's start, the level
 * totals and the partition tree), with the loading bar's progress; and the
 * automap's miniatures.
 *
 * A LevelMap resource is 64 x 64 tile bytes, 64 area numbers, then four
 * little-endian words: object count and offset, partition-tree record count
 * and offset. Anything it holds is checked before use: a map that could
 * make the game read or write outside an array fails to load. */
#pragma once

#include "base/catalogue.h"
#include "resources/resource_file.h"
#include "state/actor.h"

#include <cstdint>

constexpr uint32_t MAP_MIN_LENGTH = 4168;
constexpr uint32_t MAP_TILE_BYTES = 4096;
constexpr uint32_t MAP_AREA_NUMBERS_AT = 4096;
constexpr uint32_t MAP_HEADER_AT = 4160;
constexpr int LOADING_STEPS = 241;
constexpr uint32_t MINIATURE_BYTES = 256;
constexpr uint32_t MINIATURE_EXTRA_BYTES = 1280;
constexpr uint32_t MINIATURES_SIZE = 64 * MINIATURE_BYTES + MINIATURE_EXTRA_BYTES;

struct LevelMapState {
    uint16_t held_map_id;  /* 0 when no map is held */
    /* The loaded map resource; its tile bytes double as the object layer
     * where actors leave their index (saved with the game). */
    uint8_t *map;
    uint32_t map_length;
    /* While loading: wall pairs, then shapes, the level needs; and the
     * actor kinds placed. */
    uint8_t needed[256];
    uint8_t kind_placed[ACTOR_KIND_COUNT];
    /* Called with each step of the LOADING_STEPS the load goes through, to
     * move the loading bar; none where there is no bar (tools, tests). */
    void (*progress)(int step);
};
extern LevelMapState level_map;

/* Loads level n of the scenario. False when the map is missing, short or
 * inconsistent or a wall texture cannot be built; the caller releases what
 * was loaded and retries. Without a level table the program stops. */
bool load_level_map(uint16_t level);

/* Whether load_level_map takes map `map_id` of these bytes: an id that is
 * none of the game tables', the fixed part, and object records and a
 * partition tree inside the map that the renderer can walk. The tree's
 * record count goes to *bsp_count. */
bool level_map_usable(uint16_t map_id, const uint8_t *map, uint32_t length, uint16_t *bsp_count);

/* Whether level n of `scenario` (with the main file behind it, as the
 * game-data lookup has it) would load: the scenario holds a usable level
 * table with the level in it and a map level_map_usable takes, whose tree
 * record count goes to *bsp_count. The scenario need not be the current
 * one: nothing is loaded or held. A saved game or a demo that passes this
 * never reaches the loader's fatal end. */
bool scenario_level_loads(ResourceFile *scenario, uint16_t level, uint16_t *bsp_count);

/* Purges the held map and forgets every pointer into it. */
void release_level_map();

/* Unpacks wall texture t into its slot of the renderer's textures. */
bool load_wall_texture(int t, const uint8_t *remap);

/* Frees the 64 wall textures and the sprite shapes and empties their
 * slots. */
void free_level_graphics();

/* A new block of MINIATURES_SIZE bytes (free with SDL_free): a 16 x 16
 * sample of each loaded wall texture, then the extra miniatures. */
uint8_t *build_map_miniatures();
