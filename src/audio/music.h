/* The music: songs ('Midi' resources) started and stopped on request from
 * the main thread, and played on SDL's audio thread by the music stream's
 * data callback, which advances a millisecond clock at 44100 frames per
 * second, dispatches the events that have come due to the synthesizer,
 * renders in blocks of at most 64 frames and loops the song for ever.
 *
 * The main thread changes the song only after detaching the callback
 * (which waits for a running call), so the two threads never share state
 * while the callback runs. */
#pragma once

#include "audio/midi.h"

#include <SDL3/SDL.h>
#include <cstdint>

constexpr double MS_PER_FRAME = 1000.0 / 44100.0;
constexpr int RENDER_BLOCK = 64;
constexpr int32_t NO_SONG = -1;
constexpr int MUSIC_FRAME_BYTES = 8;  /* stereo 32-bit float */

struct MusicState {
    /* Audio thread while a song is attached. */
    Song *song;
    int32_t current_event;    /* NO_EVENT: past the last one, the song wraps when next due */
    double song_time_ms;
    double loops_ms;          /* the periods already played, for event reports */
    /* Main thread. */
    int32_t current_song_id;  /* NO_SONG when none */
    uint16_t requested_song_id;
    /* Called for each dispatched event with its time from the first start
     * of the song; for tools, never set in the game. */
    void (*event_observer)(const MidiEvent &event, double ms);
};
extern MusicState music;

/* Does nothing without instruments. Stops the playing song, ends every
 * voice quickly and frees the channel table, then reads 'Midi' id from the
 * scenario file, else the main file, and plays it if it parses. */
void song_start(uint16_t id);
/* The second half of song_start, with no song playing: plays a parsed
 * song (owning it; none stays silent) from its start, attaching the
 * callback when the music stream is open. */
void song_play(Song *song);
/* The call every screen uses: id 0, or the music switch off, stops the
 * music; the song already playing is not restarted. */
void music_request(uint16_t id);
/* Detaches the callback, frees the song, ends the voices quickly, frees
 * the channel table and forgets the current song id, so that the next
 * request of any song starts it. */
void music_stop();

/* The music stream's data callback (audio thread). */
void SDLCALL music_stream_callback(void *user, SDL_AudioStream *stream, int additional_bytes, int total_bytes);
/* What the callback does for one stretch of the mix buffer: in blocks of
 * at most RENDER_BLOCK frames, advance the clock, dispatch what is due
 * (the song wraps at most once per block) and render. */
void music_render(float *out, int frames);
void music_dispatch(const MidiEvent &event);
