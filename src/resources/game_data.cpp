/*
 * Looks up, loads and frees 'KDAT' resources across the two files held in the global resources,
 * where the scenario file's entry with an id shadows the main file's. Loaded bytes are cached on
 * the entry with a count: each load adds one, each release takes one off, and the bytes are freed
 * when it reaches zero, while a purge frees them whatever the count. The length-checked and
 * unpacking loaders build on load and release the very entry they loaded.
 */
#include "resources/game_data.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/packed.h"

#include <SDL3/SDL.h>

constexpr uint32_t GAME_DATA_TYPE = fourcc("KDAT");
constexpr uint32_t UNPACKED_SIZE_BYTES = 4;

ResourceState resources;

static ResourceEntry *find_in(ResourceFile *file, uint16_t id)
{
    return file ? resource_find(file, GAME_DATA_TYPE, id) : nullptr;
}

ResourceEntry *game_data_find(uint16_t id)
{
    // find_in skips a file that is not open, so either file may be null here.
    ResourceEntry *entry = find_in(resources.scenario_file, id);
    return entry ? entry : find_in(resources.main_file, id);
}

static ResourceEntry *load_from(ResourceFile *file, uint16_t id)
{
    ResourceEntry *entry = find_in(file, id);
    if (!entry) {
        return nullptr;
    }
    // Bytes are read from disk only when the entry holds none, and the count starts again from
    // zero with them.
    if (!entry->data) {
        entry->data = resource_entry_read(file, entry);
        if (!entry->data) {
            return nullptr;
        }
        entry->load_count = 0;
    }
    entry->load_count++;
    return entry;
}

ResourceEntry *game_data_load(uint16_t id)
{
    ResourceEntry *entry = load_from(resources.scenario_file, id);
    return entry ? entry : load_from(resources.main_file, id);
}

static void release_entry(ResourceEntry *entry)
{
    if (!entry || !entry->data) {
        return;
    }
    entry->load_count--;
    // Checked as <= 0 so that a count already at zero is not left below it.
    if (entry->load_count <= 0) {
        SDL_free(entry->data);
        entry->data = nullptr;
        entry->load_count = 0;
    }
}

void game_data_release(uint16_t id)
{
    release_entry(game_data_find(id));
}

static void purge_in(ResourceFile *file, uint16_t id)
{
    ResourceEntry *entry = find_in(file, id);
    if (entry && entry->data) {
        SDL_free(entry->data);
        entry->data = nullptr;
        entry->load_count = 0;
    }
}

void game_data_purge(uint16_t id)
{
    purge_in(resources.scenario_file, id);
    purge_in(resources.main_file, id);
}

ResourceEntry *game_data_load_at_least(uint16_t id, uint32_t min_length)
{
    const ResourceEntry *found = game_data_find(id);
    // The length is checked on the entry found by id first, so a short resource is refused without
    // its bytes being read.
    if (!found || found->length < min_length) {
        return nullptr;
    }
    ResourceEntry *entry = game_data_load(id);
    /* When the scenario's copy cannot be read the main file's is loaded
     * instead, and that one may be shorter; it is released where it was
     * loaded, which a release by id would miss. */
    if (entry && entry->length < min_length) {
        release_entry(entry);
        return nullptr;
    }
    return entry;
}

uint8_t *game_data_load_unpacked(uint16_t id, uint32_t *out_size)
{
    // The 4-byte size field must be there; the entry is released as soon as unpack_game_data has
    // returned.
    ResourceEntry *entry = game_data_load_at_least(id, UNPACKED_SIZE_BYTES);
    if (!entry) {
        return nullptr;
    }
    uint8_t *unpacked = unpack_game_data(entry->data, entry->length, out_size);
    release_entry(entry);
    return unpacked;
}

void resources_close_all()
{
    resource_file_close(resources.scenario_file);
    resources.scenario_file = nullptr;
    resource_file_close(resources.main_file);
    resources.main_file = nullptr;
}
