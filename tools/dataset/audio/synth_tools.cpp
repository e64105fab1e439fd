#include "dataset/audio/synth_tools.h"

#include "dataset/audio/sound_image.h"

#include <algorithm>
#include <cmath>

size_t samples_for(double seconds) { return (size_t)std::lround(seconds * SOUND_RATE); }

Wave tone(double seconds, Waveform shape, const std::function<double(double)> &freq,
          const std::function<double(double)> &amp, uint32_t seed)
{
    Wave w(samples_for(seconds));
    Rng rng(seed);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / SOUND_RATE;
        double v = 0;
        switch (shape) {
        case WAVE_SINE: v = std::sin(2 * M_PI * phase); break;
        case WAVE_SQUARE: v = phase < 0.5 ? 0.8 : -0.8; break;
        case WAVE_SAW: v = 2 * phase - 1; break;
        case WAVE_TRIANGLE: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case WAVE_NOISE: v = rng.unit() * 2 - 1; break;
        }
        w[i] = (float)(v * amp(t));
        phase += freq(t) / SOUND_RATE;
        phase -= std::floor(phase);
    }
    return w;
}

std::function<double(double)> decay(double attack, double tau)
{
    return [=](double t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

std::function<double(double)> sweep(double from_hz, double to_hz, double seconds)
{
    return [=](double t) { return from_hz * std::pow(to_hz / from_hz, std::min(t / seconds, 1.0)); };
}

void low_pass(Wave &w, double cutoff)
{
    const double a = 1 - std::exp(-2 * M_PI * cutoff / SOUND_RATE);
    double y = 0;
    for (float &v : w) {
        y += a * (v - y);
        v = (float)y;
    }
}

void high_pass(Wave &w, double cutoff)
{
    Wave low = w;
    low_pass(low, cutoff);
    for (size_t i = 0; i < w.size(); i++) {
        w[i] -= low[i];
    }
}

void mix(Wave &a, const Wave &b, double gain, size_t at)
{
    if (a.size() < at + b.size()) {
        a.resize(at + b.size(), 0.0f);
    }
    for (size_t i = 0; i < b.size(); i++) {
        a[at + i] += (float)(b[i] * gain);
    }
}

void normalise(Wave &w, double peak)
{
    float m = 0;
    for (float v : w) {
        m = std::max(m, std::fabs(v));
    }
    if (m > 0) {
        for (float &v : w) {
            v = (float)(v * peak / m);
        }
    }
}
