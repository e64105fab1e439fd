#include "dataset/audio/instruments.h"

#include "dataset/audio/sound_image.h"
#include "dataset/audio/synth_tools.h"

#include <cmath>

Bytes inst_resource(uint16_t sample_id, uint8_t key_centre, uint8_t flags5, uint8_t flags6)
{
    Bytes out;
    put_be16(out, sample_id);
    put_u8(out, 0);
    put_u8(out, key_centre);
    put_u8(out, 0);
    put_u8(out, flags5);
    put_u8(out, flags6);
    out.resize(INST_LENGTH, 0);
    return out;
}

static double note_hz(int key) { return 440.0 * std::pow(2.0, (key - 69) / 12.0); }

/* Where a pitched sample is made: its base note is the top of the range
 * the songs play it in, so the synthesizer only ever slows it down (no
 * aliasing); the note's period is a whole number of samples near 44100 Hz,
 * so a loop repeats one waveform exactly and its 8-bit rounding repeats
 * with it (harmonics, not noise); and the rate makes that period the note. */
struct Pitch {
    int key;
    int period;      /* samples */
    uint32_t rate;   /* Hz */
    double hz;
};

static Pitch pitch_for(int key)
{
    const double hz = note_hz(key);
    const int period = (int)std::lround(44100 / hz);
    return {key, period, (uint32_t)std::lround(period * hz), hz};
}

constexpr double DRUM_RATE = 44100;

/* A gentle roll-off above 4 kHz of the base note, which keeps the images
 * of the synthesizer's linear interpolation low at every pitch below it. */
static double roll_off(double hz) { return 1 / std::sqrt(1 + std::pow(hz / 4000, 4)); }

/* Harmonic k's amplitude at sample i. */
using Partials = std::function<double(int k, size_t i)>;

/* Harmonics of the base note below the sample's Nyquist frequency, each
 * at a fixed phase, so the waveform of one period repeats exactly while
 * the amplitudes hold still. Seed 0 gives phases that spread each period's
 * energy evenly (a low peak for its loudness); others random phases. */
static Wave harmonic_wave(const Pitch &p, size_t length, const Partials &amp, uint32_t seed)
{
    const int top = (p.period - 1) / 2;
    std::vector<double> phase(top + 1);
    Rng rng(seed);
    for (int k = 0; k <= top; k++) {
        phase[k] = seed == 0 ? M_PI * k * k / top : 2 * M_PI * rng.unit();
    }
    Wave w(length);
    for (size_t i = 0; i < length; i++) {
        double v = 0;
        for (int k = 1; k <= top; k++) {
            const double a = amp(k, i) * roll_off(k * p.hz);
            v += a * std::sin(2 * M_PI * k * (double)(i % (size_t)p.period) / p.period + phase[k]);
        }
        w[i] = (float)v;
    }
    return w;
}

/* A sustained tone: an attack of whole periods that fades in from
 * silence, then a loop of whole periods that starts in the same phase the
 * attack ends in. */
static Bytes looped(const Pitch &p, double attack_seconds, size_t loop_periods, double fade_in, const Partials &amp,
                    uint32_t seed)
{
    const size_t attack = (size_t)std::lround(attack_seconds * p.hz) * (size_t)p.period;
    const size_t loop = loop_periods * (size_t)p.period;
    Wave w = harmonic_wave(p, attack + loop, amp, seed);
    const size_t fade = samples_for(fade_in, p.rate);
    for (size_t i = 0; i < fade; i++) {
        w[i] = (float)(w[i] * (0.5 - 0.5 * std::cos(M_PI * (double)i / (double)fade)));
    }
    normalise(w, 0.98);
    return sound_image(pcm_to_u8(w, attack), p.rate, (uint32_t)attack, (uint32_t)(attack + loop - 1), (uint8_t)p.key);
}

static Bytes one_shot(Wave w, int key, double rate, double fade_in)
{
    Finish how;
    how.rate = rate;
    how.fade_in = fade_in;
    finish(w, how);
    return sound_image(pcm_to_u8(w), (uint32_t)std::lround(rate), 0, 0, (uint8_t)key);
}

/* A level that starts `over` above 1 and settles to 1 by `until`. */
static double settle(size_t i, size_t until, double over)
{
    return i < until ? 1 + over * (1 - (double)i / (double)until) : 1;
}

