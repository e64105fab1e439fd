#include "dataset/audio/synth_tools.h"

#include "dataset/audio/loudness.h"

#include <algorithm>
#include <cmath>

size_t samples_for(double seconds, double rate) { return (size_t)std::lround(seconds * rate); }

/* The polynomial correction of a unit step at phase 0 for an oscillator
 * advancing dt per sample: it turns the step into a short smooth ramp. */
static double poly_blep(double phase, double dt)
{
    if (phase < dt) {
        const double x = phase / dt;
        return x + x - x * x - 1;
    }
    if (phase > 1 - dt) {
        const double x = (phase - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

Wave tone(double seconds, Waveform shape, const std::function<double(double)> &freq,
          const std::function<double(double)> &amp, uint32_t seed, double rate)
{
    Wave w(samples_for(seconds, rate));
    Rng rng(seed);
    double phase = 0;
    for (size_t i = 0; i < w.size(); i++) {
        const double t = (double)i / rate;
        const double dt = std::min(0.5, freq(t) / rate);
        double v = 0;
        switch (shape) {
        case WAVE_SINE: v = std::sin(2 * M_PI * phase); break;
        case WAVE_SQUARE: {
            const double half = phase + 0.5 - std::floor(phase + 0.5);
            v = 0.8 * ((phase < 0.5 ? 1 : -1) + poly_blep(phase, dt) - poly_blep(half, dt));
            break;
        }
        case WAVE_SAW: v = 2 * phase - 1 - poly_blep(phase, dt); break;
        case WAVE_TRIANGLE: v = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case WAVE_NOISE: v = rng.unit() * 2 - 1; break;
        }
        w[i] = (float)(v * amp(t));
        phase += dt;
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

void low_pass(Wave &w, double cutoff, double rate)
{
    const double a = 1 - std::exp(-2 * M_PI * cutoff / rate);
    double y = 0;
    for (float &v : w) {
        y += a * (v - y);
        v = (float)y;
    }
}

void high_pass(Wave &w, double cutoff, double rate)
{
    Wave low = w;
    low_pass(low, cutoff, rate);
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

static float peak_of(const Wave &w)
{
    float m = 0;
    for (float v : w) {
        m = std::max(m, std::fabs(v));
    }
    return m;
}

void normalise(Wave &w, double peak)
{
    const float m = peak_of(w);
    if (m > 0) {
        for (float &v : w) {
            v = (float)(v * peak / m);
        }
    }
}

/* Takes out the mean with a bump that is zero at both ends, so that the
 * faded ends stay silent. */
static void remove_dc(Wave &w)
{
    if (w.size() < 3) {
        return;
    }
    double sum = 0;
    for (float v : w) {
        sum += v;
    }
    const double n = (double)w.size();
    for (size_t i = 0; i < w.size(); i++) {
        const double bump = 1 - std::cos(2 * M_PI * (double)i / (n - 1));  /* mean 1 */
        w[i] = (float)(w[i] - sum / n * bump);
    }
}

static double fade_shape(double x) { return 0.5 - 0.5 * std::cos(M_PI * std::clamp(x, 0.0, 1.0)); }

/* Silences every stretch whose RMS over `window` samples (centred) is
 * below `floor`, fading over `fade` samples at each edge, and drops the
 * silence after the last sound: the quiet ends of decays, where the 8-bit
 * rounding noise would be heard against them, are left out. */
static void gate(Wave &w, double floor, size_t window, size_t fade)
{
    std::vector<double> sums(w.size() + 1, 0.0);
    for (size_t i = 0; i < w.size(); i++) {
        sums[i + 1] = sums[i] + (double)w[i] * w[i];
    }
    size_t end = 0;
    double gain = 0;
    bool open = false;
    for (size_t i = 0; i < w.size(); i++) {
        /* It opens at the floor and closes 3 dB below it, so that a sound
         * hovering at the floor is not chopped. */
        const size_t from = i > window / 2 ? i - window / 2 : 0, to = std::min(w.size(), from + window);
        const double power = (sums[to] - sums[from]) / (double)window;
        open = power >= floor * floor * (open ? 0.5 : 1.0);
        gain = open ? std::min(1.0, gain + 1.0 / (double)fade) : std::max(0.0, gain - 1.0 / (double)fade);
        w[i] = (float)(w[i] * fade_shape(gain));
        if (gain > 0) {
            end = i + 1;
        }
    }
    w.resize(std::max<size_t>(end + 1, 2));
}

/* Rounds peaks above `limit` off softly, leaving lower levels as they are. */
static void soft_limit(Wave &w, double limit)
{
    const double knee = 0.6 * limit;
    for (float &v : w) {
        const double a = std::fabs(v);
        if (a > knee) {
            const double over = (a - knee) / (limit - knee);
            v = (float)std::copysign(knee + (limit - knee) * std::tanh(over), v);
        }
    }
}

void finish(Wave &w, const Finish &how)
{
    const size_t fade_in = std::max<size_t>(1, samples_for(how.fade_in, how.rate));
    for (size_t i = 0; i < fade_in && i < w.size(); i++) {
        w[i] = (float)(w[i] * fade_shape((double)i / (double)fade_in));
    }
    remove_dc(w);
    normalise(w, how.peak);
    const double floor = std::pow(10.0, how.tail_dbfs / 20);
    const size_t window = samples_for(0.02, how.rate), fade = std::max<size_t>(2, samples_for(how.fade_out, how.rate));
    if (how.lufs == 0) {
        gate(w, floor, window, fade);
    } else {
        /* Loudness, then the peaks that overshoot are rounded off and the
         * quiet ends gated, which moves the loudness: a few rounds settle it.
         * At most 9 dB of peaks are rounded off; a sound that would need more
         * stays a little quieter rather than turning into a buzz. */
        const Wave original = w;
        double gain = 1;
        for (int round = 0; round < 8; round++) {
            w = original;
            for (float &v : w) {
                v = (float)(v * gain);
            }
            soft_limit(w, how.peak);
            gate(w, floor, window, fade);
            gain = std::min(2.8, gain * std::pow(10.0, (how.lufs - loudness_lufs(w, how.rate)) / 20));
        }
    }
    remove_dc(w);
    if (peak_of(w) > how.peak) {
        normalise(w, how.peak);
    }
}
