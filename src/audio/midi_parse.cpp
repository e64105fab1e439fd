#include "audio/midi.h"

#include "base/byte_order.h"
#include "base/fatal.h"

#include <SDL3/SDL.h>
#include <cmath>
#include <utility>

/* Larger delta times are taken for damage and count as 0. */
constexpr uint32_t MAX_DELTA = 0x100000;
constexpr int MAX_VLQ_BYTES = 4;

struct TrackRange {
    int32_t first;
    int32_t end;
};

/* The event array as it is being filled; `count` slots are committed. */
struct EventArray {
    MidiEvent *events;
    int32_t count;
    int32_t capacity;
};

size_t midi_read(MidiReader *reader, void *out, size_t wanted)
{
    const size_t n = SDL_min(wanted, reader->size - reader->at);
    if (n == 0) {
        return 0;  /* an empty track has no buffer to copy into */
    }
    SDL_memcpy(out, reader->bytes + reader->at, n);
    reader->at += n;
    return n;
}

static size_t remaining(const MidiReader *reader) { return reader->size - reader->at; }

static void *realloc_or_die(void *block, size_t size)
{
    void *grown = SDL_realloc(block, size);
    if (!grown) {
        fatal_error("Out of memory");
    }
    return grown;
}

static MidiEvent *next_slot(EventArray *array)
{
    if (array->count == array->capacity) {
        const int32_t grown = array->capacity == 0 ? 64
                              : array->capacity < 4096 ? array->capacity * 2
                                                       : array->capacity + 1024;
        array->events = (MidiEvent *)realloc_or_die(array->events, (size_t)grown * sizeof(MidiEvent));
        array->capacity = grown;
    }
    MidiEvent *slot = &array->events[array->count];
    *slot = {};
    slot->next = NO_EVENT;
    return slot;
}

/* A number longer than its four bytes can be nothing the track holds. */
constexpr uint32_t VLQ_TOO_LONG = UINT32_MAX;

/* A variable-length number, VLQ_TOO_LONG past four bytes; false when the
 * data ends inside it. */
static bool read_vlq(const uint8_t *data, uint32_t length, uint32_t *pos, uint32_t *value)
{
    uint32_t v = 0;
    int bytes = 0;
    for (;;) {
        if (*pos >= length) {
            return false;
        }
        const uint8_t b = data[(*pos)++];
        bytes++;
        if (bytes <= MAX_VLQ_BYTES) {
            v = (v << 7) | (b & 0x7F);
        }
        if (!(b & 0x80)) {
            break;
        }
    }
    *value = bytes > MAX_VLQ_BYTES ? VLQ_TOO_LONG : v;
    return true;
}

/* Damaged delta times count as 0; lengths have no such rule, since a long
 * system-exclusive or meta event is legal and one that does not fit its
 * track ends the track. */
static bool read_delta(const uint8_t *data, uint32_t length, uint32_t *pos, uint32_t *delta)
{
    if (!read_vlq(data, length, pos, delta)) {
        return false;
    }
    if (*delta >= MAX_DELTA) {
        *delta = 0;
    }
    return true;
}

static int channel_data_bytes(uint8_t status)
{
    switch (status & 0xF0) {
    case EVENT_NOTE_OFF:
    case EVENT_NOTE_ON:
    case EVENT_KEY_PRESSURE:
    case EVENT_CONTROLLER:
    case EVENT_PITCH_BEND: return 2;
    case EVENT_PROGRAM:
    case EVENT_CHANNEL_PRESSURE: return 1;
    default: return 0;
    }
}

