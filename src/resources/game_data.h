/* The two open resource files and the counted cache of 'KDAT' game data.
 * Game data is looked up in the scenario file first, then the main file. */
#pragma once

#include "resources/resource_file.h"

#include <cstdint>

struct ResourceState {
    ResourceFile *main_file;
    ResourceFile *scenario_file;
};
extern ResourceState resources;

ResourceEntry *game_data_find(uint16_t id);
/* Every successful load must be matched by one release of the same id. */
ResourceEntry *game_data_load(uint16_t id);
void game_data_release(uint16_t id);
/* game_data_load of a resource at least min_length bytes long; none (and
 * nothing held) when it is missing or shorter. */
ResourceEntry *game_data_load_at_least(uint16_t id, uint32_t min_length);
/* Frees the cached bytes whatever the count, in both files. */
void game_data_purge(uint16_t id);
/* A new buffer (free with SDL_free) holding the unpacked resource, or none.
 * The first 4 bytes of the resource are the big-endian unpacked size. */
uint8_t *game_data_load_unpacked(uint16_t id, uint32_t *out_size);

/* Closes both files (shutdown). */
void resources_close_all();
