/* Building blocks for making sampled sounds: oscillators, envelopes,
 * noise and a one-pole filter over float buffers at SOUND_RATE. */
#pragma once

#include "dataset/art/canvas.h"

#include <cstdint>
#include <functional>
#include <vector>

using Wave = std::vector<float>;

enum Waveform { WAVE_SINE, WAVE_SQUARE, WAVE_SAW, WAVE_TRIANGLE, WAVE_NOISE };

/* `seconds` of a tone whose frequency at time t (seconds) is freq(t),
 * shaped by amp(t). Noise ignores the frequency. */
Wave tone(double seconds, Waveform shape, const std::function<double(double)> &freq,
          const std::function<double(double)> &amp, uint32_t seed = 1);
/* Exponential decay from 1 with the given time constant, after a short
 * attack. */
std::function<double(double)> decay(double attack, double tau);
std::function<double(double)> sweep(double from_hz, double to_hz, double seconds);
/* A one-pole low-pass at cutoff Hz, in place. */
void low_pass(Wave &w, double cutoff);
void high_pass(Wave &w, double cutoff);
/* Adds b into a from sample `at` on, growing a as needed. */
void mix(Wave &a, const Wave &b, double gain = 1.0, size_t at = 0);
/* Scales so that the peak is `peak`. */
void normalise(Wave &w, double peak = 0.9);
size_t samples_for(double seconds);
