/* Sampled sounds: the 'snd ' image (or its packed 'csnd' form) decoded
 * into a SoundSample, and the scenario's table of effect sounds built from
 * its sound list. The instruments load their samples through the same
 * routine. */
#pragma once

#include "resources/resource_file.h"

#include <cstddef>
#include <cstdint>

/* The fixed layout of a format-1 'snd ' resource with one sound command and
 * a sampled-sound header, as far as it is read. Big-endian. */
struct SoundImageHeader {
    uint8_t unexamined[28];
    uint8_t sample_rate[4];   /* unsigned 16.16 fixed point */
    uint8_t loop_start[4];
    uint8_t loop_end[4];
    uint8_t encoding;         /* not examined: 8-bit offset binary is assumed */
    uint8_t base_note;        /* 0 means 60 */
};
static_assert(sizeof(SoundImageHeader) == 42);
static_assert(offsetof(SoundImageHeader, sample_rate) == 28);
static_assert(offsetof(SoundImageHeader, loop_start) == 32);
static_assert(offsetof(SoundImageHeader, loop_end) == 36);
static_assert(offsetof(SoundImageHeader, base_note) == 41);

constexpr uint8_t DEFAULT_BASE_NOTE = 60;

struct SoundSample {
    uint16_t id;
    uint16_t sample_rate;     /* whole hertz */
    uint8_t base_note;        /* MIDI key at which the sample sounds at its own rate */
    uint32_t loop_start;      /* as the header says; see sound_loop_is_usable */
    uint32_t loop_end;
    uint32_t sample_count;
    uint8_t *samples;         /* unsigned 8-bit mono: image + 42, or none */
    uint8_t *image;           /* the whole 'snd ' image, owned */
};

/* One entry per id of the sound list, in list order; looked up by binary
 * search, so an unsorted list simply misses some ids. */
struct SoundTable {
    SoundSample *entries;
    uint32_t count;
};
extern SoundTable sound_table;

/* Looks for 'csnd' id in the file, else 'snd ' id, and fills the entry
 * (keeping its id). False, with the entry untouched, when the sound is
 * missing, unreadable, cannot be unpacked, is shorter than the header or
 * has a sample rate below 1 Hz. */
bool load_sound_sample(ResourceFile *file, SoundSample *entry, uint16_t id);

/* The loop points describe a loop inside the samples: start < end <= count. */
bool sound_loop_is_usable(const SoundSample &sample);

/* Rebuilds sound_table from the ids before the first 0xFFFF (at most
 * count), each loaded from the scenario file if open, else the main file.
 * An id that loads from neither keeps no samples. */
void build_sound_table(const uint16_t *ids, uint32_t count);

/* The entry for id with samples, or none. */
const SoundSample *sound_table_find(uint16_t id);

void sound_sample_free(SoundSample *entry);
void sound_table_free();
