#include "persist/savegame.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/byte_order.h"
#include "base/catalogue.h"
#include "base/fatal.h"
#include "persist/savegame_paths.h"
#include "renderer/view.h"
#include "resources/file_io.h"
#include "resources/file_replace.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "state/actor.h"
#include "state/game_state.h"
#include "state/level_table.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

SavegameState savegame;

/* The file holds the records as this machine lays them out; a big-endian
 * machine would need a converting writer and reader. */
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);

/* The block sizes are the in-memory records'. */
constexpr uint32_t PUSHWALL_BYTES = 18;
constexpr uint32_t PROJECTILE_BYTES = 16;
constexpr uint32_t ACTOR_BYTES = 36;
constexpr uint32_t DOOR_BYTES = 16;
constexpr uint32_t STATIC_BYTES = 8;
constexpr uint32_t TILE_MAP_BYTES = 8192;
constexpr uint32_t CONNECTION_BYTES = 2;
constexpr uint32_t AWAKE_BYTES = 64;
constexpr uint32_t WALL_ROWS_BYTES = 8512;
constexpr uint32_t BSP_BYTES = 6;
static_assert(GAME_STATE_SAVED_SIZE == 84);
static_assert(sizeof(PushwallState) == PUSHWALL_BYTES);
static_assert(sizeof(Projectile) == PROJECTILE_BYTES);
static_assert(sizeof(Actor) == ACTOR_BYTES);
static_assert(sizeof(Door) == DOOR_BYTES);
static_assert(sizeof(StaticObject) == STATIC_BYTES);
static_assert(sizeof(world.tiles) == TILE_MAP_BYTES);
static_assert(sizeof(AreaPair) == CONNECTION_BYTES);
static_assert(sizeof(world.area_awake) == AWAKE_BYTES);
static_assert(sizeof(level_view.wall_rows) == WALL_ROWS_BYTES);
static_assert(sizeof(BspRecord) == BSP_BYTES);
static_assert(MAP_TILE_BYTES == 4096);
static_assert(sizeof(world.projectile_count) == 2 && sizeof(world.actor_count) == 2);
static_assert(sizeof(world.door_count) == 2 && sizeof(world.static_count) == 2);
static_assert(sizeof(world.connection_count) == 2);
static_assert(SAVEGAME_HEADER_SIZE + SAVEGAME_MAX_PATH + GAME_STATE_SAVED_SIZE + PUSHWALL_BYTES +
                  2 + MAX_PROJECTILES * PROJECTILE_BYTES + 2 + MAX_ACTORS * ACTOR_BYTES +
                  2 + MAX_DOORS * DOOR_BYTES + 2 + MAX_STATICS * STATIC_BYTES + MAP_TILE_BYTES +
                  TILE_MAP_BYTES + 2 + MAX_CONNECTIONS * CONNECTION_BYTES + AWAKE_BYTES +
                  WALL_ROWS_BYTES + 2 + 0xFFFF * BSP_BYTES <=
              SAVEGAME_MAX_LENGTH);

/* The ranges of the GameState values that pick pictures and table rows:
 * weapons 0..5, attack frames 0 (idle) to 5, headings 0..511. */
constexpr uint32_t WEAPON_COUNT = 6;
constexpr uint16_t ATTACK_FRAME_LAST = 5;
/* A pushwall slides two tiles from where it is pushed. */
constexpr uint16_t PUSHWALL_TRAVEL = 2;
constexpr uint16_t POSITION_LIMIT = MAP_SIZE * 256;
constexpr uint16_t DOOR_KIND_COUNT = 8;

static void set_message(const char *format, ...) STAHL_PRINTF(1);
static void set_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(savegame.message, sizeof savegame.message, format, args);
    va_end(args);
}

/* ---- Writing ---- */

static bool savegame_check(const uint8_t *bytes, uint32_t length, SavegameLayout *layout);

struct SaveBlock {
    const void *bytes;
    size_t size;
};

static bool game_running()
{
    return game_state.outcome == OUTCOME_PLAYING || game_state.outcome == OUTCOME_AUTOMAP;
}

/* A world whose counts lie outside its arrays would be written from memory
 * beyond them and refused when loaded. */
static bool world_fits_arrays()
{
    return world.projectile_count <= MAX_PROJECTILES && world.actor_count >= 1 &&
           world.actor_count <= MAX_ACTORS && world.door_count <= MAX_DOORS &&
           world.static_count <= MAX_STATICS && world.connection_count <= MAX_CONNECTIONS &&
           level_map.map_length >= MAP_TILE_BYTES;
}