/* Fills *slot from the event at *pos; false when the track must end. */
static bool parse_event_body(const uint8_t *data, uint32_t length, uint32_t *pos, uint8_t status, MidiEvent *slot,
                             bool *ends_track)
{
    if (status == 0xF0 || status == 0xF7) {
        uint32_t skip = 0;
        if (!read_vlq(data, length, pos, &skip) || skip > length - *pos) {
            return false;
        }
        *pos += skip;
        return true;
    }
    if (status == 0xFF) {
        if (*pos >= length) {
            return false;
        }
        const uint8_t meta = data[(*pos)++];
        uint32_t meta_length = 0;
        if (!read_vlq(data, length, pos, &meta_length) || meta_length > length - *pos) {
            return false;
        }
        if (meta == EVENT_TEMPO) {
            if (meta_length != 3) {
                return false;
            }
            slot->type = EVENT_TEMPO;
            slot->channel = data[*pos];
            slot->data1 = data[*pos + 1];
            slot->data2 = data[*pos + 2];
        } else if (meta == EVENT_END) {
            if (meta_length != 0) {
                return false;
            }
            *ends_track = true;
            /* Only an end with its own delta stretches the song. */
            if (slot->time != 0) {
                slot->type = EVENT_END;
            }
        }
        *pos += meta_length;
        return true;
    }
    const int bytes = channel_data_bytes(status);
    if (bytes == 0) {
        return true;
    }
    if ((uint32_t)bytes > length - *pos) {
        return false;
    }
    slot->type = status & 0xF0;
    slot->channel = status & 0x0F;
    slot->data1 = data[(*pos)++] & 0x7F;
    if (bytes == 2) {
        slot->data2 = data[(*pos)++] & 0x7F;
    }
    return true;
}

static void parse_track(const uint8_t *data, uint32_t length, EventArray *array)
{
    uint32_t pos = 0;
    uint8_t running = 0;
    while (pos < length) {
        uint32_t delta = 0;
        if (!read_delta(data, length, &pos, &delta) || pos >= length) {
            return;
        }
        uint8_t status = running;
        if (data[pos] & 0x80) {
            status = data[pos++];
        } else if (!running) {
            return;
        }
        /* Meta and system-exclusive events cancel the running status: a
         * data byte after one is no event. */
        running = status < 0xF0 ? status : 0;
        MidiEvent *slot = next_slot(array);
        slot->time = delta;
        bool ends_track = false;
        if (!parse_event_body(data, length, &pos, status, slot, &ends_track)) {
            return;
        }
        /* A placeholder with no time of its own is reused by the next event. */
        if (slot->type != EVENT_PLACEHOLDER || slot->time != 0) {
            array->count++;
        }
        if (ends_track) {
            return;
        }
    }
}

static bool read_header(MidiReader *reader, uint16_t *tracks, uint16_t *division)
{
    MidiHeaderChunk header;
    if (midi_read(reader, &header, sizeof header) != sizeof header || SDL_memcmp(header.tag, "MThd", 4) != 0 ||
        header.length[3] != 6 || header.format[1] > 2 || (header.division[0] & 0x80)) {
        return false;
    }
    *tracks = read_be16(header.tracks);
    *division = read_be16(header.division);
    return *division != 0;
}

/* The tracks that still have events, ordered by the tick of their next
 * event, then by track: a binary heap, so that merging costs the events
 * times the log of the tracks, however many ticks they spread over. */
struct TrackQueue {
    int32_t *tracks;
    int32_t count;
    const uint64_t *ticks;
};

static bool comes_before(const TrackQueue &queue, int32_t a, int32_t b)
{
    return queue.ticks[a] != queue.ticks[b] ? queue.ticks[a] < queue.ticks[b] : a < b;
}

static void sift_down(TrackQueue &queue, int32_t at)
{
    for (;;) {
        const int32_t left = 2 * at + 1;
        if (left >= queue.count) {
            return;
        }
        int32_t first = left;
        if (left + 1 < queue.count && comes_before(queue, queue.tracks[left + 1], queue.tracks[left])) {
            first = left + 1;
        }
        if (!comes_before(queue, queue.tracks[first], queue.tracks[at])) {
            return;
        }
        std::swap(queue.tracks[first], queue.tracks[at]);
        at = first;
    }
}

/* Turns per-track tick deltas into milliseconds and links every event that
 * is not a placeholder in play order: by tick, then track, then file order.
 * A tempo change takes effect at its own tick, for the events of every
 * track at that tick that follow it and for all later ticks. */
