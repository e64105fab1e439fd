/*
 * Builds the synth's presets from 'INST' resources, one preset per resource in resource order, so
 * a preset index is a resource index. Each preset starts from a default region and is filled from
 * its instrument and sample. Samples are converted once into a shared float pool and reused when
 * several instruments name the same id. A temporary PooledSample list, freed after loading, tracks
 * them. close_synth releases presets and pool and zeroes the whole synth, channels included.
 */
#include "audio/synth.h"

#include "audio/sound_table.h"
#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/game_data.h"

#include <SDL3/SDL.h>

Synth synth;

// A negative time makes seconds_to_frames give a negative count, so envelope_next_segment skips
// the segment.
constexpr float UNSET_SECONDS = -12000.0f;  /* a segment that is skipped */
constexpr float HOLD_SECONDS = 10.0f;
constexpr float DECAY_SECONDS = 8.0f;
constexpr float RELEASE_SECONDS = 4.0f;
constexpr float FILTER_CUTOFF_CENTS = 13500.0f;

/* A sample already in the pool, shared by the instruments that name it. */
struct PooledSample {
    uint16_t id;
    uint32_t offset;
    SoundSample sound;  /* header values; its bytes are freed once converted */
};

static const ResourceType *find_type(ResourceFile *file, uint32_t code)
{
    for (uint16_t t = 0; file && t < file->type_count; t++) {
        if (file->types[t].code == code) {
            return &file->types[t];
        }
    }
    return nullptr;
}

static SynthRegion default_region()
{
    SynthRegion r = {};
    r.sample_rate = DEFAULT_INST_RATE;
    r.key_high = r.velocity_high = 127;
    r.key_centre = DEFAULT_BASE_NOTE;
    r.key_tracking = 100;
    // No delay or attack: a 10 s hold at full level, then an 8 s decay toward sustain 0 and a 4 s
    // release.
    r.amplitude = {UNSET_SECONDS, UNSET_SECONDS, HOLD_SECONDS, DECAY_SECONDS, 0.0f, RELEASE_SECONDS};
    r.cutoff_cents = FILTER_CUTOFF_CENTS;
    return r;
}

static void *realloc_or_die(void *block, size_t size)
{
    void *grown = SDL_realloc(block, size);
    if (!grown) {
        fatal_error("Out of memory");
    }
    return grown;
}

/* Loads a sample from the main file into the pool as floats followed by
 * SAMPLE_PAD zeros; none when it cannot be loaded. */
static const PooledSample *pool_sample(uint16_t id, PooledSample *pooled, int32_t *pooled_count)
{
    for (int32_t i = 0; i < *pooled_count; i++) {
        if (pooled[i].id == id) {
            return &pooled[i];
        }
    }
    // The list is sized to the instrument count, and at most one sample is added per instrument,
    // so this slot always exists.
    PooledSample &p = pooled[*pooled_count];
    // The offset is taken before the pool grows. On failure the slot is not counted, so the next
    // sample reuses it.
    p = {id, synth.pool_size, {}};
    if (!load_sound_sample(resources.main_file, &p.sound, id)) {
        return nullptr;
    }
    const uint32_t count = p.sound.sample_count;
    synth.pool = (float *)realloc_or_die(synth.pool, ((size_t)synth.pool_size + count + SAMPLE_PAD) * sizeof(float));
    float *out = synth.pool + synth.pool_size;
    for (uint32_t i = 0; i < count; i++) {
        // Offset binary to float: byte 128 gives 0, byte 0 gives −1 and byte 255 gives about
        // 0.992.
        out[i] = (p.sound.samples[i] - 128) / 128.0f;
    }
    // The interpolation in synth_render reads pool[at + 1]; for the last sample that read lands in
    // these zeros.
    SDL_memset(out + count, 0, SAMPLE_PAD * sizeof(float));
    synth.pool_size += count + SAMPLE_PAD;
    sound_sample_free(&p.sound);
    // sound_sample_free zeroed the count, so it is restored. Rate, base note and loop points
    // survive for fill_preset.
    p.sound.sample_count = count;
    (*pooled_count)++;
    return &p;
}