static Bytes lead()
{
    /* A pulse of 35 % duty, softened with its own fundamental. */
    const Pitch p = pitch_for(84);
    const size_t attack = (size_t)std::lround(0.05 * p.hz) * (size_t)p.period;
    return looped(p, 0.05, 2, 0.004, [=](int k, size_t i) {
        const double pulse = 0.49 * 2 / (M_PI * k) * std::sin(M_PI * k * 0.35);
        return (pulse + (k == 1 ? 0.3 : 0)) * settle(i, attack, 0.6);
    }, 1);
}

static Bytes strings()
{
    /* Saw harmonics, each swelling slowly at its own pace over the loop:
     * the shimmer of a section without the beating of detuned copies. */
    const Pitch p = pitch_for(84);
    const size_t loop_periods = 256, loop = loop_periods * (size_t)p.period;
    const size_t attack = (size_t)std::lround(0.08 * p.hz) * (size_t)p.period;
    return looped(p, 0.08, loop_periods, 0.08, [=](int k, size_t i) {
        const double cycles = (double)(k % 2 + 1) * ((double)i - (double)attack) / (double)loop;
        return 1.0 / k * (1 + 0.2 * std::sin(2 * M_PI * cycles + k));
    }, 0);
}

static Bytes brass()
{
    /* Bright at the start and mellowing until the loop, where the
     * brightness holds; the sine that mellows it is the fundamental. */
    const Pitch p = pitch_for(84);
    const size_t attack = (size_t)std::lround(0.06 * p.hz) * (size_t)p.period;
    return looped(p, 0.06, 2, 0.003, [=](int k, size_t i) {
        const double t = (double)std::min(i, attack) / p.rate;
        const double bright = 0.5 + 0.5 * std::exp(-t * 10);
        return (k == 1 ? 1.0 : bright / k) * settle(i, attack, 0.5);
    }, 5);
}

static Bytes bass()
{
    /* A picked bass that dies away by itself, quickly: it plays in
     * eighths, and anything longer blurs the low end. */
    const Pitch p = pitch_for(60);
    const Wave w = harmonic_wave(p, samples_for(0.5, p.rate), [=](int k, size_t i) {
        const double t = (double)i / p.rate;
        const double pick = k == 1 ? std::exp(-t / 0.07) : k == 2 ? 0.45 * std::exp(-t / 0.04) : 0.2 / k * std::exp(-t / 0.02);
        return pick / std::sqrt(1 + std::pow(k * p.hz / 1800, 2));
    }, 2);
    return one_shot(w, p.key, p.rate, 0.001);
}

static Bytes pluck()
{
    /* A plucked string: the upper harmonics die first. */
    const Pitch p = pitch_for(88);
    const Wave w = harmonic_wave(p, samples_for(1.2, p.rate), [=](int k, size_t i) {
        const double t = (double)i / p.rate;
        return std::pow(k, -1.1) * std::exp(-t * (1 + 0.35 * (k - 1)) / 0.35);
    }, 4);
    return one_shot(w, p.key, p.rate, 0.0007);
}

static Bytes bell()
{
    const Pitch p = pitch_for(89);
    auto partial = [&](double ratio, double tau) {
        return tone(2.0, WAVE_SINE, [=](double) { return p.hz * ratio; }, decay(0.001, tau), 1, p.rate);
    };
    Wave w = partial(1, 0.6);
    mix(w, partial(2.76, 0.25), 0.5);
    mix(w, partial(5.4, 0.1), 0.25 * roll_off(5.4 * p.hz));
    return one_shot(w, p.key, p.rate, 0.001);
}

static Wave noise(double seconds, double attack, double tau, uint32_t seed)
{
    return tone(seconds, WAVE_NOISE, [](double) { return 0.0; }, decay(attack, tau), seed, DRUM_RATE);
}

