/*
 * Builds timed MIDI events and serialises songs as format-1 Standard MIDI Files. Each builder ORs
 * the channel into the low nibble of the status byte, so only channels 0..15 keep the message
 * type. write_midi sorts a copy of each track, turns absolute ticks into delta times with put_vlq,
 * and frames every track in its own MTrk chunk.
 */
#include "dataset/audio/midi_file.h"

#include <algorithm>

MidiMessage note_on(uint32_t tick, uint8_t channel, uint8_t key, uint8_t velocity)
{
    return {tick, {(uint8_t)(0x90 | channel), key, velocity}};
}

// Note-offs always carry release velocity 64.
MidiMessage note_off(uint32_t tick, uint8_t channel, uint8_t key) { return {tick, {(uint8_t)(0x80 | channel), key, 64}}; }

MidiMessage controller(uint32_t tick, uint8_t channel, uint8_t number, uint8_t value)
{
    return {tick, {(uint8_t)(0xB0 | channel), number, value}};
}

MidiMessage program_change(uint32_t tick, uint8_t channel, uint8_t program)
{
    return {tick, {(uint8_t)(0xC0 | channel), program}};
}

MidiMessage pitch_bend(uint32_t tick, uint8_t channel, uint16_t value)
{
    // The 14-bit value is split low 7 bits first; the centre, 8192, becomes 0x00 then 0x40.
    return {tick, {(uint8_t)(0xE0 | channel), (uint8_t)(value & 0x7F), (uint8_t)((value >> 7) & 0x7F)}};
}

MidiMessage tempo(uint32_t tick, uint32_t us)
{
    // Three big-endian bytes, so bits above 24 are lost; for example 600000 µs becomes 09 27 C0.
    return {tick, {0xFF, 0x51, 3, (uint8_t)(us >> 16), (uint8_t)(us >> 8), (uint8_t)us}};
}

MidiMessage time_signature(uint32_t tick, uint8_t numerator, uint8_t denominator_power)
{
    // The last two bytes fix 24 MIDI clocks per click and 8 thirty-second notes per quarter.
    return {tick, {0xFF, 0x58, 4, numerator, denominator_power, 24, 8}};
}

// Writes 7-bit groups, most significant first, with the top bit set on every byte but the last.
// For example 200 becomes 0x81 0x48, and a 32-bit value needs at most 5 groups.
void put_vlq(Bytes &out, uint32_t value)
{
    uint8_t groups[5];
    int n = 0;
    do {
        groups[n++] = (uint8_t)(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1) {
        out.push_back((uint8_t)(groups[--n] | 0x80));
    }
    out.push_back(groups[0]);
}

Bytes write_midi(const MidiSong &song)
{
    Bytes out;
    put_text(out, "MThd");
    put_be32(out, 6);
    put_be16(out, 1);
    put_be16(out, (uint32_t)song.tracks.size());
    put_be16(out, song.division);
    for (const MidiTrack &track : song.tracks) {
        std::vector<MidiMessage> events = track.events;
        // Stable, so events on one tick keep the order given, such as a program change before its
        // note-on.
        std::stable_sort(events.begin(), events.end(),
                         [](const MidiMessage &a, const MidiMessage &b) { return a.tick < b.tick; });
        Bytes data;
        put_vlq(data, 0);
        data.insert(data.end(), {0xFF, 0x03});
        put_vlq(data, (uint32_t)track.name.size());
        put_text(data, track.name);
        uint32_t now = 0;
        for (const MidiMessage &e : events) {
            // Never negative: the sort leaves each tick at or above now.
            put_vlq(data, e.tick - now);
            now = e.tick;
            put_bytes(data, e.bytes);
        }
        // An end_tick earlier than the last event is raised to it, giving a delta of 0.
        put_vlq(data, std::max(track.end_tick, now) - now);
        data.insert(data.end(), {0xFF, 0x2F, 0x00});
        put_text(out, "MTrk");
        put_be32(out, (uint32_t)data.size());
        put_bytes(out, data);
    }
    return out;
}

Bytes one_event_tracks_midi(uint16_t track_count)
{
    Bytes out;
    put_text(out, "MThd");
    put_be32(out, 6);
    put_be16(out, 1);
    put_be16(out, track_count);
    put_be16(out, 480);
    for (uint32_t t = 0; t < track_count; t++) {
        Bytes data;
        // Each track's delta counts from its own start, so track t's note falls at tick t, with
        // keys cycling through 36..83.
        put_vlq(data, t);
        data.insert(data.end(), {0x90, (uint8_t)(36 + t % 48), 100});
        put_text(out, "MTrk");
        put_be32(out, (uint32_t)data.size());
        put_bytes(out, data);
    }
    return out;
}
