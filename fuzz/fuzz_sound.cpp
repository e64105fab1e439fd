/* The sound loader on an arbitrary 'snd ' or packed 'csnd' resource, and
 * the instrument loader on an arbitrary 'INST' over it, whose notes are
 * then played to the end of the sample and around its loop.
 *
 * Input: a selector byte (bit 0: the sound is 'csnd' rather than 'snd '),
 * a byte n, then n bytes of 'INST' resource (fewer if the input ends),
 * then the sound resource. The sound is stored under the id the 'INST'
 * names (0 when it is too short to name one). */
#include "audio/sound_table.h"
#include "audio/synth.h"
#include "memory_fork.h"
#include "base/byte_order.h"
#include "resources/game_data.h"

#include <cmath>

constexpr int PLAY_FRAMES = 2048;

static void check_sample(const SoundSample &s, size_t resource_length, bool packed)
{
    if (!s.samples) {
        return;
    }
    uint32_t sum = 0;
    for (uint32_t i = 0; i < s.sample_count; i++) {
        sum += s.samples[i];
    }
    if (s.sample_rate == 0 || s.base_note == 0 || (!packed && s.sample_count + 42 != resource_length) ||
        (sum == 0xFFFFFFFF)) {
        __builtin_trap();
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const bool packed = data[0] & 1;
    const size_t inst_length = SDL_min((size_t)data[1], size - 2);
    const uint8_t *inst = data + 2;
    const uint8_t *sound = inst + inst_length;
    const size_t sound_length = size - 2 - inst_length;
    if (packed && sound_length >= 4 && read_be24(sound + 1) > (1u << 20)) {
        return 0;  /* valid, but large outputs only cost time */
    }
    const uint16_t sample_id = inst_length >= 2 ? read_be16(inst) : 0;

    std::vector<uint8_t> blob;
    resources.main_file = memory_fork(blob, {{fourcc("INST"), 1, inst, inst_length},
                                             {fourcc(packed ? "csnd" : "snd "), sample_id, sound, sound_length}});
    SoundSample entry = {};
    load_sound_sample(resources.main_file, &entry, sample_id);
    check_sample(entry, sound_length, packed);
    sound_sample_free(&entry);

    load_instruments();
    if (synth.loaded) {
        channel_table_free();
        static float out[2 * PLAY_FRAMES];
        for (uint8_t key : {0, 60, 127}) {
            note_on(0, key, 1.0f);
        }
        /* Until the one-shots run out, then once more round any loop. */
        for (int i = 0; i < 8; i++) {
            synth_render(out, PLAY_FRAMES, false);
            for (float v : out) {
                if (!std::isfinite(v)) {
                    __builtin_trap();
                }
            }
        }
        close_synth();
    }
    resources_close_all();
    return 0;
}
