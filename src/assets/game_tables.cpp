/*
 * Keeps the scenario's four game tables as game-data blocks converted in place from big-endian
 * words. load_game_tables fills only tables whose pointer is null, so a held pointer also marks a
 * block as already converted and prevents a second byte swap. release_game_tables nulls each
 * pointer and releases its block. game_tables_change_scenario and game_tables_use_scenario release
 * the tables before the scenario file changes, then the tables are loaded again from the new file.
 * Each sound list that is converted is passed to sound_list_changed.
 */
#include "assets/game_tables.h"

#include "assets/level_map.h"
#include "base/byte_order.h"
#include "resources/game_data.h"
#include "resources/scenario.h"
#include "state/level_view.h"

#include <SDL3/SDL.h>

GameTables game_tables;
void (*sound_list_changed)(const uint16_t *ids, uint32_t count);

/* The blocks come from SDL_malloc, so they are aligned for 16-bit words. */
static uint16_t *convert_words(uint8_t *block, uint32_t count)
{
    // Safe to do in place: each word's two bytes are read before the same two bytes are
    // overwritten. For example, bytes 01 02 become the host word 0x0102.
    uint16_t *words = (uint16_t *)block;
    for (uint32_t i = 0; i < count; i++) {
        words[i] = read_be16(block + 2 * i);
    }
    return words;
}

/* Loads a list of words; none when missing. */
static uint16_t *load_word_list(uint16_t id, uint32_t *count)
{
    const ResourceEntry *entry = game_data_load(id);
    if (!entry) {
        *count = 0;
        return nullptr;
    }
    *count = entry->length / 2;
    return convert_words(entry->data, *count);
}

static void load_level_table()
{
    const ResourceEntry *entry = game_data_load(LEVEL_TABLE_ID);
    if (!entry) {
        return;
    }
    const bool has_header = entry->length >= sizeof(LevelTable);
    const uint32_t table_bytes =
        has_header ? sizeof(LevelTable) + read_be16(entry->data) * (uint32_t)sizeof(LevelEntry) : 0;
    if (!has_header || entry->length < table_bytes) {
        // A short block is handed back and the table stays null, so level_entry finds nothing and
        // load_level_map stops the program.
        game_data_release(LEVEL_TABLE_ID);
        return;
    }
    game_tables.level_table = (const LevelTable *)convert_words(entry->data, table_bytes / 2);
}

static void copy_wall_texture_flags()
{
    uint16_t *flags = level_view.wall_texture_flags;
    // Zeroed first, so flags beyond the list, or all of them when the list is missing, read 0. The
    // copy is capped at the array's size.
    SDL_zeroa(level_view.wall_texture_flags);
    const uint32_t count = SDL_min(game_tables.wall_texture_count, (uint32_t)WALL_TEXTURE_FLAG_COUNT);
    for (uint32_t i = 0; i < count; i++) {
        flags[i] = game_tables.wall_texture_list[i];
    }
}

void load_game_tables()
{
    /* A table still held is the block converted last time: all four are
     * released before the scenario changes. */
    if (!game_tables.sound_list) {
        game_tables.sound_list = load_word_list(SOUND_LIST_ID, &game_tables.sound_count);
        // The hook runs only when a list is newly converted, never for one already held.
        if (game_tables.sound_list && sound_list_changed) {
            sound_list_changed(game_tables.sound_list, game_tables.sound_count);
        }
    }
    if (!game_tables.level_table) {
        load_level_table();
    }
    if (!game_tables.song_list) {
        game_tables.song_list = load_word_list(SONG_LIST_ID, &game_tables.song_count);
    }
    if (!game_tables.wall_texture_list) {
        game_tables.wall_texture_list = load_word_list(WALL_TEXTURE_LIST_ID, &game_tables.wall_texture_count);
        // Runs even when the list is missing, so stale flags from the previous scenario never
        // survive.
        copy_wall_texture_flags();
    }
}

void release_game_tables()
{
    if (game_tables.level_table) {
        game_tables.level_table = nullptr;
        game_data_release(LEVEL_TABLE_ID);
    }
    if (game_tables.sound_list) {
        game_tables.sound_list = nullptr;
        // The counts are reset with the pointers, so nothing reads a count for a list that is
        // gone.
        game_tables.sound_count = 0;
        game_data_release(SOUND_LIST_ID);
    }
    if (game_tables.wall_texture_list) {
        game_tables.wall_texture_list = nullptr;
        game_tables.wall_texture_count = 0;
        game_data_release(WALL_TEXTURE_LIST_ID);
    }
    if (game_tables.song_list) {
        game_tables.song_list = nullptr;
        game_tables.song_count = 0;
        game_data_release(SONG_LIST_ID);
    }
}

void game_tables_change_scenario(const char *path)
{
    /* The tables may have come from the old file, which frees what it holds. */
    release_game_tables();
    scenario_open(path);
}

void game_tables_use_scenario(ResourceFile *scenario)
{
    // The map and tables go before the old scenario is closed, because they may point into it.
    release_level_map();
    release_game_tables();
    resource_file_close(resources.scenario_file);
    resources.scenario_file = scenario;
    load_game_tables();
}

const LevelEntry *level_entry(uint16_t level)
{
    const LevelTable *table = game_tables.level_table;
    // level_count is already in host order here, because the header was converted with the table.
    if (!table || level >= table->level_count) {
        return nullptr;
    }
    return &level_table_entries(table)[level];
}
