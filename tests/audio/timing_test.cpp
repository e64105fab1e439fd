/* The sequencer's clock held against an independent reader: midicsv lists
 * each file's events with their ticks, this test turns them into play
 * order and milliseconds by the rounding rules, and render_audio --events
 * must print the same events at the same times. */
#include "dataset/audio/songs.h"
#include "midi_fixture.h"
#include "support/external_tools.h"
#include "support/run_program.h"
#include "synth_fixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

struct Expected {
    int track;
    int order;        /* within the track */
    uint64_t tick;
    std::string line; /* "TYPE CHANNEL DATA1 DATA2" as render_audio prints it */
    uint32_t tempo;   /* microseconds, for tempo events */
};

/* midicsv's listing turned into the events the sequencer dispatches, each
 * with its time: by tick, then track, then file order; a tick's time is
 * the last tempo change's time plus the ticks since it at that tempo,
 * truncated to whole milliseconds. */
std::vector<std::string> expected_dispatch(const std::string &csv)
{
    std::istringstream in(csv);
    std::string raw;
    std::vector<Expected> events;
    int division = 0;
    std::map<int, uint64_t> last_tick;
    std::map<int, int> order;
    while (std::getline(in, raw)) {
        std::replace(raw.begin(), raw.end(), ',', ' ');
        std::istringstream f(raw);
        int track = 0;
        uint64_t tick = 0;
        std::string type;
        f >> track >> tick >> type;
        int a = 0, b = 0, c = 0;
        f >> a >> b >> c;
        std::ostringstream line;
        uint32_t tempo = 0;
        const uint64_t delta = tick - last_tick[track];
        if (type == "Header") {
            division = c;
            continue;
        } else if (type == "Note_on_c") {
            line << "note_on " << a << " " << b << " " << c;
        } else if (type == "Note_off_c") {
            line << "note_off " << a << " " << b << " " << c;
        } else if (type == "Control_c") {
            line << "controller " << a << " " << b << " " << c;
        } else if (type == "Program_c") {
            line << "program " << a << " " << b << " 0";
        } else if (type == "Pitch_bend_c") {
            line << "pitch_bend " << a << " " << (b & 127) << " " << (b >> 7);
        } else if (type == "Poly_aftertouch_c") {
            line << "key_pressure " << a << " " << b << " " << c;
        } else if (type == "Channel_aftertouch_c") {
            line << "channel_pressure " << a << " " << b << " 0";
        } else if (type == "Tempo") {
            tempo = (uint32_t)a;
            line << "tempo " << (a >> 16) << " " << ((a >> 8) & 255) << " " << (a & 255);
        } else if (type == "End_track") {
            if (delta == 0) {
                continue;
            }
            line << "end 0 0 0";
        } else {
            if (type != "Start_track" && type != "End_of_file") {
                last_tick[track] = tick;
            }
            continue;
        }
        last_tick[track] = tick;
        events.push_back({track, order[track]++, tick, line.str(), tempo});
    }
    std::stable_sort(events.begin(), events.end(), [](const Expected &x, const Expected &y) {
        return x.tick != y.tick ? x.tick < y.tick : x.track < y.track;
    });
    std::vector<std::string> out;
    uint64_t base_tick = 0;
    double base_ms = 0, ms_per_tick = 500000.0 / (division * 1000.0);
    for (const Expected &e : events) {
        const double ms = base_ms + std::trunc((double)(e.tick - base_tick) * ms_per_tick);
        if (e.line.rfind("tempo", 0) == 0) {
            base_tick = e.tick;
            base_ms = ms;
            ms_per_tick = e.tempo / (division * 1000.0);
        }
        out.push_back(std::to_string((long long)ms) + " " + e.line);
    }
    return out;
}

class TimingTest : public SynthFixture {
protected:
    std::string rsrc;
    void SetUp() override
    {
        SynthFixture::SetUp();
        Bytes fork = compose_resource_fork(
            {{fourcc("snd "), 1001, sound_image(sine_samples(500, 50), 22254, 0, 499, 69)},
             {fourcc("INST"), 1, inst_resource(1001, 0, 0x08, 0)}});
        rsrc = write_container(folder.path, "main.rsrc", CONTAINER_RAW, fork);
    }