std::vector<Instrument> instruments()
{
    std::vector<Instrument> out;
    const uint8_t OWN_RATE = 0x08, NO_LOOP = 0x20, EXCLUSIVE = 0x04, FIXED = 0x40;
    auto add = [&](Program program, Bytes image, uint8_t flags5, uint8_t flags6) {
        const uint16_t sample = (uint16_t)(INSTRUMENT_SAMPLE_BASE + program);
        out.push_back({program, sample, inst_resource(sample, 0, flags5, flags6), std::move(image)});
    };
    auto twin = [&](Program program, Program sound, uint8_t flags5) {
        const uint16_t sample = (uint16_t)(INSTRUMENT_SAMPLE_BASE + sound);
        out.push_back({program, sample, inst_resource(sample, 0, flags5, EXCLUSIVE), {}});
    };

    add(PROGRAM_LEAD, lead(), OWN_RATE, 0);
    add(PROGRAM_BASS, bass(), OWN_RATE | NO_LOOP, EXCLUSIVE);
    add(PROGRAM_STRINGS, strings(), OWN_RATE, 0);
    add(PROGRAM_PLUCK, pluck(), OWN_RATE | NO_LOOP, 0);
    add(PROGRAM_BRASS, brass(), OWN_RATE, 0);
    add(PROGRAM_BELL, bell(), OWN_RATE | NO_LOOP, 0);
    twin(PROGRAM_LEAD_SOLO, PROGRAM_LEAD, OWN_RATE);
    twin(PROGRAM_BRASS_SOLO, PROGRAM_BRASS, OWN_RATE);
    twin(PROGRAM_PLUCK_SOLO, PROGRAM_PLUCK, OWN_RATE | NO_LOOP);
    twin(PROGRAM_BELL_SOLO, PROGRAM_BELL, OWN_RATE | NO_LOOP);
    twin(PROGRAM_STRINGS_LOW, PROGRAM_STRINGS, OWN_RATE);
    twin(PROGRAM_STRINGS_HIGH, PROGRAM_STRINGS, OWN_RATE);
    twin(PROGRAM_LEAD_LOW, PROGRAM_LEAD, OWN_RATE);
    twin(PROGRAM_LEAD_HIGH, PROGRAM_LEAD, OWN_RATE);
    twin(PROGRAM_BRASS_LOW, PROGRAM_BRASS, OWN_RATE);
    twin(PROGRAM_BRASS_HIGH, PROGRAM_BRASS, OWN_RATE);
    {
        /* The drums are short, each over before it is struck again, so
         * that a stroke seldom needs a second voice while the last fades. */
        Wave kick = tone(0.35, WAVE_SINE, sweep(150, 45, 0.12), decay(0.002, 0.07), 1, DRUM_RATE);
        Wave click = noise(0.01, 0.0005, 0.003, 35);
        low_pass(click, 3000, DRUM_RATE);
        mix(kick, click, 0.5);
        add(PROGRAM_KICK, one_shot(kick, 60, DRUM_RATE, 0.0005), OWN_RATE | NO_LOOP, FIXED | EXCLUSIVE);
    }
    {
        Wave snare = noise(0.3, 0.001, 0.045, 38);
        for (int pass = 0; pass < 4; pass++) {
            low_pass(snare, 5000, DRUM_RATE);
        }
        mix(snare, tone(0.15, WAVE_SINE, sweep(240, 160, 0.05), decay(0.001, 0.04), 1, DRUM_RATE), 0.7);
        add(PROGRAM_SNARE, one_shot(snare, 60, DRUM_RATE, 0.0005), OWN_RATE | NO_LOOP, FIXED | EXCLUSIVE);
    }
    {
        /* Noise filtered into a band, steeply above it: a bright but not
         * a hissing metal. */
        Wave hat = noise(0.12, 0.0005, 0.02, 42);
        high_pass(hat, 4000, DRUM_RATE);
        high_pass(hat, 4000, DRUM_RATE);
        for (int pass = 0; pass < 6; pass++) {
            low_pass(hat, 5500, DRUM_RATE);
        }
        add(PROGRAM_HIHAT, one_shot(hat, 60, DRUM_RATE, 0.0005), OWN_RATE | NO_LOOP, FIXED | EXCLUSIVE);
    }
    {
        const Pitch p = pitch_for(55);
        const Wave tom = tone(0.5, WAVE_SINE, sweep(p.hz * 1.5, p.hz, 0.05), decay(0.002, 0.15), 1, p.rate);
        add(PROGRAM_TOM, one_shot(tom, p.key, p.rate, 0.001), OWN_RATE | NO_LOOP, 0);
    }
    {
        Wave crash = noise(1.0, 0.002, 0.3, 49);
        high_pass(crash, 3000, DRUM_RATE);
        for (int pass = 0; pass < 6; pass++) {
            low_pass(crash, 5000, DRUM_RATE);
        }
        add(PROGRAM_CRASH, one_shot(crash, 60, DRUM_RATE, 0.001), OWN_RATE | NO_LOOP, FIXED | EXCLUSIVE);
    }
    return out;
}