static uint16_t pushwall_face_word()
{
    const BspRecord *segment = level_view.pushwall_segment;
    if (!segment || !level_view.bsp || segment < level_view.bsp || segment >= level_view.bsp + level_view.bsp_count) {
        return 0;
    }
    return (uint16_t)(segment - level_view.bsp + 1);
}

/* The whole file in one new block (free with SDL_free). */
static uint8_t *join_blocks(const SaveBlock *blocks, int count, uint32_t *length)
{
    size_t total = 0;
    for (int i = 0; i < count; i++) {
        total += blocks[i].size;
    }
    uint8_t *bytes = (uint8_t *)alloc_or_die(total);
    uint8_t *at = bytes;
    for (int i = 0; i < count; i++) {
        if (blocks[i].size) {
            SDL_memcpy(at, blocks[i].bytes, blocks[i].size);
            at += blocks[i].size;
        }
    }
    *length = (uint32_t)total;
    return bytes;
}

SavegameWriteResult savegame_write(const char *path)
{
    savegame.message[0] = '\0';
    if (!path || !game_running() || !level_map.map) {
        return SAVEGAME_NOT_RUNNING;
    }
    const char *scenario = savegame_paths.current_scenario_path;
    const size_t path_length = scenario ? SDL_strlen(scenario) : 0;
    if (!world_fits_arrays() || path_length > SAVEGAME_MAX_PATH) {
        set_message("Failed to save game");
        return SAVEGAME_WRITE_FAILED;
    }

    const uint32_t path_word = (uint32_t)path_length;
    const uint16_t face_word = pushwall_face_word();
    const SaveBlock blocks[] = {
        {SAVEGAME_SIGNATURE, sizeof SAVEGAME_SIGNATURE},
        {&path_word, 4},
        {scenario, path_length},
        {(const uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, GAME_STATE_SAVED_SIZE},
        {&world.pushwall, PUSHWALL_BYTES},
        {&world.projectile_count, 2},
        {world.projectiles, world.projectile_count * PROJECTILE_BYTES},
        {&world.actor_count, 2},
        {world.actors, world.actor_count * ACTOR_BYTES},
        {&world.door_count, 2},
        {world.doors, world.door_count * DOOR_BYTES},
        {&world.static_count, 2},
        {world.statics, world.static_count * STATIC_BYTES},
        {level_map.map, MAP_TILE_BYTES},
        {world.tiles, TILE_MAP_BYTES},
        {&world.connection_count, 2},
        {world.connections, world.connection_count * CONNECTION_BYTES},
        {world.area_awake, AWAKE_BYTES},
        {level_view.wall_rows, WALL_ROWS_BYTES},
        {&face_word, 2},
        {level_view.bsp, level_view.bsp ? level_view.bsp_count * BSP_BYTES : 0},
    };

    /* A file the reader would refuse must not replace a save it accepts:
     * the world is checked as a loaded file is, before anything is written. */
    uint32_t length = 0;
    uint8_t *bytes = join_blocks(blocks, (int)SDL_arraysize(blocks), &length);
    SavegameLayout layout;
    if (!savegame_check(bytes, length, &layout)) {
        SDL_free(bytes);
        set_message("Failed to save game");
        return SAVEGAME_WRITE_FAILED;
    }

    /* The old save stays whole until the new one is complete on disk; a
     * linked save is replaced where the link points; a read-only save stays. */
    const FileReplaceResult result = file_replace(path, bytes, length);
    SDL_free(bytes);
    if (result == FILE_REPLACE_REFUSED) {
        set_message("Failed to save game");
    } else if (result == FILE_REPLACE_FAILED) {
        set_message("Failed to write save file: %s", path);
    }
    return result == FILE_REPLACED ? SAVEGAME_WRITTEN : SAVEGAME_WRITE_FAILED;
}

/* ---- Checking a file ---- */

/* Takes blocks off the front of the file. Positions and sizes are 64-bit
 * so that no length read from the file can wrap a comparison. */
struct BlockReader {
    const uint8_t *bytes;
    uint64_t length;
    uint64_t at;
};

static bool take(BlockReader &reader, uint64_t size, uint32_t *position)
{
    if (reader.length - reader.at < size) {
        return false;
    }
    *position = (uint32_t)reader.at;
    reader.at += size;
    return true;
}

static bool take_count(BlockReader &reader, uint16_t *count)
{
    uint32_t at = 0;
    if (!take(reader, 2, &at)) {
        return false;
    }
    *count = read_le16(reader.bytes + at);
    return true;
}

/* A count bounded by its array, then its records, each copied out (the
 * file's bytes have no alignment) and checked. */
template <typename Record>
static bool take_records(BlockReader &reader, uint16_t min_count, uint16_t max_count, bool (*valid)(const Record &),
                         uint16_t *count, uint32_t *position)
{
    if (!take_count(reader, count) || *count < min_count || *count > max_count ||
        !take(reader, (uint64_t)*count * sizeof(Record), position)) {
        return false;
    }
    for (uint16_t i = 0; i < *count; i++) {
        Record record;
        SDL_memcpy(&record, reader.bytes + *position + i * sizeof(Record), sizeof record);
        if (!valid(record)) {
            return false;
        }
    }
    return true;
}

static bool position_valid(uint16_t x, uint16_t y) { return x < POSITION_LIMIT && y < POSITION_LIMIT; }
static bool tile_valid(uint16_t x, uint16_t y) { return x < MAP_SIZE && y < MAP_SIZE; }
/* Area codes are the low six bits of a tile word. */
static bool area_code_valid(uint16_t code) { return code < AREA_COUNT; }

static bool game_state_valid(const GameState &state)
{
    return state.weapon < WEAPON_COUNT && state.pending_weapon < WEAPON_COUNT &&
           state.attack_frame <= ATTACK_FRAME_LAST && state.angle < HEADINGS;
}

static bool pushwall_valid(const PushwallState &pushwall)
{
    return pushwall.tiles_left <= PUSHWALL_TRAVEL && pushwall.direction < 4 &&
           tile_valid(pushwall.from_x, pushwall.from_y) && tile_valid(pushwall.to_x, pushwall.to_y);
}

static bool projectile_valid(const Projectile &projectile)
{
    return position_valid(projectile.x, projectile.y) && area_code_valid(projectile.area);
}

static bool actor_valid(const Actor &actor)
{
    return actor.kind >= 0 && actor.kind < ACTOR_KIND_COUNT && actor.state >= 0 && actor.state < ACTOR_STATE_COUNT &&
           actor.dir <= DIR_NONE && area_code_valid(actor.area) && position_valid(actor.x, actor.y) &&
           tile_valid(actor.tile_x, actor.tile_y);
}

static bool door_valid(const Door &door)
{
    return tile_valid(door.tile_x, door.tile_y) && door.state <= DOOR_HELD_OPEN && door.kind < DOOR_KIND_COUNT &&
           area_code_valid(door.side_a) && area_code_valid(door.side_b);
}

static bool static_valid(const StaticObject &object)
{
    return position_valid(object.x, object.y) && area_code_valid(object.area);
}

static bool connection_valid(const AreaPair &pair) { return pair.a < AREA_COUNT && pair.b < AREA_COUNT; }

/* Everything of the file but the partition tree, whose length is the
 * loaded level's: the header, the path, and each block present, its count
 * within its array and its values within the tables they index. */
static bool savegame_check(const uint8_t *bytes, uint32_t length, SavegameLayout *layout)
{
    BlockReader reader = {bytes, length, 0};
    uint32_t at = 0;
    if (!take(reader, SAVEGAME_HEADER_SIZE, &at) || SDL_memcmp(bytes, SAVEGAME_SIGNATURE, 4) != 0) {
        return false;
    }
    layout->path_length = read_le32(bytes + 4);
    uint32_t path_at = 0;
    if (layout->path_length > SAVEGAME_MAX_PATH || !take(reader, layout->path_length, &path_at) ||
        std::memchr(bytes + path_at, 0, layout->path_length)) {
        return false;
    }

    if (!take(reader, GAME_STATE_SAVED_SIZE, &layout->game_state_at) || !take(reader, PUSHWALL_BYTES, &layout->pushwall_at)) {
        return false;
    }
    GameState state = {};
    SDL_memcpy((uint8_t *)&state + GAME_STATE_SAVED_OFFSET, bytes + layout->game_state_at, GAME_STATE_SAVED_SIZE);
    PushwallState pushwall;
    SDL_memcpy(&pushwall, bytes + layout->pushwall_at, PUSHWALL_BYTES);
    if (!game_state_valid(state) || !pushwall_valid(pushwall)) {
        return false;
    }

    /* The player is actor 0, so a world has at least one actor. */
    if (!take_records(reader, 0, MAX_PROJECTILES, projectile_valid, &layout->projectile_count, &layout->projectiles_at) ||
        !take_records(reader, 1, MAX_ACTORS, actor_valid, &layout->actor_count, &layout->actors_at)) {
        return false;
    }
    Actor player;
    SDL_memcpy(&player, bytes + layout->actors_at, ACTOR_BYTES);
    if (player.kind != PLAYER_KIND ||
        !take_records(reader, 0, MAX_DOORS, door_valid, &layout->door_count, &layout->doors_at) ||
        !take_records(reader, 0, MAX_STATICS, static_valid, &layout->static_count, &layout->statics_at)) {
        return false;
    }

    if (!take(reader, MAP_TILE_BYTES, &layout->tile_bytes_at) || !take(reader, TILE_MAP_BYTES, &layout->tiles_at) ||
        !take_records(reader, 0, MAX_CONNECTIONS, connection_valid, &layout->connection_count,
                      &layout->connections_at) ||
        !take(reader, AWAKE_BYTES, &layout->awake_at) || !take(reader, WALL_ROWS_BYTES, &layout->wall_rows_at) ||
        !take_count(reader, &layout->wall_face)) {
        return false;
    }
    layout->bsp_at = (uint32_t)reader.at;
    return true;
}

/* ---- Reading ---- */

void savegame_discard()
{
    SDL_free(savegame.bytes);
    savegame.bytes = nullptr;
    savegame.length = 0;
    savegame.layout = {};
    SDL_free(savegame.source_path);
    savegame.source_path = nullptr;
}

/* Whether the scenario file, with the main file behind it as the game-data
 * lookup has it, holds a usable level table with `level` in it and that
 * level's map. Loading a level the table lacks would end the program. */
static bool scenario_holds_level(ResourceFile *scenario, uint16_t level)
{
    constexpr uint32_t GAME_DATA = fourcc("KDAT");
    ResourceFile *table_file = resource_find(scenario, GAME_DATA, LEVEL_TABLE_ID) ? scenario : resources.main_file;
    uint32_t length = 0;
    uint8_t *table = table_file ? resource_read_copy(table_file, GAME_DATA, LEVEL_TABLE_ID, &length) : nullptr;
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
    const ResourceEntry *map = resource_find(scenario, GAME_DATA, map_id);
    if (!map && resources.main_file) {
        map = resource_find(resources.main_file, GAME_DATA, map_id);
    }
    return map && map->length >= MAP_MIN_LENGTH;
}

/* Makes the opened file the scenario, as game_tables_change_scenario does
 * for a path, but with a file already known to open: a saved game must
 * never end the program because its scenario went away. The held level
 * map goes first, since it may lie in the file being closed. */
static void switch_scenario(ResourceFile *scenario)
{
    release_level_map();
    release_game_tables();
    resource_file_close(resources.scenario_file);
    resources.scenario_file = scenario;
    load_game_tables();
}

static bool refuse_corrupted(uint8_t *bytes, const char *path)
{
    SDL_free(bytes);
    set_message("Save file is corrupted: %s", path);
    return false;
}

bool savegame_read(const char *path)
{
    savegame.message[0] = '\0';
    if (!path) {
        return false;
    }
    FILE *file = file_open_read(path);
    if (!file) {
        return false;
    }
    const int64_t length = file_length(file);
    if (length < 0) {
        fclose(file);
        set_message("Failed to read save file: %s", path);
        return false;
    }
    /* Any file can be picked: look at its start and size before reading
     * all of it. */
    uint8_t header[SAVEGAME_HEADER_SIZE];
    if (length < SAVEGAME_HEADER_SIZE || length > SAVEGAME_MAX_LENGTH || !file_read_at(file, 0, header, sizeof header) ||
        SDL_memcmp(header, SAVEGAME_SIGNATURE, 4) != 0) {
        fclose(file);
        return refuse_corrupted(nullptr, path);
    }
    uint8_t *bytes = (uint8_t *)alloc_or_die((size_t)length);
    const bool whole = file_read_at(file, 0, bytes, (size_t)length);
    fclose(file);
    SavegameLayout layout = {};
    if (!whole || !savegame_check(bytes, (uint32_t)length, &layout)) {
        return refuse_corrupted(bytes, path);
    }

    GameState saved = {};
    SDL_memcpy((uint8_t *)&saved + GAME_STATE_SAVED_OFFSET, bytes + layout.game_state_at, GAME_STATE_SAVED_SIZE);
    char *scenario_path = nullptr;
    if (layout.path_length) {
        scenario_path = (char *)alloc_or_die(layout.path_length + 1);
        SDL_memcpy(scenario_path, bytes + SAVEGAME_HEADER_SIZE, layout.path_length);
        scenario_path[layout.path_length] = '\0';
    }
    /* No path: the game was played on the default scenario. */
    const char *shown_path = scenario_path ? scenario_path : DEFAULT_SCENARIO_PATH;
    ResourceFile *scenario = resource_file_open(shown_path, nullptr);
    if (!scenario) {
        set_message("Failed to open the saved game's scenario: %s", shown_path);
    } else if (!scenario_holds_level(scenario, saved.level)) {
        set_message("The saved game's scenario has no level %u: %s", saved.level + 1u, shown_path);
        resource_file_close(scenario);
        scenario = nullptr;
    }
    if (!scenario) {
        SDL_free(scenario_path);
        SDL_free(bytes);
        return false;
    }

    switch_scenario(scenario);
    SDL_memcpy((uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, bytes + layout.game_state_at, GAME_STATE_SAVED_SIZE);
    savegame_discard();
    savegame.bytes = bytes;
    savegame.length = (uint32_t)length;
    savegame.layout = layout;
    savegame.source_path = format_alloc("%s", path);
    SDL_free(savegame_paths.current_scenario_path);
    savegame_paths.current_scenario_path = scenario_path;
    return true;
}

/* ---- Restoring ---- */

static void copy_block(void *target, uint32_t at, size_t size)
{
    if (size) {
        SDL_memcpy(target, savegame.bytes + at, size);
    }
}

bool savegame_restore()
{
    savegame.message[0] = '\0';
    if (!savegame.bytes) {
        return false;
    }
    const SavegameLayout &layout = savegame.layout;
    const uint8_t *bytes = savegame.bytes;
    const uint32_t bsp_count = level_view.bsp ? level_view.bsp_count : 0;
    if (!level_map.map || level_map.map_length < MAP_TILE_BYTES) {
        set_message("Save file is corrupted: %s", savegame.source_path);
        savegame_discard();
        return false;
    }
    /* The tree is the one part whose length only the loaded level knows;
     * the renderer walks it by the child indexes the file holds, so it is
     * checked like a freshly loaded map's. A file that passed the first
     * reading and fails here was most likely saved on another version of
     * the level, so the message says that rather than "corrupted". */
    const bool tree_fits = (uint64_t)layout.bsp_at + (uint64_t)bsp_count * BSP_BYTES <= savegame.length &&
                           layout.wall_face <= bsp_count &&
                           bsp_tree_valid((const BspRecord *)(bytes + layout.bsp_at), bsp_count);
    if (!tree_fits) {
        set_message("The saved game does not match this version of its scenario: %s", savegame.source_path);
        savegame_discard();
        return false;
    }

    copy_block((uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, layout.game_state_at, GAME_STATE_SAVED_SIZE);
    copy_block(&world.pushwall, layout.pushwall_at, PUSHWALL_BYTES);
    world.projectile_count = layout.projectile_count;
    copy_block(world.projectiles, layout.projectiles_at, layout.projectile_count * PROJECTILE_BYTES);
    world.actor_count = layout.actor_count;
    copy_block(world.actors, layout.actors_at, layout.actor_count * ACTOR_BYTES);
    world.door_count = layout.door_count;
    copy_block(world.doors, layout.doors_at, layout.door_count * DOOR_BYTES);
    world.static_count = layout.static_count;
    copy_block(world.statics, layout.statics_at, layout.static_count * STATIC_BYTES);
    copy_block(level_map.map, layout.tile_bytes_at, MAP_TILE_BYTES);
    copy_block(world.tiles, layout.tiles_at, TILE_MAP_BYTES);
    world.connection_count = layout.connection_count;
    copy_block(world.connections, layout.connections_at, layout.connection_count * CONNECTION_BYTES);
    copy_block(world.area_awake, layout.awake_at, AWAKE_BYTES);
    copy_block(level_view.wall_rows, layout.wall_rows_at, WALL_ROWS_BYTES);
    level_view.pushwall_segment = layout.wall_face ? &level_view.bsp[layout.wall_face - 1] : nullptr;
    copy_block(level_view.bsp, layout.bsp_at, bsp_count * BSP_BYTES);
    savegame_discard();
    return true;
}
