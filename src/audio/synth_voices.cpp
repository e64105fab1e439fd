/*
 * Handles voice allocation, pitch, panning, filter setup and the amplitude envelope's state
 * machine. note_on takes a free voice, or steals the one furthest into its release. It then sets
 * gain, pitch and pan, through the channel when a channel table exists, and starts the envelope
 * from SEGMENT_NONE. Note-offs and quick endings jump the envelope to release by calling
 * envelope_next_segment from SEGMENT_SUSTAIN. Each segment stores a starting level, a per-frame
 * slope and a frame count that synth_render uses up.
 */
#include "audio/synth.h"

#include <cmath>

/* An exponential segment falls by 80 dB (a factor of e^-9.226) over its count. */
constexpr double EXP_SEGMENT_LOG = -9.226;
// Sustain lasts until a note-off moves the voice to release.
constexpr int32_t SUSTAIN_FOREVER = 0x7FFFFFFF;
constexpr int32_t DONE_FOREVER = 0x7FFFFFF;
constexpr float MIN_RELEASE_COUNT_START = -999999999.0f;
/* 8.176 Hz is MIDI key 0; filter cut-offs are cents above it. */
constexpr double KEY_ZERO_HZ = 8.176;
constexpr float FILTER_OPEN_CENTS = 13500;

bool voice_active(const SynthVoice &voice) { return voice.preset >= 0; }
bool voice_releasing(const SynthVoice &voice) { return voice.amplitude.segment >= SEGMENT_RELEASE; }

// Truncates: FAST_RELEASE gives 441 frames, and negative times give negative counts that skip
// their segment.
static int32_t seconds_to_frames(double seconds) { return (int32_t)(seconds * OUTPUT_RATE); }

void envelope_next_segment(Envelope *e, uint8_t from)
{
    const EnvelopeParams &p = e->params;
    int32_t count = 0;
    switch (from) {
    case SEGMENT_NONE:
        count = seconds_to_frames(p.delay);
        if (count > 0) {
            *e = {SEGMENT_DELAY, false, e->velocity, 0.0f, 0.0f, count, p};
            return;
        }
        [[fallthrough]];
    case SEGMENT_DELAY:
        count = seconds_to_frames(p.attack);
        if (count > 0) {
            *e = {SEGMENT_ATTACK, false, e->velocity, 0.0f, 1.0f / (float)count, count, p};
            return;
        }
        [[fallthrough]];
    case SEGMENT_ATTACK:
        count = seconds_to_frames(p.hold);
        if (count > 0) {
            *e = {SEGMENT_HOLD, false, e->velocity, 1.0f, 0.0f, count, p};
            return;
        }
        [[fallthrough]];
    case SEGMENT_HOLD:
        count = seconds_to_frames(p.decay);
        if (count > 0) {
            // The per-frame log makes the level fall 80 dB over count frames: an 8 s decay spans
            // 352800 frames.
            const double per_frame = EXP_SEGMENT_LOG / count;
            const float slope = (float)std::exp(per_frame);
            /* A decay toward a sustain level stops when it gets there. */
            if (p.sustain > 0) {
                // The decay is cut short where it reaches the sustain level. Sustain 0.5 gives ln
                // 0.5 / (−9.226/352800) ≈ 26506 frames, about 0.6 s.
                count = (int32_t)(std::log(p.sustain) / per_frame);
            }
            *e = {SEGMENT_DECAY, true, e->velocity, 1.0f, slope, count, p};
            return;
        }
        [[fallthrough]];
    case SEGMENT_DECAY:
        *e = {SEGMENT_SUSTAIN, false, e->velocity, p.sustain, 0.0f, SUSTAIN_FOREVER, p};
        return;
    case SEGMENT_SUSTAIN:
        // A release of zero or less uses FAST_RELEASE, so a quick ending still fades over 441
        // frames.
        count = seconds_to_frames(p.release > 0 ? (double)p.release : FAST_RELEASE);
        if (count > 0) {
            *e = {SEGMENT_RELEASE, true, e->velocity, e->level, (float)std::exp(EXP_SEGMENT_LOG / count), count, p};
            return;
        }
        [[fallthrough]];
    default:
        *e = {SEGMENT_DONE, false, e->velocity, 0.0f, 0.0f, DONE_FOREVER, p};
        return;
    }
}

