/* The MIDI parser on arbitrary bytes, then the song played for a while
 * through the sequencer and a small synthesizer, so that whatever events
 * the parser lets through reach the channels and voices. The play order
 * must visit each event at most once with times that never go back, and
 * the output must stay finite. */
#include "audio/midi.h"
#include "audio/music.h"
#include "audio/synth.h"

#include <SDL3/SDL.h>
#include <cmath>

constexpr int SAMPLE_LENGTH = 300;
constexpr int PLAY_FRAMES = 4096;

/* Two presets over one looped sine: program 0 plain, program 1 exclusive
 * and at a fixed pitch. */
static void prepare_synth()
{
    static float pool[SAMPLE_LENGTH + SAMPLE_PAD];
    static SynthPreset presets[2];
    if (!synth.loaded) {
        for (int i = 0; i < SAMPLE_LENGTH; i++) {
            pool[i] = std::sin(i * 0.3f);
        }
        for (int p = 0; p < 2; p++) {
            SynthRegion &r = presets[p].region;
            presets[p].number = (uint16_t)p;
            r.loop_mode = 1;
            r.sample_rate = 22254;
            r.key_high = r.velocity_high = 127;
            r.end = SAMPLE_LENGTH;
            r.loop_start = 20;
            r.loop_end = 250;
            r.key_centre = 60;
            r.key_tracking = p ? 0.0f : 100.0f;
            r.group = (uint16_t)p;
            r.amplitude = {-12000, -12000, 0.05f, 0.05f, 0.0f, 0.02f};
            r.cutoff_cents = 13500;
        }
        synth.presets = presets;
        synth.preset_count = 2;
        synth.pool = pool;
        synth.pool_size = SAMPLE_LENGTH + SAMPLE_PAD;
        synth.loaded = true;
    }
    for (SynthVoice &v : synth.voices) {
        v = {};
    }
    channel_table_free();
    for (int c = 0; c < SYNTH_CHANNELS; c++) {
        channel_get(c);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MidiReader reader = {data, size, 0};
    Song *song = midi_parse(&reader);
    if (!song) {
        return 0;
    }
    int32_t visited = 0;
    double last = 0;
    for (int32_t i = song->first; i != NO_EVENT; i = song->events[i].next) {
        if (++visited > song->count || song->events[i].time < last || i >= song->count) {
            __builtin_trap();
        }
        last = song->events[i].time;
    }
    if (song->last == NO_EVENT || song->events[song->last].time != last) {
        __builtin_trap();
    }
    prepare_synth();
    song_play(song);
    static float out[2 * PLAY_FRAMES];
    music_render(out, PLAY_FRAMES);
    for (float v : out) {
        if (!std::isfinite(v)) {
            __builtin_trap();
        }
    }
    music_stop();
    return 0;
}