    void check_file(const std::string &name, const Bytes &midi)
    {
        SCOPED_TRACE(name);
        const std::string path = folder.write(name + ".mid", midi);
        const ProgramResult csv = run_program("/bin/sh", {"-c", "midicsv '" + path + "'"});
        ASSERT_EQ(csv.exit_status, 0) << csv.err;
        const std::vector<std::string> expect = expected_dispatch(csv.out);
        ASSERT_FALSE(expect.empty());
        const double period = std::stod(expect.back().substr(0, expect.back().find(' ')));
        const ProgramResult run = run_program(
            STAHL_RENDER_AUDIO, {"--rsrc", rsrc, "--midi", path, "--seconds", std::to_string(period / 1000.0 + 0.01),
                                 "--events"});
        ASSERT_EQ(run.exit_status, 0) << run.err;
        std::istringstream lines(run.out);
        std::string line;
        for (size_t i = 0; i < expect.size(); i++) {
            ASSERT_TRUE((bool)std::getline(lines, line)) << "only " << i << " events of " << expect.size();
            ASSERT_EQ(line, expect[i]) << "event " << i;
        }
        /* The first event of the next loop, one period later. */
        ASSERT_TRUE((bool)std::getline(lines, line));
        EXPECT_EQ(line.substr(0, line.find(' ')), std::to_string((long long)period + std::stoll(expect[0])));
    }
};

TEST_F(TimingTest, DispatchTimesMatchMidicsvForHandWrittenFiles)
{
    if (!have_program("midicsv")) {
        GTEST_SKIP() << "midicsv is not installed";
    }
    /* Format 0: running status, a tempo change mid-song, system exclusive
     * and text in between, every kind of channel message. */
    const Bytes format0 = smf(0, 96, {{
        0x00, 0xFF, 0x51, 0x03, 0x01, 0xE2, 0x40,   /* 123456 us */
        0x00, 0xC0, 0x01, 0x00, 0x90, 60, 90, 0x17, 62, 91, 0x29, 64, 92,
        0x05, 0xF0, 0x03, 0x43, 0x12, 0xF7, 0x11, 0x80, 60, 0x00, 0x08, 62, 0x00,
        0x20, 0xFF, 0x01, 0x02, 'h', 'i', 0x00, 0xFF, 0x51, 0x03, 0x0B, 0x71, 0xB0,  /* 750000 us */
        0x31, 0xB0, 7, 100, 0x00, 10, 30, 0x13, 0xE0, 0x11, 0x50, 0x07, 0xA0, 64, 40,
        0x03, 0xD0, 0x22, 0x61, 0x90, 64, 0, 0x40, 0xFF, 0x2F, 0x00,
    }});
    check_file("format0", format0);

    /* Format 1: three tracks with events at the same ticks, a tempo change
     * in the last track at a tick the others also use. */
    const Bytes format1 = smf(1, 480, {
        {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x83, 0x60, 0xFF, 0x58, 0x04, 4, 2, 24, 8, 0x00, 0xFF, 0x2F, 0x00},
        {0x00, 0x91, 40, 100, 0x83, 0x60, 0x81, 40, 0, 0x00, 0x91, 43, 100, 0x8F, 0x00, 0x81, 43, 0, 0x00, 0xFF, 0x2F, 0x00},
        {0x00, 0x92, 52, 70, 0x83, 0x60, 0xFF, 0x51, 0x03, 0x05, 0x16, 0x15, 0x00, 0x92, 55, 70, 0x81, 0x70, 0x82, 52, 0,
         0x9A, 0x10, 0x82, 55, 0, 0x85, 0x00, 0xFF, 0x2F, 0x00},
    });
    check_file("format1", format1);
}

TEST_F(TimingTest, DispatchTimesMatchMidicsvForTheDataSetSongs)
{
    if (!have_program("midicsv")) {
        GTEST_SKIP() << "midicsv is not installed";
    }
    for (const SongResource &song : songs()) {
        check_file("song" + std::to_string(song.id), write_midi(song.song));
    }
}

}  // namespace
