/* The scenario's game tables: the level table, the sound list, the song
 * list and the wall-texture list. Each is a game-data block held loaded from
 * load_game_tables until the scenario changes, converted in place from
 * big-endian to host order once per load. */
#pragma once

#include "base/catalogue.h"
#include "resources/resource_file.h"
#include "state/level_table.h"

#include <cstdint>

constexpr uint16_t SOUND_LIST_END = 0xFFFF;

/* Wall-texture list entries: the 'KDAT' id of the packed texture and how it
 * is drawn. Entry t + 1 belongs to wall texture t. */
constexpr uint16_t TEXTURE_ENTRY_ID_MASK = 0x3FFF;
constexpr uint16_t TEXTURE_ENTRY_REMAP = 0x8000;

struct GameTables {
    /* None when the scenario has no usable level table. */
    const LevelTable *level_table;
    uint16_t *sound_list;          /* sound_count words; SOUND_LIST_END may end it sooner */
    uint32_t sound_count;
    uint16_t *song_list;           /* 0 title, 1 intermission, 2 + n level n */
    uint32_t song_count;
    uint16_t *wall_texture_list;
    uint32_t wall_texture_count;
};
extern GameTables game_tables;

/* Called with every sound list load_game_tables converts; start-up points
 * it at the sound-table builder of the audio layer above. */
extern void (*sound_list_changed)(const uint16_t *ids, uint32_t count);

/* Loads whichever of the four tables is not held yet (scenario first, then
 * the main file) and converts it. A level table shorter than its header or
 * its entries is treated as absent. */
void load_game_tables();

/* Forgets and releases the held tables in the order 146, 135, 137, 147. */
void release_game_tables();

/* Releases the held tables, which may live in the scenario file, then
 * opens `path` as the scenario (none: the default one; a file that does
 * not open is fatal). load_game_tables loads the new scenario's tables. */
void game_tables_change_scenario(const char *path);

/* Makes a scenario file already open the current one, as
 * game_tables_change_scenario does for a path: for callers that checked
 * the file first (a saved game's, a demo's), which must never end the
 * program because it went away. The held level map goes first, since it
 * may lie in the file being closed; the new tables are loaded. */
void game_tables_use_scenario(ResourceFile *scenario);

/* Level n's entry, or none without a level table or beyond its count. */
const LevelEntry *level_entry(uint16_t level);
