/*
 * Plays sound effects on the effect channels. play_sound and request_sound check the sound-effects
 * setting and either start a sample or stop every channel. start_sound picks a channel from the
 * remembered ids and queued byte counts, clears it and queues the whole sample at its own rate.
 * channel_ids is what stop_sound and exclusive requests match against, and stopping resets entries
 * to NO_SOUND.
 */
#include "audio/audio.h"

#include "audio/sound_table.h"
#include "state/settings.h"

int choose_effect_channel(const uint16_t ids[EFFECT_CHANNELS], const int queued[EFFECT_CHANNELS])
{
    // A channel is free when it remembers no sound or its stream has drained; with ids {3,
    // NO_SOUND, ...} channel 1 is chosen.
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        if (ids[c] == NO_SOUND || queued[c] <= 0) {
            return c;
        }
    }
    // When every channel is busy, queued counts {900, 300, 300, 500, 700} give channel 1, since
    // only a strictly smaller count replaces the best.
    int best = 0;
    for (int c = 1; c < EFFECT_CHANNELS; c++) {
        if (queued[c] < queued[best]) {
            best = c;
        }
    }
    return best;
}

static void start_sound(uint16_t id)
{
    // While the device is paused, new sounds are dropped rather than queued to play on resume.
    if (!audio.device || SDL_AudioDevicePaused(audio.device)) {
        return;
    }
    const SoundSample *sample = sound_table_find(id);
    if (!sample) {
        return;
    }
    int queued[EFFECT_CHANNELS];
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        queued[c] = SDL_GetAudioStreamQueued(audio.effect_streams[c]);
    }
    const int c = choose_effect_channel(audio.channel_ids, queued);
    SDL_AudioStream *stream = audio.effect_streams[c];
    // Clearing cuts off whatever the chosen channel still had queued.
    SDL_ClearAudioStream(stream);
    audio.channel_ids[c] = id;
    const SDL_AudioSpec spec = {SDL_AUDIO_U8, 1, sample->sample_rate};
    // Only the input side changes; the output stays in the device format set at open.
    SDL_SetAudioStreamFormat(stream, &spec, nullptr);
    SDL_PutAudioStreamData(stream, sample->samples, (int)sample->sample_count);
    /* The resampler holds back the last few samples for more input that
     * never comes; flushing plays them and lets the stream drain to empty,
     * which is what marks the channel free. */
    SDL_FlushAudioStream(stream);
}

void stop_all_sounds()
{
    if (!audio.device) {
        return;
    }
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        SDL_ClearAudioStream(audio.effect_streams[c]);
        audio.channel_ids[c] = NO_SOUND;
    }
}

void stop_sound(uint16_t id)
{
    if (!audio.device) {
        return;
    }
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        if (audio.channel_ids[c] == id) {
            SDL_ClearAudioStream(audio.effect_streams[c]);
            audio.channel_ids[c] = NO_SOUND;
        }
    }
}

void play_sound(uint16_t id)
{
    if (audio.sound_observer) {
        audio.sound_observer(id);
    }
    if (settings.sound_flags & SOUND_EFFECTS) {
        start_sound(id);
    } else {
        stop_all_sounds();
    }
}

void request_sound(uint16_t code)
{
    // Code 5 gives id 132. Code 0x8005 gives 0x8084, which is exclusive, and taking off the flag
    // leaves id 132.
    uint16_t id = (uint16_t)(code + SOUND_CODE_BASE);
    const bool exclusive = id >= EXCLUSIVE_SOUND;
    id &= (uint16_t)~EXCLUSIVE_SOUND;
    // Code 0 is a stop request, so the observer is not told about it.
    if (code != 0 && audio.sound_observer) {
        audio.sound_observer(id);
    }
    if (code == 0 || !(settings.sound_flags & SOUND_EFFECTS)) {
        stop_all_sounds();
        return;
    }
    // Earlier copies of the same id are cut before a channel is chosen, so their channels count as
    // free for the new one.
    if (exclusive) {
        stop_sound(id);
    }
    start_sound(id);
}
