#include "assets/level_map.h"

#include "assets/game_tables.h"
#include "assets/map_objects.h"
#include "assets/sprite_shapes.h"
#include "assets/wall_texture.h"
#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/level_table.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>

LevelMapState level_map;

constexpr uint8_t TILE_WALL_BYTE = 0x80;
constexpr int DOOR_TEXTURE_FIRST = 59;
constexpr int DOOR_FRAME_TEXTURE = 63;
constexpr uint32_t BSP_RECORD_BYTES = 6;

void free_level_graphics()
{
    for (uint8_t *&texture : level_view.wall_textures) {
        SDL_free(texture);
        texture = nullptr;
    }
    for (Shape &shape : level_view.shapes) {
        SDL_free(shape.bytes);
        shape = {};
    }
}

void release_level_map()
{
    if (level_map.held_map_id) {
        game_data_purge(level_map.held_map_id);
    }
    level_map.held_map_id = 0;
    level_map.map = nullptr;
    level_map.map_length = 0;
    level_view.bsp = nullptr;
    level_view.bsp_count = 0;
    level_view.pushwall_segment = nullptr;
}

bool load_wall_texture(int t, const uint8_t *remap)
{
    uint8_t *texels = wall_texture_unpack(t, remap);
    if (!texels) {
        return false;
    }
    SDL_free(level_view.wall_textures[t]);
    level_view.wall_textures[t] = texels;
    return true;
}

static void advance_loading_bar(int step)
{
    if (level_map.progress) {
        level_map.progress(step);
    }
}

static void zero_level_counters()
{
    game_state.secrets_found = game_state.treasures_found = game_state.kills = 0;
    game_state.secrets_total = game_state.treasures_total = game_state.kills_total = 0;
}

/* The four tables stay loaded and converted while a level plays; purging
 * a map that shared one of their blocks would free it under them. */
static bool is_game_table_id(uint16_t id)
{
    return id == LEVEL_TABLE_ID || id == SOUND_LIST_ID || id == SONG_LIST_ID || id == WALL_TEXTURE_LIST_ID;
}

/* Never under a game table's id: purging the map would free the table. */
static const ResourceEntry *load_map_resource(uint16_t id)
{
    return is_game_table_id(id) ? nullptr : game_data_load(id);
}

/* The four little-endian words after the area numbers. */
struct MapHeader {
    uint16_t object_count, object_offset, bsp_count, bsp_offset;
};

static MapHeader read_map_header(const uint8_t *map)
{
    const uint8_t *words = map + MAP_HEADER_AT;
    return {read_le16(words), read_le16(words + 2), read_le16(words + 4), read_le16(words + 6)};
}

/* The object records and the partition tree must lie inside the map, and
 * the tree must neither overlap the tile bytes (actors write their index
 * there during play) nor hold a child index, loop or list end the renderer
 * would follow outside it. */
static bool map_layout_valid(const uint8_t *map, uint32_t length, const MapHeader &header)
{
    if (length < header.object_count * 3u + header.object_offset ||
        length < header.bsp_offset + BSP_RECORD_BYTES * header.bsp_count) {
        return false;
    }
    if (header.bsp_count != 0 && header.bsp_offset < MAP_TILE_BYTES) {
        return false;
    }
    return bsp_tree_valid((const BspRecord *)(map + header.bsp_offset), header.bsp_count);
}

bool level_map_usable(uint16_t map_id, const uint8_t *map, uint32_t length, uint16_t *bsp_count)
{
    if (is_game_table_id(map_id) || length < MAP_MIN_LENGTH) {
        return false;
    }
    const MapHeader header = read_map_header(map);
    *bsp_count = header.bsp_count;
    return map_layout_valid(map, length, header);
}

/* Looked up as the game data is: the scenario first, then the main file. */
static uint8_t *read_game_data_copy(ResourceFile *scenario, uint16_t id, uint32_t *length)
{
    constexpr uint32_t GAME_DATA = fourcc("KDAT");
    ResourceFile *file = resource_find(scenario, GAME_DATA, id) ? scenario : resources.main_file;
    return file ? resource_read_copy(file, GAME_DATA, id, length) : nullptr;
}

bool scenario_level_loads(ResourceFile *scenario, uint16_t level, uint16_t *bsp_count)
{
    uint32_t length = 0;
    uint8_t *table = read_game_data_copy(scenario, LEVEL_TABLE_ID, &length);
    if (!table) {
        return false;
    }
    const bool has_header = length >= sizeof(LevelTable);
    const uint16_t level_count = has_header ? read_be16(table) : 0;
    const uint16_t map_id = has_header ? (uint16_t)(read_be16(table + 2) + level) : 0;
    SDL_free(table);
    if (!has_header || length < sizeof(LevelTable) + level_count * (uint32_t)sizeof(LevelEntry) ||
        level >= level_count) {
        return false;
    }
    uint8_t *map = is_game_table_id(map_id) ? nullptr : read_game_data_copy(scenario, map_id, &length);
    const bool usable = map && level_map_usable(map_id, map, length, bsp_count);
    SDL_free(map);
    return usable;
}

