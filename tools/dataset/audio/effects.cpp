/*
 * Synthesises every sound effect from a few building blocks: shot, shout, notes and rumble combine
 * tones, filters and mixes into a Wave. effect_wave picks a recipe by id, then every path ends in
 * finish with a per-id loudness target and a common peak. effect_ids lists the ids to build, one
 * per number in the fixed range.
 */
#include "dataset/audio/effects.h"

#include <cmath>

/* Full scale is 1; the effect stream plays at 0.75 of it. */
constexpr double EFFECT_PEAK = 0.4;

std::vector<uint16_t> effect_ids()
{
    std::vector<uint16_t> ids;
    // Ids run from EFFECT_FIRST_ID to EFFECT_LAST_ID inclusive, in ascending order.
    for (uint16_t id = EFFECT_FIRST_ID; id <= EFFECT_LAST_ID; id++) {
        ids.push_back(id);
    }
    return ids;
}

/* Every effect at one loudness by kind, weapons a little above voices and
 * the rest; peaks are held low enough that an effect over the loudest
 * song stays clear of clipping. */
static double effect_loudness(uint16_t id)
{
    switch (id) {
    // Weapons and the other listed ids get a -14 target; every other id gets -16, two units lower.
    case 140: case 141: case 142: case 143: case 144: case 145: case 146: case 159: case 168: return -14;
    default: return -16;
    }
}

// A frequency function that ignores time; the noise recipes pass 0 here.
static std::function<double(double)> hz(double f)
{
    return [f](double) { return f; };
}

/* A gunshot: a noise crack over a low thump, `body` Hz, lasting `tail`. */
static Wave shot(double body, double tail, double brightness, uint32_t seed)
{
    // The noise crack is low-passed at `brightness` Hz; the thump then sweeps from `body` down to
    // 0.4 of it over 0.6 of the tail, e.g. 160 Hz to 64 Hz over 0.21 s for the pistol.
    Wave w = tone(tail, WAVE_NOISE, hz(0), decay(0.001, tail / 5), seed);
    low_pass(w, brightness);
    mix(w, tone(tail * 0.6, WAVE_SINE, sweep(body, body * 0.4, tail * 0.6), decay(0.002, tail / 6)), 0.9);
    return w;
}

/* A shout: a buzzy voice through two formant-like resonances, pitch
 * gliding from `from` to `to`. */
static Wave shout(double from, double to, double seconds, double vowel, uint32_t seed)
{
    Wave w = tone(seconds, WAVE_SAW, sweep(from, to, seconds), [=](double t) {
        // The envelope rises linearly over 30 ms and falls linearly over the last 80 ms; for 0.45
        // s the fade starts at 0.37 s.
        const double a = std::min(1.0, t / 0.03);
        return a * (t > seconds - 0.08 ? (seconds - t) / 0.08 : 1.0);
    }, seed);
    Wave f1 = w, f2 = w;
    low_pass(f1, vowel);
    // The second resonance is a band from 2.2 to 3.5 times `vowel`; for vowel 900 that is 1980 to
    // 3150 Hz, mixed at 0.6 beside the low-passed first.
    high_pass(f2, vowel * 2.2);
    low_pass(f2, vowel * 3.5);
    Wave out;
    mix(out, f1, 1.0);
    mix(out, f2, 0.6);
    return out;
}

static Wave notes(const std::vector<double> &freqs, double each, Waveform shape, double tau)
{
    Wave w;
    for (size_t i = 0; i < freqs.size(); i++) {
        // Note i starts at i * each and rings for three spacings, so consecutive notes overlap and
        // decay into each other.
        mix(w, tone(each * 3, shape, hz(freqs[i]), decay(0.004, tau)), 0.6, samples_for(each * (double)i));
    }
    return w;
}

static Wave rumble(double seconds, double cutoff, uint32_t seed)
{
    Wave w = tone(seconds, WAVE_NOISE, hz(0), [=](double t) {
        return std::min(1.0, t / 0.05) * std::min(1.0, (seconds - t) / 0.1);
    }, seed);
    low_pass(w, cutoff);
    // Low-passing twice cuts more strongly above the cutoff than a single pass, leaving a duller
    // rumble.
    low_pass(w, cutoff);
    return w;
}