static void fill_preset(SynthPreset *preset, uint16_t inst_id, const InstResource &inst, const PooledSample &sample)
{
    SynthRegion &r = preset->region;
    preset->number = inst_id;
    if (inst.flags5 & INST_OWN_RATE) {
        // Without this flag the region keeps DEFAULT_INST_RATE, whatever the sample says.
        r.sample_rate = sample.sound.sample_rate;
    }
    r.offset = sample.offset;
    r.end = sample.offset + sample.sound.sample_count;
    r.key_centre = inst.key_centre ? inst.key_centre : sample.sound.base_note;
    /* Loop points outside the sample would send the voice past its end. */
    if (!(inst.flags5 & INST_NEVER_LOOP) && sound_loop_is_usable(sample.sound) &&
        sample.sound.loop_end - sample.sound.loop_start >= MIN_LOOP_SAMPLES) {
        r.loop_mode = 1;
        r.loop_start = sample.offset + sample.sound.loop_start;
        r.loop_end = sample.offset + sample.sound.loop_end;
    }
    if (inst.flags6 & INST_EXCLUSIVE) {
        // The exclusive group is the instrument's own id, so a new note ends earlier notes of the
        // same preset quickly.
        r.group = inst_id;
    }
    if (inst.flags6 & INST_FIXED_PITCH) {
        r.key_tracking = 0;
    }
}

static bool read_inst(ResourceFile *file, const ResourceEntry &entry, InstResource *inst)
{
    // An entry whose bytes are already in memory is copied without reading the file.
    if (entry.data) {
        SDL_memcpy(inst, entry.data, sizeof *inst);
        return true;
    }
    uint8_t *bytes = resource_entry_read(file, &entry);
    if (!bytes) {
        return false;
    }
    SDL_memcpy(inst, bytes, sizeof *inst);
    SDL_free(bytes);
    return true;
}

void load_instruments()
{
    ResourceFile *file = resources.scenario_file ? resources.scenario_file : resources.main_file;
    const ResourceType *insts = find_type(file, fourcc("INST"));
    // Returning before close_synth keeps any previous instruments when the file has no 'INST'.
    if (!insts || insts->count == 0) {
        return;
    }
    close_synth();
    synth.presets = (SynthPreset *)alloc_or_die(insts->count * sizeof(SynthPreset));
    synth.preset_count = insts->count;
    for (int32_t i = 0; i < synth.preset_count; i++) {
        // A preset whose 'INST' is skipped below keeps number 0 and an empty sample, offset and
        // end both 0.
        synth.presets[i] = {0, 0, default_region()};
    }
    for (int c = 0; c < SYNTH_CHANNELS; c++) {
        // Creates all sixteen channels, so setup_voice_for_channel can index any of them.
        channel_get(c);
    }

    PooledSample *pooled = (PooledSample *)alloc_or_die(insts->count * sizeof(PooledSample));
    int32_t pooled_count = 0;
    for (uint16_t i = 0; i < insts->count; i++) {
        const ResourceEntry &entry = insts->entries[i];
        InstResource inst;
        // A resource of any length other than 22 bytes is skipped.
        if (entry.length != sizeof inst || !read_inst(file, entry, &inst)) {
            continue;
        }
        const PooledSample *sample = pool_sample(read_be16(inst.sample_id), pooled, &pooled_count);
        if (sample) {
            fill_preset(&synth.presets[i], entry.id, inst, *sample);
        }
    }
    SDL_free(pooled);
    // Set even when no sample loaded, so music is considered possible.
    synth.loaded = true;
}

void close_synth()
{
    SDL_free(synth.presets);
    SDL_free(synth.pool);
    synth = {};
}
