/* Building blocks for making sampled sounds: oscillators, envelopes,
 * noise, one-pole filters, and the finishing every one-shot sound gets,
 * over float buffers at SOUND_RATE unless a rate is given. */
#pragma once

#include "dataset/art/canvas.h"
#include "dataset/audio/sound_image.h"

#include <cstdint>
#include <functional>
#include <vector>

using Wave = std::vector<float>;

enum Waveform { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };

/* `seconds` of a tone whose frequency at time t (seconds) is freq(t),
 * shaped by amp(t). Square and saw are band-limited (their steps smoothed
 * by polynomial corrections), so they do not alias. Noise ignores the
 * frequency. */
Wave tone(double seconds, Waveform shape, const std::function<double(double)> &freq,
          const std::function<double(double)> &amp, uint32_t seed = 1, double rate = SOUND_RATE);
/* Exponential decay from 1 with the given time constant, after a short
 * attack. */
std::function<double(double)> decay(double attack, double tau);
std::function<double(double)> sweep(double from_hz, double to_hz, double seconds);
/* A one-pole low-pass at cutoff Hz, in place. */
void low_pass(Wave &w, double cutoff, double rate = SOUND_RATE);
void high_pass(Wave &w, double cutoff, double rate = SOUND_RATE);
/* Adds b into a from sample `at` on, growing a as needed. */
void mix(Wave &a, const Wave &b, double gain = 1.0, size_t at = 0);
/* Scales so that the peak is `peak`. */
void normalise(Wave &w, double peak = 0.98);
size_t samples_for(double seconds, double rate = SOUND_RATE);

/* How a one-shot sound is finished. Its level is set by peak, or by
 * loudness when `lufs` is not 0 (peaks above `peak` are then rounded off
 * softly); its start fades in, its DC is removed, and wherever it falls
 * below `tail_dbfs` (RMS over 20 ms), where the 8-bit rounding noise would
 * be heard against it, it fades out to silence. */
struct Finish {
    double rate = SOUND_RATE;
    double fade_in = 0.003;     /* seconds */
    double fade_out = 0.005;    /* seconds, into each silence */
    double peak = 0.98;
    double lufs = 0;
    double tail_dbfs = -19;
};
void finish(Wave &w, const Finish &how);
