#include "assets/level_map.h"
#include "base/fatal.h"
#include "persist/savegame_blocks.h"
#include "persist/savegame_paths.h"
#include "resources/file_replace.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <cstring>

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
        savegame_set_message("Failed to save game");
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
        savegame_set_message("Failed to save game");
        return SAVEGAME_WRITE_FAILED;
    }

    /* The old save stays whole until the new one is complete on disk; a
     * linked save is replaced where the link points; a read-only save stays. */
    const FileReplaceResult result = file_replace(path, bytes, length);
    SDL_free(bytes);
    const char *reason = std::strerror(errno);
    if (result == FILE_REPLACE_REFUSED) {
        savegame_set_message("Failed to save game: %s: %s", path, reason);
    } else if (result == FILE_REPLACE_FAILED) {
        savegame_set_message("Failed to write save file: %s: %s", path, reason);
    }
    return result == FILE_REPLACED ? SAVEGAME_WRITTEN : SAVEGAME_WRITE_FAILED;
}
