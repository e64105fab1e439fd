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

/* A looped tone: an attack part, then `cycles` whole periods that loop
 * seamlessly. `wave` gets the cycle count so far (not wrapped) and the
 * time. The loop's frequency is rounded so the period count fits a
 * whole number of samples. */
static Bytes looped(int key, int cycles, double attack_seconds, const std::function<double(double phase, double t)> &wave)
{
    const double period = SOUND_RATE / note_hz(key);
    const size_t loop_len = (size_t)std::lround(period * cycles);
    const double f = cycles * (double)SOUND_RATE / (double)loop_len;
    const size_t attack = (size_t)std::lround(std::round(attack_seconds * f) / f * SOUND_RATE);
    const size_t total = attack + loop_len;
    Wave w(total);
    for (size_t i = 0; i < total; i++) {
        const double t = (double)i / SOUND_RATE;
        /* The loop part repeats the same cycles: cycles counted from the
         * loop start, unwrapped so that detuned partials can loop too. */
        const double phase = (double)(i >= attack ? i - attack : i) * f / SOUND_RATE;
        const double env = i < attack ? 0.6 + 0.4 * (1 - (double)i / attack) : 0.6;
        w[i] = (float)(wave(phase, t) * env);
    }
    normalise(w, 0.8);
    return sound_image(pcm_to_u8(w), SOUND_RATE, (uint32_t)attack, (uint32_t)total - 1, (uint8_t)key);
}

static Bytes one_shot(const Wave &wave, int key)
{
    Wave w = wave;
    normalise(w, 0.85);
    return sound_image(pcm_to_u8(w), SOUND_RATE, 0, 0, (uint8_t)key);
}

static Wave pluck(int key, double seconds)
{
    /* Karplus-Strong: a burst of noise circulating through an averaging delay. */
    const size_t n = (size_t)std::lround(SOUND_RATE / note_hz(key));
    Wave line(n);
    Rng rng(4);
    for (float &v : line) {
        v = (float)(rng.unit() * 2 - 1);
    }
    Wave w(samples_for(seconds));
    for (size_t i = 0; i < w.size(); i++) {
        const size_t j = i % n;
        const float out = line[j];
        line[j] = 0.497f * (line[j] + line[(j + 1) % n]);
        w[i] = out;
    }
    return w;
}

static double saw(double cycles) { return 2 * (cycles - std::floor(cycles)) - 1; }
static double frac(double cycles) { return cycles - std::floor(cycles); }

std::vector<Instrument> instruments()
{
    std::vector<Instrument> out;
    auto add = [&](Program program, Bytes image, uint8_t flags5, uint8_t flags6) {
        const uint16_t sample = (uint16_t)(INSTRUMENT_SAMPLE_BASE + program);
        out.push_back({program, sample, inst_resource(sample, 0, flags5, flags6), std::move(image)});
    };
    const uint8_t OWN_RATE = 0x08, NO_LOOP = 0x20, EXCLUSIVE = 0x04, FIXED = 0x40;

    const Bytes lead = looped(72, 24, 0.05, [](double p, double) {
        return (frac(p) < 0.35 ? 0.7 : -0.7) * 0.7 + 0.3 * std::sin(2 * M_PI * p);
    });
    add(PROGRAM_LEAD, lead, OWN_RATE, 0);
    add(PROGRAM_LEAD_SOLO, lead, OWN_RATE, EXCLUSIVE);
    {
        /* A picked bass that dies away by itself: the synthesizer's long
         * release would let a looped bass ring on under the next notes. */
        const double f = note_hz(36);
        Wave bass = tone(1.1, WAVE_SINE, [=](double) { return f; }, decay(0.004, 0.35));
        mix(bass, tone(1.1, WAVE_SINE, [=](double) { return 2 * f; }, decay(0.002, 0.08)), 0.45);
        mix(bass, tone(1.1, WAVE_SAW, [=](double) { return f; }, decay(0.002, 0.05)), 0.2);
        low_pass(bass, 1800);
        add(PROGRAM_BASS, one_shot(bass, 36), OWN_RATE | NO_LOOP, 0);
    }
    add(PROGRAM_STRINGS, looped(60, 48, 0.1, [](double p, double) {
            /* Three saws a little out of tune: 48, 49 and 47 cycles per loop. */
            return (saw(p) + saw(p * 49.0 / 48.0) + saw(p * 47.0 / 48.0)) / 3.0;
        }), OWN_RATE, 0);
    add(PROGRAM_PLUCK, one_shot(pluck(60, 1.2), 60), OWN_RATE | NO_LOOP, 0);
    const Bytes brass = looped(60, 24, 0.06, [](double p, double t) {
        const double bright = 0.5 + 0.5 * std::exp(-t * 10);
        return saw(p) * bright + std::sin(2 * M_PI * p) * (1 - bright);
    });
    add(PROGRAM_BRASS, brass, OWN_RATE, 0);
    add(PROGRAM_BRASS_SOLO, brass, OWN_RATE, EXCLUSIVE);
    {
        Wave bell = tone(2.0, WAVE_SINE, [](double) { return note_hz(72); }, decay(0.002, 0.6));
        mix(bell, tone(2.0, WAVE_SINE, [](double) { return note_hz(72) * 2.76; }, decay(0.002, 0.25)), 0.5);
        mix(bell, tone(2.0, WAVE_SINE, [](double) { return note_hz(72) * 5.4; }, decay(0.002, 0.1)), 0.25);
        add(PROGRAM_BELL, one_shot(bell, 72), OWN_RATE | NO_LOOP, 0);
    }
    {
        Wave kick = tone(0.35, WAVE_SINE, sweep(150, 45, 0.12), decay(0.002, 0.09));
        mix(kick, tone(0.01, WAVE_NOISE, [](double) { return 0.0; }, decay(0.0005, 0.003), 35), 0.5);
        add(PROGRAM_KICK, one_shot(kick, 60), OWN_RATE | NO_LOOP, FIXED);
    }
    {
        Wave snare = tone(0.3, WAVE_NOISE, [](double) { return 0.0; }, decay(0.001, 0.06), 38);
        low_pass(snare, 6000);
        mix(snare, tone(0.15, WAVE_TRIANGLE, sweep(240, 160, 0.05), decay(0.001, 0.04)), 0.7);
        add(PROGRAM_SNARE, one_shot(snare, 60), OWN_RATE | NO_LOOP, FIXED);
    }
    {
        Wave hat = tone(0.12, WAVE_NOISE, [](double) { return 0.0; }, decay(0.0005, 0.025), 42);
        high_pass(hat, 5000);
        add(PROGRAM_HIHAT, one_shot(hat, 60), OWN_RATE | NO_LOOP, FIXED | EXCLUSIVE);
    }
    add(PROGRAM_TOM, one_shot(tone(0.5, WAVE_SINE, sweep(note_hz(48) * 1.5, note_hz(48), 0.05), decay(0.002, 0.15)), 48),
        OWN_RATE | NO_LOOP, 0);
    {
        Wave crash = tone(1.5, WAVE_NOISE, [](double) { return 0.0; }, decay(0.002, 0.45), 49);
        high_pass(crash, 3000);
        add(PROGRAM_CRASH, one_shot(crash, 60), OWN_RATE | NO_LOOP, FIXED);
    }
    return out;
}