void voice_end(SynthVoice *voice)
{
    // Always jumps to release, from whatever segment the voice is in.
    envelope_next_segment(&voice->amplitude, SEGMENT_SUSTAIN);
}

void voice_end_quick(SynthVoice *voice)
{
    // A release of 0 marks the ending as quick; synth_end_all_quickly and all-sound-off test for
    // it.
    voice->amplitude.params.release = 0;
    envelope_next_segment(&voice->amplitude, SEGMENT_SUSTAIN);
}

void synth_end_all_quickly()
{
    for (SynthVoice &voice : synth.voices) {
        if (voice_active(voice) && (!voice_releasing(voice) || voice.amplitude.params.release != 0)) {
            voice_end_quick(&voice);
        }
    }
}

void voice_set_pitch(SynthVoice *voice, double shift)
{
    const SynthRegion &r = *voice->region;
    const double note = voice->key + r.transpose + r.tune / 100.0;
    // Key tracking scales the distance from the key centre: 100 percent gives full pitch and 0
    // pins the voice at the centre. The channel shift is added afterward.
    const double adjusted = r.key_centre + (note - r.key_centre) * r.key_tracking / 100.0 + shift;
    voice->pitch_cents = adjusted * 100.0;
    // The divisor cancels the centre term of pitch_cents in render. With 100 percent tracking, key
    // 72 over centre 60 therefore plays at 2^(12/12), twice the step of the centre key.
    voice->pitch_factor = r.sample_rate / (std::exp2(r.key_centre * 100.0 / 1200.0) * OUTPUT_RATE);
}

void pan_gains(float p, float *left, float *right)
{
    // Equal power: p = 0 gives 0.707 to each side, and the squares always sum to 1 inside the
    // range.
    if (p <= -0.5f) {
        *left = 1.0f;
        *right = 0.0f;
    } else if (p >= 0.5f) {
        *left = 0.0f;
        *right = 1.0f;
    } else {
        *left = std::sqrt(0.5f - p);
        *right = std::sqrt(0.5f + p);
    }
}

static void filter_setup(LowPass *f, const SynthRegion &r)
{
    // The cut-off is in cents above 8.176 Hz, normalised to the output rate. The default 13500
    // cents is about 19913 Hz, giving fc ≈ 0.4515, so the filter is active. Above 13500, fc
    // becomes 1 and the filter is off.
    const double fc = r.cutoff_cents <= FILTER_OPEN_CENTS
                          ? KEY_ZERO_HZ * std::exp2(r.cutoff_cents / 1200.0) / OUTPUT_RATE
                          : 1.0;
    // Resonance 0 dB gives inv_q 1.
    f->inv_q = 1.0 / std::pow(10.0, (r.resonance_db / 10.0) / 20.0);
    f->z1 = f->z2 = 0;
    f->active = fc < 0.499;
    // The coefficients of a bilinear-transform second-order low-pass, with tan(π·fc) as the
    // prewarped frequency.
    const double k = std::tan(M_PI * fc);
    const double norm = 1.0 / (1.0 + k * f->inv_q + k * k);
    f->a0 = k * k * norm;
    f->a1 = 2.0 * f->a0;
    f->b1 = 2.0 * (k * k - 1.0) * norm;
    f->b2 = (1.0 - k * f->inv_q + k * k) * norm;
}

/* With every voice busy, the one furthest into its release is taken; a
 * note finds no voice while none is releasing. */
static SynthVoice *steal_voice()
{
    SynthVoice *chosen = nullptr;
    // Starts below any real progress, so any voice in release beats it.
    float best = MIN_RELEASE_COUNT_START;
    for (SynthVoice &voice : synth.voices) {
        if (!voice_active(voice) || voice.amplitude.segment != SEGMENT_RELEASE) {
            continue;
        }
        const double release = std::fmax((double)voice.amplitude.params.release, FAST_RELEASE);
        // Progress is the number of frames elapsed since the release began, from the same count
        // the release segment was given.
        const float progress = (float)(seconds_to_frames(release) - voice.amplitude.samples_left);
        if (progress > best) {
            best = progress;
            chosen = &voice;
        }
    }
    return chosen;
}

