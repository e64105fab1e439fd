/* The MIDI file parser: what it accepts, how it times and orders events,
 * and how it survives damaged lengths. */
#include "midi_fixture.h"

#include "dataset/audio/midi_file.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>
#include <algorithm>
#include <cmath>
#include <ostream>
#include <tuple>

std::ostream &operator<<(std::ostream &os, const Linked &e)
{
    return os << "{" << e.time << " ms, type " << (int)e.type << ", ch " << (int)e.channel << ", " << (int)e.data1
              << ", " << (int)e.data2 << "}";
}

namespace {

const Bytes ONE_NOTE = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};  /* off at 480 */

struct SongPtr {
    Song *song;
    explicit SongPtr(const Bytes &bytes) : song(parse_bytes(bytes)) {}
    ~SongPtr() { song_free(song); }
    std::vector<Linked> events() const { return play_order(song); }
};

TEST(MidiHeader, AcceptsOnlyWhatTheReaderUnderstands)
{
    struct Case {
        const char *what;
        Bytes file;
        bool accepted;
    };
    Bytes wrong_tag = smf(1, 480, {ONE_NOTE});
    wrong_tag[3] = 'x';
    Bytes cut = smf(1, 480, {ONE_NOTE});
    cut.resize(13);
    const Case cases[] = {
        {"format 0", smf(0, 480, {ONE_NOTE}), true},
        {"format 2", smf(2, 480, {ONE_NOTE}), true},
        {"format 3", smf(3, 480, {ONE_NOTE}), false},
        {"header length 0x106: only its low byte is read", smf(1, 480, {ONE_NOTE}, 0x106), true},
        {"header length 7", smf(1, 480, {ONE_NOTE}, 7), false},
        {"time-code division", smf(1, 0x8000 | 480, {ONE_NOTE}), false},
        {"division 0", smf(1, 0, {ONE_NOTE}), false},
        {"wrong tag", wrong_tag, false},
        {"header cut short", cut, false},
        {"no tracks", smf(1, 480, {}), false},
        {"an empty track before a real one", smf(1, 480, {{}, ONE_NOTE}), true},
        {"only an end of track at delta 0", smf(1, 480, {{0x00, 0xFF, 0x2F, 0x00}}), false},
    };
    for (const Case &c : cases) {
        SongPtr s(c.file);
        EXPECT_EQ(s.song != nullptr, c.accepted) << c.what;
    }
}

TEST(MidiTiming, EndOfTrackWithItsOwnDeltaSetsTheLoop)
{
    SongPtr s(smf(0, 480, {{0x83, 0x60, 0xFF, 0x2F, 0x00}}));
    ASSERT_NE(s.song, nullptr);
    const std::vector<Linked> expect = {{500, EVENT_END, 0, 0, 0}};
    EXPECT_EQ(s.events(), expect);
    EXPECT_EQ(s.song->events[s.song->last].time, 500);
}

TEST(MidiTiming, TempoChangesLaterTicksOfEveryTrackAndTimesTruncate)
{
    /* Track 0: tempo 250000 at tick 0 and 1000000 at tick 960. Track 1:
     * notes at 0, 480, 960 and 1440. */
    const Bytes conductor = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90,  /* 250000 */
                             0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  /* +960: 1000000 */
                             0x00, 0xFF, 0x2F, 0x00};
    const Bytes notes = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x90, 62, 100, 0x83, 0x60, 0x90, 64, 100,
                         0x83, 0x60, 0x90, 65, 100, 0x00, 0xFF, 0x2F, 0x00};
    SongPtr s(smf(1, 480, {conductor, notes}));
    const std::vector<Linked> expect = {
        {0, EVENT_TEMPO, 0x03, 0xD0, 0x90}, {0, EVENT_NOTE_ON, 0, 60, 100},  {250, EVENT_NOTE_ON, 0, 62, 100},
        {500, EVENT_TEMPO, 0x0F, 0x42, 0x40}, {500, EVENT_NOTE_ON, 0, 64, 100}, {1500, EVENT_NOTE_ON, 0, 65, 100},
    };
    EXPECT_EQ(s.events(), expect);

    /* At 3 ticks per quarter each tick is 166.67 ms; times are truncated
     * from the last tempo change, not summed per event. */
    SongPtr t(smf(0, 3, {{0x00, 0x90, 60, 1, 0x01, 0x90, 61, 1, 0x01, 0x90, 62, 1, 0x00, 0xFF, 0x2F, 0x00}}));
    const std::vector<Linked> truncated = {
        {0, EVENT_NOTE_ON, 0, 60, 1}, {166, EVENT_NOTE_ON, 0, 61, 1}, {333, EVENT_NOTE_ON, 0, 62, 1}};
    EXPECT_EQ(t.events(), truncated);
}