static void build_tile_map(const uint8_t *map)
{
    SDL_memset(level_view.wall_rows, NO_WALL, sizeof level_view.wall_rows[0] * 128);
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const uint8_t b = map[y * MAP_SIZE + x];
            if (b < TILE_WALL_BYTE) {
                tile_at(x, y) = b;
                continue;
            }
            tile_at(x, y) = b | TILE_WALL;
            level_map.needed[(b - 1) & 31] = 1;
            const int pair = (b & 0x3F) - 1;
            level_view.wall_rows[y][x] = (uint8_t)(2 * pair);
            level_view.wall_rows[64 + x][y] = (uint8_t)(2 * pair + 1);
        }
    }
    for (int code = 0; code < AREA_COUNT; code++) {
        world.area_numbers[code] = map[MAP_AREA_NUMBERS_AT + code] & (AREA_COUNT - 1);
    }
}

/* The wall pairs the tile map uses, then the door faces and the door
 * frame; false when one cannot be built. */
static bool load_level_textures()
{
    const ResourceEntry *remap_entry = game_data_load_at_least(REMAP_TABLE_ID, REMAP_TABLE_SIZE);
    const uint8_t *remap = remap_entry ? remap_entry->data : nullptr;
    bool loaded = true;
    for (int pair = 0; pair < WALL_PAIR_COUNT && loaded; pair++) {
        if (!level_map.needed[pair]) {
            continue;
        }
        loaded = load_wall_texture(2 * pair, remap) && load_wall_texture(2 * pair + 1, remap);
        if (loaded) {
            advance_loading_bar(2 * pair + 2);
        }
    }
    for (int t = DOOR_TEXTURE_FIRST; t <= DOOR_FRAME_TEXTURE && loaded; t++) {
        loaded = load_wall_texture(t, remap);
        if (loaded) {
            advance_loading_bar(t + 2);
        }
    }
    if (remap) {
        game_data_release(REMAP_TABLE_ID);
    }
    return loaded;
}

/* A missing or invalid shape leaves its slot empty; the level plays
 * without it. */
static void load_needed_shapes()
{
    for (int s = SHAPE_FIRST; s <= SHAPE_LAST; s++) {
        if (!level_map.needed[s]) {
            continue;
        }
        uint32_t size = 0;
        uint8_t *bytes = sprite_shape_unpack(s, &size);
        if (bytes) {
            level_view.shapes[s] = {bytes, size};
        }
        advance_loading_bar(66 + s);
    }
}

bool load_level_map(uint16_t level)
{
    zero_level_counters();
    release_level_map();
    free_level_graphics();
    if (!game_tables.level_table) {
        fatal_error("No levels found in scenario file");
    }
    /* Held only once accepted: an id that was refused, say for naming one
     * of the game tables, must never be purged from under its owner. */
    const uint16_t map_id = (uint16_t)(game_tables.level_table->first_map_id + level);
    const ResourceEntry *entry = load_map_resource(map_id);
    if (!entry) {
        return false;
    }
    level_map.held_map_id = map_id;
    level_map.map = entry->data;
    level_map.map_length = entry->length;
    uint8_t *map = level_map.map;
    advance_loading_bar(1);
    uint16_t bsp_count = 0;
    if (!level_map_usable(map_id, map, level_map.map_length, &bsp_count)) {
        release_level_map();
        return false;
    }
    const MapHeader header = read_map_header(map);

    world.static_count = world.door_count = world.projectile_count = 0;
    world.actor_count = 1;
    SDL_zeroa(level_map.needed);
    build_tile_map(map);
    level_view.bsp_count = header.bsp_count;
    level_view.bsp = (BspRecord *)(map + header.bsp_offset);
    level_view.pushwall_segment = nullptr;
    advance_loading_bar(2);

    if (!load_level_textures()) {
        return false;
    }

    SDL_zeroa(level_map.needed);
    SDL_zeroa(level_map.kind_placed);
    for (int s = SHAPE_FIRST; s <= 8; s++) {
        level_map.needed[s] = 1;
    }
    place_map_objects(map, level_map.map_length, header.object_offset, header.object_count);
    mark_actor_shapes();
    load_needed_shapes();
    advance_loading_bar(LOADING_STEPS);
    return true;
}
