/*
 * Opens and closes the playback device, the music stream, the optional mix buffer and the effect
 * streams, and pauses or resumes playback. audio_open always closes first and closes again after
 * any failed step, so the shared `audio` state ends up either open or closed with device 0.
 */
#include "audio/audio.h"

#include "audio/music.h"
#include "audio/synth.h"
#include "base/fatal.h"

AudioState audio;

int32_t audio_mix_capacity(int device_frames)
{
    // A device reporting 512 frames gets 1024; one reporting 0 or a negative count gets 2048.
    return 2 * (device_frames > 0 ? device_frames : FALLBACK_DEVICE_FRAMES);
}

static bool audio_open_steps()
{
    // Each step returns false at the first failure, and audio_open then closes whatever was
    // already created.
    audio.device = SDL_OpenAudioDevice(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, nullptr);
    if (!audio.device) {
        return false;
    }
    SDL_AudioSpec device_spec;
    int device_frames = 0;
    if (!SDL_GetAudioDeviceFormat(audio.device, &device_spec, &device_frames)) {
        return false;
    }
    // The stream converts the music from float stereo at 44100 Hz to whatever format the device
    // reports.
    const SDL_AudioSpec music_spec = {SDL_AUDIO_F32, 2, MUSIC_RATE};
    audio.music_stream = SDL_CreateAudioStream(&music_spec, &device_spec);
    if (!audio.music_stream || !SDL_SetAudioStreamGain(audio.music_stream, MUSIC_GAIN)) {
        return false;
    }
    // Without instruments no mix buffer is made, and song_play then never attaches the music
    // callback, since it checks mix_buffer.
    if (synth.loaded) {
        const int32_t capacity = audio_mix_capacity(device_frames);
        audio.mix_buffer = (float *)alloc_or_die((size_t)capacity * MUSIC_FRAME_BYTES);
        audio.mix_capacity = capacity;
    }
    const SDL_AudioSpec effect_spec = {SDL_AUDIO_U8, 1, EFFECT_INITIAL_RATE};
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        audio.effect_streams[c] = SDL_CreateAudioStream(&effect_spec, &device_spec);
        audio.channel_ids[c] = NO_SOUND;
        if (!audio.effect_streams[c] || !SDL_SetAudioStreamGain(audio.effect_streams[c], EFFECT_GAIN)) {
            return false;
        }
    }
    if (!SDL_BindAudioStream(audio.device, audio.music_stream) ||
        !SDL_BindAudioStreams(audio.device, audio.effect_streams, EFFECT_CHANNELS)) {
        return false;
    }
    // The whole open succeeds only when resuming the device succeeds.
    return SDL_ResumeAudioDevice(audio.device);
}

void audio_open()
{
    if (audio.disabled) {
        return;
    }
    // Closing first lets audio_open reopen without keeping an earlier device or its streams.
    audio_close();
    if (!audio_open_steps()) {
        audio_close();
    }
}

void audio_close()
{
    // The device is paused before its streams are destroyed, so playback stops first.
    if (audio.device) {
        SDL_PauseAudioDevice(audio.device);
    }
    /* Streams of a half-finished open are destroyed as well. */
    SDL_DestroyAudioStream(audio.music_stream);
    audio.music_stream = nullptr;
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        SDL_DestroyAudioStream(audio.effect_streams[c]);
        audio.effect_streams[c] = nullptr;
        audio.channel_ids[c] = NO_SOUND;
    }
    if (audio.device) {
        SDL_CloseAudioDevice(audio.device);
        audio.device = 0;
    }
    // mix_capacity falls to 0 together with the buffer, which makes the music callback return
    // without rendering.
    SDL_free(audio.mix_buffer);
    audio.mix_buffer = nullptr;
    audio.mix_capacity = 0;
}

void audio_pause()
{
    if (audio.device) {
        SDL_PauseAudioDevice(audio.device);
    }
}

void audio_resume()
{
    if (audio.device) {
        SDL_ResumeAudioDevice(audio.device);
    }
}
