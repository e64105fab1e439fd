#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/byte_order.h"
#include "base/catalogue.h"
#include "base/fatal.h"
#include "persist/savegame_blocks.h"
#include "persist/savegame_paths.h"
#include "resources/file_io.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "state/game_state.h"
#include "state/level_table.h"

#include <SDL3/SDL.h>
#include <cstdio>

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
    savegame_set_message("Save file is corrupted: %s", path);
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
        savegame_set_message("Failed to read save file: %s", path);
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
        savegame_set_message("Failed to open the saved game's scenario: %s", shown_path);
    } else if (!scenario_holds_level(scenario, saved.level)) {
        savegame_set_message("The saved game's scenario has no level %u: %s", saved.level + 1u, shown_path);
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
