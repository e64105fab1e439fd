/*
 * Measures loudness in LUFS. Each sample goes through the shelf and then the 38 Hz high-pass, and
 * is squared. Mean squares are taken over 400 ms blocks that start every 100 ms. Blocks at or
 * below -70 LUFS are dropped, the gate is set 10 LU below the mean of the rest, and the result is
 * the mean of the blocks above that gate.
 */
#include "dataset/audio/loudness.h"

#include <algorithm>
#include <cmath>

namespace {

struct Biquad {
    double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
    // Transposed direct form II. z1 and z2 carry state from sample to sample, so each filter
    // object must run over one signal in order.
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

/* The K-weighting's high shelf (+4 dB above about 1.5 kHz) and its
 * high-pass at 38 Hz, designed for the given rate. */
Biquad shelf(double rate)
{
    // a is the amplitude root of a +4 dB gain, and the alpha term uses Q = 1/√2. All coefficients
    // are divided by a0 so that run needs no a0.
    const double a = std::pow(10.0, 4.0 / 40), w0 = 2 * M_PI * 1500 / rate, c = std::cos(w0);
    const double alpha = std::sin(w0) / (2 / std::sqrt(2.0)), s = 2 * std::sqrt(a) * alpha;
    const double a0 = (a + 1) - (a - 1) * c + s;
    return {a * ((a + 1) + (a - 1) * c + s) / a0, -2 * a * ((a - 1) + (a + 1) * c) / a0,
            a * ((a + 1) + (a - 1) * c - s) / a0, 2 * ((a - 1) - (a + 1) * c) / a0, ((a + 1) - (a - 1) * c - s) / a0};
}

Biquad high_pass(double rate)
{
    // This high-pass uses Q = 0.5.
    const double w0 = 2 * M_PI * 38 / rate, c = std::cos(w0), alpha = std::sin(w0) / (2 * 0.5), a0 = 1 + alpha;
    return {(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0, (1 - alpha) / a0};
}

// The floor keeps log10 finite on silence: a mean square of zero gives -300.691.
double lufs(double mean_square) { return -0.691 + 10 * std::log10(std::max(mean_square, 1e-30)); }

}  // namespace

double loudness_lufs(const std::vector<float> &mono, double rate)
{
    Biquad first = shelf(rate), second = high_pass(rate);
    std::vector<double> power(mono.size());
    for (size_t i = 0; i < mono.size(); i++) {
        const double y = second.run(first.run(mono[i]));
        power[i] = y * y;
    }
    // At 44100 Hz this gives blocks of 17640 samples and a hop of 4410.
    const size_t block = (size_t)(0.4 * rate), hop = (size_t)(0.1 * rate);
    std::vector<double> blocks;
    if (power.size() <= block) {
        double sum = 0;
        for (double p : power) sum += p;
        // An empty input divides by 1, not 0, and so measures as silence.
        return lufs(sum / (double)std::max<size_t>(1, power.size()));
    }
    for (size_t start = 0; start + block <= power.size(); start += hop) {
        double sum = 0;
        for (size_t i = start; i < start + block; i++) sum += power[i];
        if (lufs(sum / (double)block) > -70) {
            blocks.push_back(sum / (double)block);
        }
    }
    if (blocks.empty()) {
        return -100;
    }
    double mean = 0;
    for (double b : blocks) mean += b;
    // For example, if the kept blocks average -20 LUFS, only blocks louder than -30 count.
    const double gate = lufs(mean / (double)blocks.size()) - 10;
    double gated = 0;
    size_t count = 0;
    for (double b : blocks) {
        if (lufs(b) > gate) {
            gated += b;
            count++;
        }
    }
    // count is at least 1: the loudest kept block is at or above the mean, and so always above a
    // gate 10 LU below it.
    return lufs(gated / (double)count);
}