static SynthVoice *free_voice()
{
    for (SynthVoice &voice : synth.voices) {
        if (!voice_active(voice)) {
            return &voice;
        }
    }
    return steal_voice();
}

bool note_on(int32_t preset, uint8_t key, float velocity)
{
    if (preset < 0 || preset >= synth.preset_count) {
        return false;
    }
    if (velocity <= 0) {
        note_off(preset, key);
        return false;
    }
    // The counter advances even when the key or velocity range then rejects the note.
    const uint32_t play_index = synth.play_counter++;
    const SynthRegion &r = synth.presets[preset].region;
    // Velocity is mapped to 0..127 for the range tests: 0.5 gives 63.
    const int v7 = (int)(127 * velocity);
    if (key < r.key_low || key > r.key_high || v7 < r.velocity_low || v7 > r.velocity_high) {
        return false;
    }
    if (r.group != 0) {
        for (SynthVoice &other : synth.voices) {
            // Only voices of the same preset are cut, since each preset's group is its own id.
            if (voice_active(other) && other.preset == preset && other.region->group == r.group) {
                voice_end_quick(&other);
            }
        }
    }
    SynthVoice *voice = free_voice();
    if (!voice) {
        return false;
    }
    *voice = {};
    voice->region = &r;
    voice->preset = preset;
    voice->key = key;
    voice->play_index = play_index;
    const double inverse = 1.0 / velocity;
    // Velocity becomes attenuation in dB: velocity 0.5 gives 1/0.5 = 2, so 6.02 dB below global
    // gain less the region attenuation.
    voice->note_gain_db =
        (float)(synth.global_gain_db - r.attenuation - (inverse <= 0.00001 ? SILENT_DB : 20.0 * std::log10(inverse)));
    // With a channel table, the channel's gain, pitch and pan are applied, and
    // synth.active_channel must name the channel.
    if (synth.channel_count > 0) {
        setup_voice_for_channel(voice);
    } else {
        voice_set_pitch(voice, 0.0);
        pan_gains(r.pan, &voice->pan_left, &voice->pan_right);
    }
    voice->position = r.offset;
    // Without a usable loop, the voice's loop points stay 0 and 0, which synth_render treats as
    // not looping.
    if (r.loop_mode != 0 && r.loop_start < r.loop_end) {
        voice->loop_start = r.loop_start;
        voice->loop_end = r.loop_end;
    }
    voice->amplitude.params = r.amplitude;
    voice->amplitude.velocity = (uint8_t)v7;
    envelope_next_segment(&voice->amplitude, SEGMENT_NONE);
    filter_setup(&voice->filter, r);
    return true;
}

/* The voices one note-off ends: of the candidates, the first with the
 * smallest play index, the last with that same index, and the candidates
 * with that index between them. */
template <typename Match> static void select_note_voices(const Match &match, void (*act)(SynthVoice *))
{
    // Finds the smallest play index among the candidates, and the first and last voices holding
    // it.
    int first = -1, last = -1;
    for (int i = 0; i < MAX_VOICES; i++) {
        const SynthVoice &v = synth.voices[i];
        if (!match(v)) {
            continue;
        }
        if (first < 0 || v.play_index < synth.voices[first].play_index) {
            first = last = i;
        } else if (v.play_index == synth.voices[first].play_index) {
            last = i;
        }
    }
    if (first < 0) {
        return;
    }
    const uint32_t index = synth.voices[first].play_index;
    for (int i = first; i <= last; i++) {
        // The match is tested again because voices between first and last may be other notes.
        if (match(synth.voices[i]) && synth.voices[i].play_index == index) {
            act(&synth.voices[i]);
        }
    }
}

void note_off(int32_t preset, uint8_t key)
{
    select_note_voices(
        [&](const SynthVoice &v) { return voice_active(v) && v.preset == preset && v.key == key && !voice_releasing(v); },
        voice_end);
}

void synth_select_channel_note(int channel, uint8_t key, void (*act)(SynthVoice *))
{
    select_note_voices(
        [&](const SynthVoice &v) {
            // Sustained voices are left out, so each note-off under the pedal marks a different
            // voice, and synth_select_channel_note never re-marks one.
            return voice_active(v) && v.channel == channel && v.key == key && !voice_releasing(v) && !v.sustained;
        },
        act);
}