Wave effect_wave(uint16_t id)
{
    Wave w;
    switch (id) {
    case 128: /* exit switch: a lever clunk, then a rising chime */
        w = shot(90, 0.2, 900, 128);
        // The chime starts 0.15 s in, after the clunk's attack.
        mix(w, notes({523, 659, 784, 1047}, 0.09, WAVE_TRIANGLE, 0.25), 0.8, samples_for(0.15));
        break;
    case 129: w = notes({1319, 1568, 1319, 1976}, 0.05, WAVE_SINE, 0.08); break;              /* key */
    case 130: w = notes({1047, 1319, 1568, 2093}, 0.045, WAVE_SQUARE, 0.07); break;           /* treasure */
    case 131: w = rumble(0.55, 500, 131); mix(w, tone(0.55, WAVE_SQUARE, sweep(60, 80, 0.55), decay(0.05, 0.3)), 0.15); break;
    case 132: /* a crunching bite */
        w = tone(0.12, WAVE_NOISE, hz(0), decay(0.001, 0.03), 132);
        mix(w, tone(0.12, WAVE_NOISE, hz(0), decay(0.001, 0.03), 133), 0.8, samples_for(0.1));
        low_pass(w, 2500);
        break;
    case 133: w = shout(900, 300, 0.45, 900, 133); break;                                      /* hound's yelp */
    case 134: w = shout(220, 260, 0.35, 700, 134); break;                                      /* alerts */
    case 135: w = shout(180, 140, 0.4, 600, 135); break;
    case 161: w = shout(260, 330, 0.3, 800, 161); break;
    case 162: w = shout(150, 200, 0.45, 500, 162); break;
    case 136: w = shout(340, 110, 0.9, 700, 136); break;                                       /* death screams */
    case 137: w = shout(280, 90, 0.7, 550, 137); break;
    case 138: w = shot(60, 0.3, 400, 138); break;                                              /* body falls */
    case 139: w = shout(160, 110, 0.2, 500, 139); break;                                       /* pain */
    // Two shots 0.1 s apart, the second at 1200 Hz, with separate seeds so their noise differs.
    case 140: w = shot(1500, 0.1, 6000, 140); mix(w, shot(1200, 0.1, 6000, 141), 1.0, samples_for(0.1)); break;
    case 141: w = tone(0.15, WAVE_NOISE, hz(0), decay(0.01, 0.04), 141); high_pass(w, 1500); mix(w, shot(80, 0.15, 600, 142), 0.8, samples_for(0.05)); break;
    case 142: w = shot(160, 0.35, 3500, 142); break;                                           /* pistol */
    case 143: w = shot(140, 0.2, 4500, 143); break;                                            /* machine gun */
    case 144: w = shot(120, 0.16, 5000, 144); break;                                           /* chain gun */
    case 145: w = rumble(0.6, 2500, 145); mix(w, tone(0.6, WAVE_NOISE, hz(0), decay(0.02, 0.2), 146), 0.5); break;
    case 146: w = rumble(0.8, 2500, 146); mix(w, shot(70, 0.3, 3000, 147), 1.0); break;        /* rocket */
    case 147: w = rumble(1.4, 300, 147); mix(w, tone(1.4, WAVE_SAW, hz(45), [](double t) { return 0.2 * std::min(1.0, t * 4); }), 0.6); break;
    case 148: w = shot(50, 0.5, 300, 148); break;                                              /* pushwall stops */
    case 149: w = shout(90, 70, 0.8, 400, 149); break;                                         /* boss roars */
    case 150: w = notes({180, 247, 311}, 0.0, WAVE_SQUARE, 0.5); mix(w, shot(300, 0.4, 8000, 150), 0.8); break;
    case 151: w = tone(0.35, WAVE_SINE, sweep(440, 880, 0.35), decay(0.02, 0.2)); break;       /* health */
    case 152: w = notes({392, 523, 659, 784, 659, 784}, 0.08, WAVE_SQUARE, 0.12); break;       /* weapon */
    case 153: w = notes({784, 988, 1175, 1568, 1976, 2349}, 0.05, WAVE_SINE, 0.2); break;     /* extra life */
    case 154: w = shout(200, 150, 0.25, 550, 154); break;                                      /* player hurt */
    case 155: w = shout(170, 130, 0.3, 450, 155); break;
    case 156: w = shout(260, 70, 1.6, 600, 156); break;                                        /* player dies */
    case 157: w = shot(100, 0.18, 500, 157); break;                                            /* no way */
    case 158: w = tone(0.2, WAVE_NOISE, hz(0), [](double t) { return std::sin(M_PI * std::min(1.0, t / 0.2)); }, 158); low_pass(w, 3000); high_pass(w, 800); break;
    case 159: w = shot(90, 0.4, 2500, 159); break;                                             /* boss gun */
    case 160: w = tone(0.5, WAVE_SQUARE, [](double t) { return 220 + 60 * std::sin(t * 60); }, decay(0.01, 0.3)); low_pass(w, 1800); break;
    case 163: w = tone(0.08, WAVE_SQUARE, hz(440), decay(0.002, 0.03)); low_pass(w, 3000); break;  /* menu */
    case 164: w = tone(0.1, WAVE_SQUARE, sweep(660, 990, 0.1), decay(0.002, 0.04)); low_pass(w, 3000); break;
    case 165: w = shout(110, 60, 1.0, 350, 165); break;
    case 166: w = tone(1.0, WAVE_TRIANGLE, [](double t) { return 330 + 30 * std::sin(t * 30); }, [](double t) { return std::sin(M_PI * t); }); mix(w, tone(1.0, WAVE_SINE, hz(496), [](double t) { return 0.5 * std::sin(M_PI * t); }), 1.0); break;
    case 167: w = rumble(0.9, 700, 167); mix(w, shot(45, 0.9, 2000, 168), 1.0); break;        /* explosion */
    // Three shots spaced 0.09 s apart, seeded 168, 169 and 170.
    case 168: for (int i = 0; i < 3; i++) mix(w, shot(250, 0.12, 3500, 168 + i), 0.9, samples_for(0.09 * i)); break;
    case 169: w = shot(55, 0.25, 700, 169); mix(w, tone(0.1, WAVE_NOISE, hz(0), decay(0.001, 0.02), 170), 0.3); break;
    // Ids with no recipe get a short 440 Hz sine.
    default: w = tone(0.2, WAVE_SINE, hz(440), decay(0.01, 0.1)); break;
    }
    // Every recipe passes through finish with the id's loudness target and EFFECT_PEAK, so the mix
    // levels above only set balance within one effect.
    Finish how;
    how.lufs = effect_loudness(id);
    how.peak = EFFECT_PEAK;
    finish(w, how);
    return w;
}
