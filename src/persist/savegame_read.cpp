/*
 * Reads a saved game in stages, and none of them changes the running game until the last. First a
 * cheap look at the file's size and signature, then the whole file through savegame_check, then
 * the saved scenario is opened and its level and partition tree are tested in scenario_takes_save.
 * Only when every stage passes are the game tables switched, GameState copied and the restore
 * source and current scenario path replaced, ready for savegame_restore.
 */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/fatal.h"
#include "persist/savegame_blocks.h"
#include "persist/savegame_paths.h"
#include "resources/file_io.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "state/game_state.h"

#include <SDL3/SDL.h>
#include <cstdio>

/* Whether the saved level loads from the opened scenario and the file's
 * partition tree is that level's; savegame.message says why not. */
static bool scenario_takes_save(ResourceFile *scenario, const char *scenario_path, const uint8_t *bytes,
                                uint32_t length, const SavegameLayout &layout, uint16_t level, const char *path)
{
    uint16_t bsp_count = 0;
    if (!scenario_level_loads(scenario, level, &bsp_count)) {
        // level is zero-based, so saved level 0 is reported as level 1.
        savegame_set_message("The saved game's scenario has no level %u: %s", level + 1u, scenario_path);
        return false;
    }
    if (!savegame_tree_fits(bytes, length, layout, bsp_count)) {
        /* Most likely saved on another version of the level. */
        savegame_set_message("The saved game does not match this version of its scenario: %s", path);
        return false;
    }
    return true;
}

// bytes may be null when the file was refused before it was read in.
static bool refuse_corrupted(uint8_t *bytes, const char *path)
{
    SDL_free(bytes);
    savegame_set_message("Save file is corrupted: %s", path);
    return false;
}

bool savegame_read(const char *path)
{
    // Cleared first, so a path that does not open returns false with an empty message.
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
    // Size and signature are checked before anything is allocated, so an arbitrarily large file is
    // never read into memory; a 5-byte file is reported as corrupted right away.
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

    // A local copy, so that game_state stays untouched if the scenario turns out not to fit.
    GameState saved = {};
    SDL_memcpy((uint8_t *)&saved + GAME_STATE_SAVED_OFFSET, bytes + layout.game_state_at, GAME_STATE_SAVED_SIZE);
    char *scenario_path = nullptr;
    // The checker has already ruled out a NUL inside the path; a length of 0 leaves scenario_path
    // null.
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
    } else if (!scenario_takes_save(scenario, shown_path, bytes, (uint32_t)length, layout, saved.level, path)) {
        resource_file_close(scenario);
        scenario = nullptr;
    }
    // Either failure above leaves scenario null and frees everything this call allocated.
    if (!scenario) {
        SDL_free(scenario_path);
        SDL_free(bytes);
        return false;
    }

    game_tables_use_scenario(scenario);
    SDL_memcpy((uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, bytes + layout.game_state_at, GAME_STATE_SAVED_SIZE);
    // The previous restore source is freed before the new one is stored in its place.
    savegame_discard();
    savegame.bytes = bytes;
    savegame.length = (uint32_t)length;
    savegame.layout = layout;
    savegame.source_path = format_alloc("%s", path);
    SDL_free(savegame_paths.current_scenario_path);
    // The copied path becomes owned by savegame_paths; null stands for the default scenario.
    savegame_paths.current_scenario_path = scenario_path;
    return true;
}
