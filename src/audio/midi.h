/* Standard MIDI Files (formats 0, 1 and 2, ticks per quarter note) parsed
 * into one play-ordered list of events with times in whole milliseconds.
 * Every length in the file is checked against the bytes that remain before
 * anything is allocated or skipped. */
#pragma once

#include <cstddef>
#include <cstdint>

/* The two chunk headers, big-endian. */
struct MidiHeaderChunk {
    char tag[4];          /* "MThd" */
    uint8_t length[4];    /* only the low byte is examined: 6 */
    uint8_t format[2];    /* low byte 0..2 */
    uint8_t tracks[2];
    uint8_t division[2];  /* ticks per quarter note; top bit (time code) refused */
};
static_assert(sizeof(MidiHeaderChunk) == 14);
static_assert(offsetof(MidiHeaderChunk, format) == 8);
static_assert(offsetof(MidiHeaderChunk, division) == 12);

struct MidiChunkHeader {
    char tag[4];          /* "MTrk" */
    uint8_t length[4];    /* top bit refused */
};
static_assert(sizeof(MidiChunkHeader) == 8);

enum MidiEventType : uint8_t {
    EVENT_PLACEHOLDER = 0,  /* carries time only; never linked */
    EVENT_END = 0x2F,
    EVENT_TEMPO = 0x51,
    EVENT_NOTE_OFF = 0x80,
    EVENT_NOTE_ON = 0x90,
    EVENT_KEY_PRESSURE = 0xA0,
    EVENT_CONTROLLER = 0xB0,
    EVENT_PROGRAM = 0xC0,
    EVENT_CHANNEL_PRESSURE = 0xD0,
    EVENT_PITCH_BEND = 0xE0,
};

constexpr uint32_t DEFAULT_TEMPO_US = 500000;
constexpr int32_t NO_EVENT = -1;

struct MidiEvent {
    double time;      /* parsing: ticks since the track's previous event; then ms from the song's start */
    uint8_t type;     /* MidiEventType */
    uint8_t channel;  /* 0..15; tempo: the first tempo byte */
    uint8_t data1;    /* key, controller or program; tempo: second byte */
    uint8_t data2;    /* velocity or value; tempo: third byte */
    int32_t next;     /* index of the next event in play order, or NO_EVENT */
};

struct Song {
    MidiEvent *events;
    int32_t count;
    int32_t first;    /* first event in play order */
    int32_t last;     /* last event in play order: its time is the loop period */
};

/* Hands out up to `wanted` bytes of an in-memory copy. */
struct MidiReader {
    const uint8_t *bytes;
    size_t size;
    size_t at;
};
size_t midi_read(MidiReader *reader, void *out, size_t wanted);

/* The song, or none when the header is refused or no event could be
 * linked. A track that goes wrong ends early and keeps what it had. */
Song *midi_parse(MidiReader *reader);
void song_free(Song *song);

/* The pitch-bend value of an event: second data byte * 128 + first. */
inline uint16_t midi_bend_value(const MidiEvent &event) { return (uint16_t)(event.data2 * 128 + event.data1); }