TEST(MidiTiming, EqualTicksPlayInTrackThenFileOrder)
{
    const Bytes a = {0x83, 0x60, 0x90, 1, 1, 0x00, 0x90, 2, 1, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes b = {0x83, 0x60, 0x91, 3, 1, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes c = {0x00, 0x92, 4, 1, 0x83, 0x60, 0x92, 5, 1, 0x00, 0xFF, 0x2F, 0x00};
    SongPtr s(smf(1, 480, {a, b, c}));
    std::vector<int> keys;
    for (const Linked &e : s.events()) {
        keys.push_back(e.data1);
    }
    EXPECT_EQ(keys, (std::vector<int>{4, 1, 2, 3, 5}));
}

/* Tracks whose ticks interleave, tie and run out at different times, in
 * the order a sort by tick, then track, then file order gives. */
TEST(MidiTiming, ManyTracksMergeByTickThenTrackThenFileOrder)
{
    constexpr int TRACKS = 70;
    std::vector<Bytes> tracks;
    std::vector<std::tuple<uint32_t, int, int>> expected;  /* tick, track, key */
    for (int t = 0; t < TRACKS; t++) {
        Bytes data;
        uint32_t tick = 0;
        for (int n = 0; n < 1 + t % 4; n++) {
            /* Deltas of 0 give ties inside a track; (t * 7) % 5 ties across tracks. */
            const uint32_t delta = n == 2 ? 0 : (uint32_t)((t * 7 + n * 3) % 5 * 96);
            tick += delta;
            put_vlq(data, delta);
            const int key = (t + n * 17) % 128;
            put_bytes(data, {0x90, (uint8_t)key, 1});
            expected.emplace_back(tick, t, key);
        }
        tracks.push_back(data);
    }
    std::stable_sort(expected.begin(), expected.end(), [](const auto &a, const auto &b) {
        return std::get<0>(a) != std::get<0>(b) ? std::get<0>(a) < std::get<0>(b) : std::get<1>(a) < std::get<1>(b);
    });
    SongPtr s(smf(1, 96, tracks));
    std::vector<std::pair<double, int>> got, want;
    for (const Linked &e : s.events()) {
        got.emplace_back(e.time, e.data1);
    }
    for (const auto &[tick, track, key] : expected) {
        want.emplace_back(std::trunc(tick * (500.0 / 96)), key);
    }
    EXPECT_EQ(got, want);
}

TEST(MidiEvents, RunningStatusSkippedDataAndPlaceholdersThatCarryTime)
{
    const Bytes track = {
        0x00, 0x90, 60, 100,                   /* note on */
        0x00, 62, 101,                         /* running status: another note on */
        0x83, 0x60, 0xFF, 0x01, 0x03, 'a', 'b', 'c',  /* +480: text, a placeholder that carries its time */
        0x83, 0x60, 0xF0, 0x02, 0x7E, 0xF7,    /* +480: system exclusive, skipped */
        0x00, 0xC3, 0x85,                      /* program change, one data byte, masked to 7 bits */
        0x00, 0xE3, 0x01, 0x40,                /* pitch bend 0x40 * 128 + 1 */
        0x00, 0xD3, 0x10,                      /* channel pressure */
        0x00, 0xF5,                            /* an unknown status: a placeholder with no data */
        0x00, 0x80, 60, 0xC0,                  /* note off, velocity masked */
        0x00, 0xFF, 0x2F, 0x00,
    };
    SongPtr s(smf(0, 480, {track}));
    const std::vector<Linked> expect = {
        {0, EVENT_NOTE_ON, 0, 60, 100},         {0, EVENT_NOTE_ON, 0, 62, 101},
        {1000, EVENT_PROGRAM, 3, 5, 0},         {1000, EVENT_PITCH_BEND, 3, 1, 0x40},
        {1000, EVENT_CHANNEL_PRESSURE, 3, 0x10, 0}, {1000, EVENT_NOTE_OFF, 0, 60, 0x40},
    };
    EXPECT_EQ(s.events(), expect);
    for (int32_t i = 0; i < s.song->count; i++) {
        if (s.song->events[i].type == EVENT_PITCH_BEND) {
            EXPECT_EQ(midi_bend_value(s.song->events[i]), 0x40 * 128 + 1);
        }
    }
}

TEST(MidiEvents, OverlongDeltasCountAsZero)
{
    const Bytes track = {
        0x00, 0x90, 1, 1,
        0x81, 0x80, 0x80, 0x80, 0x00, 0x90, 2, 1,  /* five bytes long: 0 */
        0xC0, 0x80, 0x00, 0x90, 3, 1,              /* 0x100000: 0 */
        0xBF, 0xFF, 0x7F, 0x90, 4, 1,              /* 0xFFFFF: kept */
        0x00, 0xFF, 0x2F, 0x00,
    };
    SongPtr s(smf(0, 480, {track}));
    const std::vector<Linked> e = s.events();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_EQ(e[1].time, 0);
    EXPECT_EQ(e[2].time, 0);
    EXPECT_EQ(e[3].time, 1092265) << "0xFFFFF ticks at 480 per half second, truncated";
}

TEST(MidiDamage, ATrackThatGoesWrongKeepsWhatItHad)
{
    struct Case {
        const char *what;
        Bytes tail;            /* after a note on at 0 and a note on at 480 */
    } cases[] = {
        {"system exclusive longer than the track", {0x00, 0xF0, 0x7F, 1, 2}},
        {"meta length longer than the track", {0x00, 0xFF, 0x01, 0x40, 'x'}},
        {"tempo of length 2", {0x00, 0xFF, 0x51, 0x02, 1, 2, 0x00, 0x90, 9, 9}},
        {"end of track of length 1", {0x00, 0xFF, 0x2F, 0x01, 0x00, 0x00, 0x90, 9, 9}},
        {"message cut short", {0x00, 0x90, 9}},
        {"delta cut short", {0x81}},
        {"status missing after a meta byte", {0x00, 0xFF}},
        /* Lengths of 0x100000 and more are lengths, not damaged delta times:
         * read as 0, they would let the skipped bytes play as events. */
        {"system exclusive of 0x100000 bytes in a short track", {0x00, 0xF0, 0xC0, 0x80, 0x00, 0x00, 0x90, 9, 9}},
        {"meta event of 0x100000 bytes in a short track", {0x00, 0xFF, 0x01, 0xC0, 0x80, 0x00, 0x00, 0x90, 9, 9}},
        {"system exclusive length of five bytes", {0x00, 0xF0, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00, 0x90, 9, 9}},
        {"meta length of five bytes", {0x00, 0xFF, 0x01, 0x80, 0x80, 0x80, 0x80, 0x00, 0x00, 0x90, 9, 9}},
        /* Meta and system-exclusive events cancel the running status: a
         * stray data byte after one is not read as another of them. */
        {"data byte after a meta event", {0x00, 0xFF, 0x01, 0x00, 0x00, 0x01, 0x00, 0x00, 0x90, 9, 9}},
        {"data byte after a system exclusive", {0x00, 0xF0, 0x01, 0xF7, 0x00, 0x00, 0x00, 0x90, 9, 9}},
    };
    for (const Case &c : cases) {
        Bytes track = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x90, 62, 100};
        put_bytes(track, c.tail);
        SongPtr s(smf(0, 480, {track}));
        const std::vector<Linked> expect = {{0, EVENT_NOTE_ON, 0, 60, 100}, {500, EVENT_NOTE_ON, 0, 62, 100}};
        EXPECT_EQ(s.events(), expect) << c.what;
    }

    SongPtr no_status(smf(0, 480, {{0x00, 60, 100}}));
    EXPECT_EQ(no_status.song, nullptr) << "data with no running status ends the track";
}

TEST(MidiEvents, ALongSystemExclusiveIsSkippedWhole)
{
    /* 1 MiB of data bytes that would read as events of one tick each if
     * the length were taken for 0. */
    Bytes track = {0x00, 0x90, 60, 100, 0x00, 0xF0, 0xC0, 0x80, 0x00};
    track.resize(track.size() + 0x100000, 0x01);
    put_bytes(track, {0x00, 0x90, 62, 100, 0x00, 0xFF, 0x2F, 0x00});
    SongPtr s(smf(0, 480, {track}));
    const std::vector<Linked> expect = {{0, EVENT_NOTE_ON, 0, 60, 100}, {0, EVENT_NOTE_ON, 0, 62, 100}};
    EXPECT_EQ(s.events(), expect);
}

TEST(MidiDamage, ChunkLengthsAreCheckedBeforeAnythingIsRead)
{
    /* The second track claims more bytes than the file has: it is not
     * read, and the first is kept. */
    Bytes file = smf(1, 480, {ONE_NOTE});
    put_text(file, "MTrk");
    put_be32(file, 0x7FFFFFF0);
    put_bytes(file, ONE_NOTE);
    SongPtr s(file);
    ASSERT_NE(s.song, nullptr);
    EXPECT_EQ(s.events().size(), 2u);

    Bytes top_bit = smf(1, 480, {ONE_NOTE});
    put_text(top_bit, "MTrk");
    put_be32(top_bit, 0x80000004);
    put_bytes(top_bit, {0x00, 0x90, 1, 1});
    SongPtr t(top_bit);
    EXPECT_EQ(t.events().size(), 2u);

    /* 65535 declared tracks over one real one. */
    SongPtr many(smf(1, 480, {ONE_NOTE}, 6, 65535));
    EXPECT_EQ(many.events().size(), 2u);

    Bytes renamed = smf(1, 480, {ONE_NOTE, ONE_NOTE});
    renamed[14 + 8 + ONE_NOTE.size() + 3] = 'x';
    SongPtr stops(renamed);
    EXPECT_EQ(stops.events().size(), 2u) << "a chunk that is not MTrk ends the reading";
}

TEST(MidiDamage, ManyEventsGrowTheArray)
{
    Bytes track;
    for (int i = 0; i < 10000; i++) {
        put_bytes(track, {0x01, 0x90, (uint8_t)(i & 0x7F), 1});
        put_bytes(track, {0x00, 0xFF, 0x01, 0x00});  /* placeholders at delta 0 reuse their slot */
    }
    put_bytes(track, {0x00, 0xFF, 0x2F, 0x00});
    SongPtr s(smf(0, 1000, {track}));
    ASSERT_NE(s.song, nullptr);
    EXPECT_EQ(s.song->count, 10000);
    const std::vector<Linked> e = s.events();
    ASSERT_EQ(e.size(), 10000u);
    EXPECT_EQ(e.back().time, 5000) << "10000 ticks at 0.5 ms";
}

}  // namespace
