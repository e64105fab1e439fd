/*
 * Starts, stops and plays songs. The main thread reads and parses a 'Midi' resource and hands it
 * to the audio thread by attaching the stream callback. The callback renders in blocks, advancing
 * song_time_ms, dispatching due events to the synthesizer and wrapping the song when its events
 * run out. release_song detaches the callback before freeing, so the callback never reads a freed
 * song. current_song_id lets music_request skip restarting the song already playing.
 */
#include "audio/music.h"

#include "audio/audio.h"
#include "audio/synth.h"
#include "base/byte_order.h"
#include "resources/game_data.h"
#include "state/settings.h"

MusicState music = {nullptr, NO_EVENT, 0.0, 0.0, NO_SONG, 0, nullptr};

static void detach_callback()
{
    if (audio.music_stream) {
        SDL_SetAudioStreamGetCallback(audio.music_stream, nullptr, nullptr);
    }
}

static void release_song()
{
    // Detaching must come before song_free, because the callback reads music.song.
    detach_callback();
    song_free(music.song);
    music.song = nullptr;
    synth_end_all_quickly();
    channel_table_free();
}

static Song *read_song(uint16_t id)
{
    uint32_t length = 0;
    // A song in the scenario file takes the place of the main file's song with the same id.
    uint8_t *bytes = resource_read_copy(resources.scenario_file, fourcc("Midi"), id, &length);
    if (!bytes) {
        bytes = resource_read_copy(resources.main_file, fourcc("Midi"), id, &length);
    }
    if (!bytes) {
        return nullptr;
    }
    MidiReader reader = {bytes, length, 0};
    Song *song = midi_parse(&reader);
    // midi_parse copies the events into their own array, so the resource copy can be freed at
    // once.
    SDL_free(bytes);
    return song;
}

void song_start(uint16_t id)
{
    // Without instruments the song that is playing, if any, is left as it is.
    if (!synth.loaded) {
        return;
    }
    release_song();
    song_play(read_song(id));
}

void song_play(Song *song)
{
    music.song = song;
    if (!song) {
        return;
    }
    music.song_time_ms = 0;
    music.loops_ms = 0;
    music.current_event = music.song->first;
    // The callback is attached only with both a stream and a mix buffer, and the buffer exists
    // only when instruments were loaded at open.
    if (audio.music_stream && audio.mix_buffer) {
        SDL_SetAudioStreamGetCallback(audio.music_stream, music_stream_callback, nullptr);
    }
}

void music_stop()
{
    release_song();
    /* Otherwise the next request for the same song would be taken for the
     * song still playing, and the music would stay silent. */
    music.current_song_id = NO_SONG;
}

void music_request(uint16_t id)
{
    // Id 0 does not overwrite requested_song_id, so the last real request is kept.
    if (id != 0) {
        music.requested_song_id = id;
    }
    if (id != 0 && (settings.sound_flags & SOUND_MUSIC)) {
        // Two requests for id 7 in a row start the song only once.
        if (id != music.current_song_id) {
            song_start(id);
            music.current_song_id = id;
        }
        return;
    }
    // With id 0 or music off, a playing song is stopped only while a device is open.
    // current_song_id is cleared either way, so the next request with music on starts afresh.
    if (music.song && audio.device) {
        music_stop();
    }
    music.current_song_id = NO_SONG;
}

void music_dispatch(const MidiEvent &e)
{
    switch (e.type) {
    case EVENT_NOTE_OFF: channel_note_off(e.channel, e.data1); break;
    case EVENT_NOTE_ON:
        // Note-ons for channels beyond the synthesizer's channel table are dropped.
        if (e.channel < synth.channel_count) {
            synth.active_channel = e.channel;
            const float velocity = e.data2 / 127.0f;
            // A note-on with velocity 0 is handled as a note-off.
            if (velocity != 0) {
                note_on(synth.channels[e.channel].preset_index, e.data1, velocity);
            } else {
                channel_note_off(e.channel, e.data1);
            }
        }
        break;
    case EVENT_CONTROLLER: channel_control(e.channel, e.data1, e.data2); break;
    case EVENT_PROGRAM: channel_set_program(e.channel, e.data1, e.channel == DRUM_CHANNEL); break;
    case EVENT_PITCH_BEND: channel_set_pitch_wheel(e.channel, midi_bend_value(e)); break;
    default: break;
    }
}

/* Events may thus sound up to one block early. A song whose period is 0
 * (every event at time 0) wraps once per block instead of for ever. */
static void dispatch_due_events()
{
    const Song *song = music.song;
    bool wrapped = false;
    for (;;) {
        if (music.current_event == NO_EVENT) {
            if (wrapped) {
                return;
            }
            // If the last event is at 4000 ms and the clock reads 4010, the clock becomes 10,
            // loops_ms grows by 4000 and play restarts at the first event.
            const double period = song->events[song->last].time;
            music.song_time_ms -= period;
            music.loops_ms += period;
            music.current_event = song->first;
            wrapped = true;
        }
        const MidiEvent &e = song->events[music.current_event];
        if (music.song_time_ms < e.time) {
            return;
        }
        music_dispatch(e);
        if (music.event_observer) {
            // The reported time counts from the song's first start: the loops played so far plus
            // the event's time within the loop.
            music.event_observer(e, music.loops_ms + e.time);
        }
        music.current_event = e.next;
    }
}

void music_render(float *out, int frames)
{
    for (int done = 0; done < frames;) {
        // 150 frames render as blocks of 64, 64 and 22, and each block advances the clock by its
        // own length.
        const int block = SDL_min(frames - done, RENDER_BLOCK);
        music.song_time_ms += block * MS_PER_FRAME;
        if (music.song) {
            dispatch_due_events();
        }
        // The output is interleaved stereo, so frame `done` begins at float 2 * done.
        synth_render(out + 2 * done, block, false);
        done += block;
    }
}

void SDLCALL music_stream_callback(void *, SDL_AudioStream *stream, int additional_bytes, int)
{
    // A request smaller than one frame, or a missing mix buffer, is left unfilled.
    if (additional_bytes < MUSIC_FRAME_BYTES || audio.mix_capacity <= 0) {
        return;
    }
    // Requests larger than the mix buffer are filled in passes; 5000 frames with capacity 2048 go
    // as 2048, 2048 and 904. Bytes beyond a whole frame are not filled.
    for (int frames = additional_bytes / MUSIC_FRAME_BYTES; frames > 0;) {
        const int count = SDL_min(frames, audio.mix_capacity);
        music_render(audio.mix_buffer, count);
        SDL_PutAudioStreamData(stream, audio.mix_buffer, count * MUSIC_FRAME_BYTES);
        frames -= count;
    }
}
