/* Instruments made for one test and loaded as the game loads them, and
 * helpers that feed the synthesizer MIDI events and render it. */
#pragma once

#include "audio_fixture.h"
#include "base/byte_order.h"

struct TestInstrument {
    uint16_t id;              /* 'INST' id: the program that selects it */
    Bytes samples;            /* unsigned 8-bit */
    uint32_t rate = 22254;
    uint32_t loop_start = 0, loop_end = 0;
    uint8_t base_note = 69;
    uint8_t key_centre = 0;
    uint8_t flags5 = 0x08;    /* the sample's own rate */
    uint8_t flags6 = 0;
};

/* A sine of `period` samples repeated `periods` times, looped whole. */
inline TestInstrument looped_sine(uint16_t id, uint32_t period, uint32_t periods, uint32_t rate = 22254,
                                  uint8_t base_note = 69)
{
    TestInstrument t;
    t.id = id;
    t.samples = sine_samples((size_t)period * periods, period);
    t.rate = rate;
    t.loop_start = 0;
    t.loop_end = period * periods - 1;
    t.base_note = base_note;
    return t;
}

class SynthFixture : public AudioFixture {
protected:
    void load(const std::vector<TestInstrument> &list, const std::vector<ForkResource> &extra = {})
    {
        std::vector<ForkResource> fork = extra;
        for (const TestInstrument &t : list) {
            const uint16_t sample_id = (uint16_t)(1000 + t.id);
            fork.push_back({fourcc("snd "), sample_id,
                            sound_image(t.samples, t.rate, t.loop_start, t.loop_end, t.base_note)});
            fork.push_back({fourcc("INST"), t.id, inst_resource(sample_id, t.key_centre, t.flags5, t.flags6)});
        }
        open_file(fork);
        load_instruments();
        ASSERT_TRUE(synth.loaded);
    }

    static void event(uint8_t type, uint8_t channel, uint8_t d1, uint8_t d2 = 0)
    {
        MidiEvent e = {0, type, channel, d1, d2, NO_EVENT};
        music_dispatch(e);
    }
    static void control(uint8_t channel, uint8_t cc, uint8_t value) { event(EVENT_CONTROLLER, channel, cc, value); }
    static void bend(uint8_t channel, uint16_t value)
    {
        event(EVENT_PITCH_BEND, channel, (uint8_t)(value & 0x7F), (uint8_t)(value >> 7));
    }

    /* Renders seconds of audio, in the sequencer's blocks, as stereo frames. */
    static std::vector<float> render(double seconds)
    {
        const size_t frames = (size_t)std::lround(seconds * 44100);
        std::vector<float> out(frames * 2);
        for (size_t done = 0; done < frames; done += RENDER_BLOCK) {
            synth_render(out.data() + done * 2, (int)std::min<size_t>(RENDER_BLOCK, frames - done), false);
        }
        return out;
    }

    static int active_voices()
    {
        int n = 0;
        for (const SynthVoice &v : synth.voices) {
            n += voice_active(v);
        }
        return n;
    }
    static const SynthVoice *voice_with_key(uint8_t key)
    {
        for (const SynthVoice &v : synth.voices) {
            if (voice_active(v) && v.key == key) {
                return &v;
            }
        }
        return nullptr;
    }
};

/* Root mean square of one side (0 left, 1 right) over frames [from, to). */
inline double rms(const std::vector<float> &stereo, int side, size_t from, size_t to)
{
    double sum = 0;
    for (size_t i = from; i < to; i++) {
        sum += (double)stereo[2 * i + side] * stereo[2 * i + side];
    }
    return std::sqrt(sum / (double)(to - from));
}

/* Frequency from the rising zero crossings of one side, interpolated
 * between samples. */
inline double frequency(const std::vector<float> &stereo, int side, size_t from, size_t to)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = from + 1; i < to; i++) {
        const double a = stereo[2 * (i - 1) + side], b = stereo[2 * i + side];
        if (a < 0 && b >= 0) {
            const double t = (double)(i - 1) + a / (a - b);
            if (first < 0) {
                first = t;
            }
            last = t;
            crossings++;
        }
    }
    return crossings > 1 ? (crossings - 1) * 44100.0 / (last - first) : 0;
}
