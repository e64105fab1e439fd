/* Standard MIDI Files of format 1: tracks of timed events written with
 * variable-length delta times, every track ending with an end-of-track
 * event. Songs are kept as these records so tests can compare what a
 * reader finds with what was meant. */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct MidiMessage {
    uint32_t tick;   /* absolute, in ticks of the file's division */
    Bytes bytes;     /* status and data, or FF type length data for meta */
};

struct MidiTrack {
    std::string name;
    std::vector<MidiMessage> events;  /* in any order; sorted stably by tick when written */
    uint32_t end_tick = 0;            /* end-of-track; at least the last event's tick */
};

struct MidiSong {
    uint16_t division = 480;
    std::vector<MidiTrack> tracks;
};

/* Event builders. */
MidiMessage note_on(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity);
MidiMessage note_off(uint32_t tick, uint8_t channel, uint8_t key);
MidiMessage controller(uint32_t tick, uint8_t channel, uint8_t number, uint8_t value);
MidiMessage program_change(uint32_t tick, uint8_t channel, uint8_t program);
MidiMessage pitch_bend(uint32_t tick, uint8_t channel, uint16_t value);  /* 0..16383, 8192 centre */
MidiMessage tempo(uint32_t tick, uint32_t microseconds_per_quarter);
MidiMessage time_signature(uint32_t tick, uint8_t numerator, uint8_t denominator_power);

/* MThd (format 1), then one MTrk per track: a name, the events by tick
 * (ties in the order given), the end-of-track. */
Bytes write_midi(const MidiSong &song);

/* The worst case for merging tracks: `track_count` tracks of one note-on
 * each, track t's at tick t, so that no two tracks share a tick (no names,
 * no end-of-track: about 0.9 MB for 65535 tracks). */
Bytes one_event_tracks_midi(uint16_t track_count);
void put_vlq(Bytes &out, uint32_t value);
