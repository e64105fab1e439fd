/* The playback device, the music stream and the five sound-effect
 * channels. Each channel is an SDL audio stream bound to the device;
 * starting a sound clears a stream, sets its input format to the sample's
 * rate and queues the whole sample. Everything here runs on the main
 * thread; SDL's audio thread only drains the streams and calls the music
 * callback (audio/music.h). */
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

constexpr int EFFECT_CHANNELS = 5;
constexpr uint16_t NO_SOUND = 0xFFFF;
constexpr uint16_t SOUND_CODE_BASE = 127;
constexpr uint16_t EXCLUSIVE_SOUND = 0x8000;
constexpr int EFFECT_INITIAL_RATE = 22254;
constexpr int MUSIC_RATE = 44100;
constexpr float MUSIC_GAIN = 0.5f;
constexpr float EFFECT_GAIN = 0.75f;
/* Mix size for a device that reports no buffer size of its own. */
constexpr int FALLBACK_DEVICE_FRAMES = 1024;

struct AudioState {
    SDL_AudioDeviceID device;  /* 0: no device, every call is a silent no-op */
    bool disabled;             /* set before start-up: audio_open does nothing */
    SDL_AudioStream *music_stream;
    SDL_AudioStream *effect_streams[EFFECT_CHANNELS];
    uint16_t channel_ids[EFFECT_CHANNELS];  /* sound last started, NO_SOUND when none */
    /* The music callback renders here: stereo float frames. Its size
     * changes only in audio_open and audio_close. */
    float *mix_buffer;
    int32_t mix_capacity;      /* frames */
    /* Told every sound id play_sound and request_sound are asked to
     * start, whatever the settings and the device; for tests, never set
     * in the game. */
    void (*sound_observer)(uint16_t id);
};
extern AudioState audio;

/* The mix buffer's capacity in frames for a device that reports
 * device_frames per buffer: twice that, and for a device that reports none
 * twice FALLBACK_DEVICE_FRAMES, so that the callback can always render. */
int32_t audio_mix_capacity(int device_frames);

/* Closes any open audio, then opens the default playback device with its
 * own format, the music stream (float stereo 44100 Hz, gain 0.5), the mix
 * buffer when instruments are loaded, and five effect streams (unsigned
 * 8-bit mono, gain 0.75), binds them all and resumes the device. Any
 * failure closes audio again and leaves the game silent. */
void audio_open();
/* Pauses and closes the device, destroys the streams and frees the mix
 * buffer. Safe to call with nothing open. */
void audio_close();

/* Stop and restart the device's playback (the menus hold the game's
 * sound while they run). Nothing happens without a device. */
void audio_pause();
void audio_resume();

/* Plays sound id when the sound-effects setting is on; otherwise stops
 * every channel. */
void play_sound(uint16_t id);
/* The game's sound codes: code + 127 is the id; with EXCLUSIVE_SOUND set,
 * the channels that last started that id are cleared first. Code 0, or
 * the sound-effects setting off, stops every channel. */
void request_sound(uint16_t code);
void stop_all_sounds();
/* Clears every channel whose remembered id is id. */
void stop_sound(uint16_t id);

/* The channel a new sound goes to: the first free one (remembered id
 * NO_SOUND or nothing queued), else the one with the fewest queued bytes,
 * ties to the lowest. */
int choose_effect_channel(const uint16_t ids[EFFECT_CHANNELS], const int queued[EFFECT_CHANNELS]);