static void merge_tracks(Song *song, const TrackRange *ranges, int32_t track_count, uint16_t division,
                         uint64_t *ticks, int32_t *cursor, int32_t *heap)
{
    MidiEvent *events = song->events;
    TrackQueue queue = {heap, 0, ticks};
    for (int32_t t = 0; t < track_count; t++) {
        cursor[t] = ranges[t].first;
        if (cursor[t] < ranges[t].end) {
            ticks[t] = (uint64_t)events[cursor[t]].time;
            queue.tracks[queue.count++] = t;
        }
    }
    for (int32_t at = queue.count / 2 - 1; at >= 0; at--) {
        sift_down(queue, at);
    }
    uint64_t base_tick = 0;
    double base_ms = 0;
    double ms_per_tick = DEFAULT_TEMPO_US / (division * 1000.0);
    int32_t *link = &song->first;
    while (queue.count > 0) {
        const int32_t t = queue.tracks[0];
        const uint64_t tick = ticks[t];
        const double now_ms = base_ms + std::trunc((double)(tick - base_tick) * ms_per_tick);
        /* Later events of the track at the same tick follow at once. */
        while (cursor[t] < ranges[t].end && ticks[t] == tick) {
            MidiEvent *e = &events[cursor[t]];
            if (e->type == EVENT_TEMPO) {
                const uint32_t us = ((uint32_t)e->channel << 16) | ((uint32_t)e->data1 << 8) | e->data2;
                ms_per_tick = us / (division * 1000.0);
                base_tick = tick;
                base_ms = now_ms;
            }
            if (++cursor[t] < ranges[t].end) {
                ticks[t] += (uint64_t)events[cursor[t]].time;
            }
            if (e->type != EVENT_PLACEHOLDER) {
                e->time = now_ms;
                song->last = (int32_t)(e - events);
                *link = song->last;
                link = &e->next;
            }
        }
        if (cursor[t] == ranges[t].end) {
            queue.tracks[0] = queue.tracks[--queue.count];
        }
        sift_down(queue, 0);
    }
}

Song *midi_parse(MidiReader *reader)
{
    uint16_t declared = 0, division = 0;
    if (!read_header(reader, &declared, &division)) {
        return nullptr;
    }
    /* Every track needs at least its chunk header, so a count the data
     * cannot hold is cut before anything is allocated. */
    const int32_t max_tracks = (int32_t)SDL_min((size_t)declared, remaining(reader) / sizeof(MidiChunkHeader));
    TrackRange *ranges = (TrackRange *)alloc_or_die((size_t)max_tracks * sizeof(TrackRange));
    EventArray array = {};
    uint8_t *scratch = nullptr;
    uint32_t scratch_size = 0;
    int32_t track_count = 0;
    while (track_count < max_tracks) {
        MidiChunkHeader chunk;
        if (midi_read(reader, &chunk, sizeof chunk) != sizeof chunk || SDL_memcmp(chunk.tag, "MTrk", 4) != 0 ||
            (chunk.length[0] & 0x80)) {
            break;
        }
        const uint32_t length = read_be32(chunk.length);
        if (length > remaining(reader)) {
            break;
        }
        if (length > scratch_size) {
            scratch = (uint8_t *)realloc_or_die(scratch, length);
            scratch_size = length;
        }
        midi_read(reader, scratch, length);
        ranges[track_count].first = array.count;
        parse_track(scratch, length, &array);
        ranges[track_count].end = array.count;
        track_count++;
    }
    SDL_free(scratch);

    Song *song = (Song *)alloc_or_die(sizeof(Song));
    *song = {array.events, array.count, NO_EVENT, NO_EVENT};
    uint64_t *ticks = (uint64_t *)alloc_or_die((size_t)track_count * sizeof(uint64_t));
    int32_t *cursor = (int32_t *)alloc_or_die((size_t)track_count * sizeof(int32_t));
    int32_t *heap = (int32_t *)alloc_or_die((size_t)track_count * sizeof(int32_t));
    merge_tracks(song, ranges, track_count, division, ticks, cursor, heap);
    SDL_free(ticks);
    SDL_free(cursor);
    SDL_free(heap);
    SDL_free(ranges);
    if (song->first == NO_EVENT) {
        song_free(song);
        return nullptr;
    }
    return song;
}

void song_free(Song *song)
{
    if (song) {
        SDL_free(song->events);
        SDL_free(song);
    }
}
