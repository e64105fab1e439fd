/* Standard MIDI Files written byte by byte, for the cases the data set's
 * writer never produces (running status, damaged lengths, odd headers). */
#pragma once

#include "audio/midi.h"
#include "writer/byte_writer.h"

#include <vector>

inline Bytes smf_track(const Bytes &data)
{
    Bytes out;
    put_text(out, "MTrk");
    put_be32(out, (uint32_t)data.size());
    put_bytes(out, data);
    return out;
}

/* A file of the given tracks' data (each wrapped in its chunk). */
inline Bytes smf(uint16_t format, uint16_t division, const std::vector<Bytes> &tracks, uint32_t header_length = 6,
                 int declared_tracks = -1)
{
    Bytes out;
    put_text(out, "MThd");
    put_be32(out, header_length);
    put_be16(out, format);
    put_be16(out, declared_tracks < 0 ? (uint32_t)tracks.size() : (uint32_t)declared_tracks);
    put_be16(out, division);
    for (const Bytes &t : tracks) {
        put_bytes(out, smf_track(t));
    }
    return out;
}

inline Song *parse_bytes(const Bytes &bytes)
{
    MidiReader reader = {bytes.data(), bytes.size(), 0};
    return midi_parse(&reader);
}

struct Linked {
    double time;
    uint8_t type, channel, data1, data2;
    bool operator==(const Linked &o) const
    {
        return time == o.time && type == o.type && channel == o.channel && data1 == o.data1 && data2 == o.data2;
    }
};

/* The song's events in play order. */
inline std::vector<Linked> play_order(const Song *song)
{
    std::vector<Linked> out;
    for (int32_t i = song ? song->first : NO_EVENT; i != NO_EVENT; i = song->events[i].next) {
        const MidiEvent &e = song->events[i];
        out.push_back({e.time, e.type, e.channel, e.data1, e.data2});
    }
    return out;
}
