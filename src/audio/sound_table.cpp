/*
 * Loads sampled sounds from resource files into SoundSample records and keeps the scenario's table
 * of them. A 'csnd' resource is unpacked when present; otherwise the plain 'snd ' image is read.
 * The 42-byte header is checked before rate, base note and loop points are copied, and the entry
 * then owns the whole image. build_sound_table fills the global table in list order, trying the
 * scenario file before the main file. sound_table_find binary-searches that table by id and
 * returns only entries that loaded.
 */
#include "audio/sound_table.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/game_data.h"
#include "resources/packed.h"

#include <SDL3/SDL.h>

SoundTable sound_table;

constexpr uint16_t SOUND_LIST_END_ID = 0xFFFF;

static uint8_t *read_sound_image(ResourceFile *file, uint16_t id, uint32_t *size)
{
    uint32_t length = 0;
    // When a 'csnd' exists, its result is final: if unpacking fails, the null image is returned
    // and 'snd ' is not tried. The packed buffer is released either way.
    if (uint8_t *packed = resource_read_copy(file, fourcc("csnd"), id, &length)) {
        uint8_t *image = unpack_sound(packed, length, size);
        SDL_free(packed);
        return image;
    }
    uint8_t *image = resource_read_copy(file, fourcc("snd "), id, &length);
    *size = length;
    return image;
}

bool load_sound_sample(ResourceFile *file, SoundSample *entry, uint16_t id)
{
    if (!file) {
        return false;
    }
    uint32_t size = 0;
    uint8_t *image = read_sound_image(file, id, &size);
    if (!image) {
        return false;
    }
    const SoundImageHeader *header = (const SoundImageHeader *)image;
    /* A rate of 0 would never advance through the samples. */
    if (size < sizeof(SoundImageHeader) || read_be32(header->sample_rate) >> 16 == 0) {
        SDL_free(image);
        return false;
    }
    const uint16_t rate = (uint16_t)(read_be32(header->sample_rate) >> 16);
    // The old contents are freed only after every check has passed, so a failed load leaves the
    // entry as it was. The id field is never written here.
    sound_sample_free(entry);
    entry->sample_rate = rate;
    entry->base_note = header->base_note ? header->base_note : DEFAULT_BASE_NOTE;
    entry->loop_start = read_be32(header->loop_start);
    entry->loop_end = read_be32(header->loop_end);
    // Every byte after the header is one sample: a 1042-byte image gives 1000 samples. The loop
    // points are not checked against this count here.
    entry->sample_count = size - (uint32_t)sizeof(SoundImageHeader);
    entry->image = image;
    entry->samples = image + sizeof(SoundImageHeader);
    return true;
}

bool sound_loop_is_usable(const SoundSample &sample)
{
    // loop_end may equal sample_count, so a loop can end on the last sample; an empty or reversed
    // loop is refused.
    return sample.loop_start < sample.loop_end && sample.loop_end <= sample.sample_count;
}

void sound_sample_free(SoundSample *entry)
{
    SDL_free(entry->image);
    // Clearing the pointers lets the entry be freed again or reloaded, since SDL_free ignores
    // null. Rate and loop fields are left as they were.
    entry->image = nullptr;
    entry->samples = nullptr;
    entry->sample_count = 0;
}

void sound_table_free()
{
    for (uint32_t i = 0; i < sound_table.count; i++) {
        sound_sample_free(&sound_table.entries[i]);
    }
    SDL_free(sound_table.entries);
    // With entries back to null, sound_table_find returns none until the table is rebuilt.
    sound_table = {};
}

void build_sound_table(const uint16_t *ids, uint32_t count)
{
    sound_table_free();
    uint32_t used = 0;
    // The count bounds the scan, so a list without 0xFFFF is read only up to count ids.
    while (used < count && ids[used] != SOUND_LIST_END_ID) {
        used++;
    }
    SoundSample *entries = (SoundSample *)alloc_or_die(used * sizeof(SoundSample));
    // Zeroing is needed because load_sound_sample frees entry->image before filling it, and
    // because ids that fail to load must be left with null samples.
    SDL_memset(entries, 0, used * sizeof(SoundSample));
    for (uint32_t i = 0; i < used; i++) {
        entries[i].id = ids[i];
        // A null scenario file makes the first load return false, so the main file is tried.
        if (!load_sound_sample(resources.scenario_file, &entries[i], ids[i])) {
            load_sound_sample(resources.main_file, &entries[i], ids[i]);
        }
    }
    sound_table.entries = entries;
    sound_table.count = used;
}

static int SDLCALL compare_sample_id(const void *key, const void *item)
{
    const uint16_t id = *(const uint16_t *)key;
    const uint16_t other = ((const SoundSample *)item)->id;
    return id < other ? -1 : id > other ? 1 : 0;
}

const SoundSample *sound_table_find(uint16_t id)
{
    if (!sound_table.entries) {
        return nullptr;
    }
    // SDL_bsearch assumes the entries ascend by id; the table keeps list order.
    const SoundSample *entry = (const SoundSample *)SDL_bsearch(&id, sound_table.entries, sound_table.count,
                                                                sizeof(SoundSample), compare_sample_id);
    // An id that loaded from neither file still has an entry, but its null samples make it count
    // as absent.
    return entry && entry->samples ? entry : nullptr;
}
