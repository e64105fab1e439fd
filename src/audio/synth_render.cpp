/*
 * Mixes every active voice into an interleaved stereo float buffer. Each voice steps through its
 * pool range at a rate set by its pitch, interpolating linearly between neighbours and wrapping
 * inside its loop. It passes through the optional low-pass and is scaled by its gain times the
 * envelope level. That level is updated once per block of up to 64 frames. A voice that reaches
 * its sample end or its envelope's done state is freed by setting preset to −1.
 */
#include "audio/synth.h"

#include <SDL3/SDL.h>
#include <cmath>

static void envelope_advance(Envelope *e, int frames)
{
    if (e->slope != 0) {
        // Exponential segments multiply the level by slope^frames; linear ones add slope·frames.
        e->level = e->exponential ? e->level * std::pow(e->slope, (float)frames) : e->level + e->slope * (float)frames;
    }
    e->samples_left -= frames;
    if (e->samples_left <= 0) {
        // Segments change only at block boundaries, so a segment can run up to 63 frames past its
        // count.
        envelope_next_segment(e, e->segment);
    }
}

/* Renders one voice until the frames are done or the voice ends; false
 * when it ended. */
static bool render_voice(SynthVoice &voice, float *buffer, int frames)
{
    const SynthRegion &r = *voice.region;
    const float *pool = synth.pool;
    // dB to linear: −6 dB gives about 0.501. Anything at or below SILENT_DB is silence.
    const float g = voice.note_gain_db > SILENT_DB ? std::pow(10.0f, voice.note_gain_db * 0.05f) : 0.0f;
    // For a key played at its key centre, the exp2 term cancels the divisor in pitch_factor, so a
    // 22254 Hz sample steps 22254/44100 ≈ 0.505 per frame.
    const double step = std::exp2(voice.pitch_cents / 1200.0) * voice.pitch_factor;
    const bool looping = voice.loop_start < voice.loop_end;
    // loop_end is inclusive, so the loop is end − start + 1 samples long.
    const double loop_length = (double)voice.loop_end - voice.loop_start + 1;
    const double end = r.end;
    LowPass f = voice.filter;
    double position = voice.position;
    bool alive = true;
    for (int done = 0; done < frames;) {
        const int block = SDL_min(frames - done, SYNTH_BLOCK);
        // The whole block uses the level from before this block's envelope advance.
        const float gain = g * voice.amplitude.level;
        envelope_advance(&voice.amplitude, block);
        const float left = gain * voice.pan_left, right = gain * voice.pan_right;
        float *out = buffer + 2 * done;
        for (int i = 0; i < block && position < end; i++) {
            const uint32_t at = (uint32_t)position;
            // At the loop end the interpolation blends toward loop_start instead of the next
            // sample.
            const uint32_t next = looping && at >= voice.loop_end ? voice.loop_start : at + 1;
            const double a = position - at;
            double x = pool[at] * (1.0 - a) + pool[next] * a;
            if (f.active) {
                const double y = x * f.a0 + f.z1;
                f.z1 = x * f.a1 + f.z2 - f.b1 * y;
                f.z2 = x * f.a0 - f.b2 * y;
                x = y;
            }
            out[2 * i] += (float)x * left;
            out[2 * i + 1] += (float)x * right;
            position += step;
            // Wraps once the position passes the inclusive end by a whole sample.
            if (looping && position >= voice.loop_end + 1.0) {
                position -= loop_length;
            }
        }
        done += block;
        // When the voice ends, its remaining frames stay as they are in the buffer.
        if (position >= end || voice.amplitude.segment == SEGMENT_DONE) {
            alive = false;
            break;
        }
    }
    voice.position = position;
    voice.filter = f;
    return alive;
}

void synth_render(float *buffer, int frames, bool add)
{
    if (!add) {
        SDL_memset(buffer, 0, (size_t)frames * 2 * sizeof(float));
    }
    for (SynthVoice &voice : synth.voices) {
        if (voice_active(voice) && !render_voice(voice, buffer, frames)) {
            voice.preset = -1;
        }
    }
}
