/* A scenario from a folder of text maps: every "*.txt" file in name order
 * is one level; the levels are linked through their "next" and "secret"
 * lines into the level table, and put together with the art and sound a
 * scenario file carries into its resources.
 *
 * The level side writes 'KDAT' 135 (sound list), 137 (wall-texture list),
 * 146 (level table), 147 (song list) and the maps from SCENARIO_FIRST_MAP_ID
 * on; everything else comes from ScenarioMedia. */
#pragma once

#include "dataset/levels/level_compiler.h"
#include "writer/fork_writer.h"

#include <string>
#include <vector>

constexpr uint16_t SCENARIO_FIRST_MAP_ID = 1000;
constexpr int SCENARIO_MAX_LEVELS = 256;

/* What a scenario takes from the art and sound side. */
struct ScenarioMedia {
    std::vector<uint16_t> wall_texture_list;  /* host order, entry 0 first */
    std::vector<uint16_t> sound_ids;          /* every sound the game requests */
    uint16_t title_song = 0;
    uint16_t intermission_song = 0;
    std::vector<uint16_t> level_songs;        /* a level's "music: n" plays entry n */
    std::vector<ForkResource> resources;      /* wall textures, sprite shapes, preview */
};

struct LevelTableEntry {
    uint16_t next;
    uint16_t secret;
    uint16_t par;
    uint16_t floor_digits[2];
    uint16_t song;  /* 'Midi' id */
};

/* Compiles every "*.txt" file of the folder in name order. */
bool compile_scenario_folder(const std::string &folder, std::vector<CompiledLevel> &levels,
                             Diagnostics &diagnostics);

/* Resolves the levels' references and defaults: "next" is the following
 * level (the last one ends the game), "secret" the same as "next", the
 * floor the level's position, the music the position in `level_songs`. */
bool link_levels(const std::vector<CompiledLevel> &levels, const std::vector<uint16_t> &level_songs,
                 std::vector<LevelTableEntry> &entries, Diagnostics &diagnostics);

/* The four tables as the game reads them (big-endian words). */
Bytes level_table_resource(const std::vector<LevelTableEntry> &entries, uint16_t first_map_id);
Bytes song_list_resource(uint16_t title_song, uint16_t intermission_song, const std::vector<LevelTableEntry> &entries);
/* Ascending, duplicates dropped, ended by the end mark. */
Bytes sound_list_resource(std::vector<uint16_t> ids);
Bytes word_list_resource(const std::vector<uint16_t> &words);

/* Every resource of the scenario file, sorted by type and id. */
std::vector<ForkResource> scenario_resources(const std::vector<CompiledLevel> &levels,
                                             const std::vector<LevelTableEntry> &entries,
                                             const ScenarioMedia &media);

/* "Name (7 Levels)" and the like: how scenario files are named. */
std::string scenario_file_title(const std::string &name, size_t level_count);
