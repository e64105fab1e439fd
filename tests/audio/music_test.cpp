/* The sequencer: song requests, the clock and its blocks, looping, the
 * stream callback, and songs played through SDL's dummy device. */
#include "midi_fixture.h"
#include "synth_fixture.h"

#include "base/byte_order.h"

namespace {

/* Note on at tick 0, off at 480, end of track 480 later: 1 s at 480
 * ticks per quarter and the default tempo. */
Bytes two_beats(uint8_t key)
{
    return smf(0, 480, {{0x00, 0xC0, 1, 0x00, 0x90, key, 100, 0x83, 0x60, 0x80, key, 0, 0x83, 0x60, 0xFF, 0x2F, 0x00}});
}

// One row per event the sequencer hands to the observer; keeping the song clock beside the event's
// own time is what lets a test tell which block dispatched it.
struct Dispatch {
    double ms;      /* reported time */
    double clock;   /* the song clock when it was dispatched */
    uint8_t type;
};
// Filled by record, a free function, so the log lives at namespace scope and SetUp clears it
// before every test.
std::vector<Dispatch> dispatched;

void record(const MidiEvent &e, double ms)
{
    // Takes music.song_time_ms at the moment of dispatch; the event's own time arrives separately
    // as ms.
    dispatched.push_back({ms, music.song_time_ms, e.type});
}

class MusicTest : public SynthFixture {
protected:

    void SetUp() override
    {
        SynthFixture::SetUp();
        dispatched.clear();
        // Program 1 is the looped sine. Midi ids 5 and 6 are the two-beat song on keys 60 and 72,
        // and id 7 is thirty zero bytes that song_start must fail to parse.
        load({looped_sine(1, 50, 40)}, {{fourcc("Midi"), 5, two_beats(60)}, {fourcc("Midi"), 6, two_beats(72)},
                                        {fourcc("Midi"), 7, Bytes(30, 0)}});
    }

    static void play(const Bytes &file)
    {
        // If parsing fails, the ASSERT returns from play before the observer is set, so nothing is
        // recorded.
        song_play(parse_bytes(file));
        ASSERT_NE(music.song, nullptr);
        music.event_observer = record;
    }
};

TEST_F(MusicTest, EventsComeDueAtTheBlockThatReachesThem)
{
    /* Notes at 1 ms and 2 ms (1000 ticks per quarter at 1000000 us). */
    play(smf(0, 1000, {{0x00, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40, 0x01, 0x90, 60, 1, 0x01, 0x90, 61, 1,
                        0x00, 0xFF, 0x2F, 0x00}}));
    std::vector<float> out(2 * RENDER_BLOCK * 2);
    music_render(out.data(), RENDER_BLOCK * 2);
    ASSERT_GE(dispatched.size(), 3u);
    // Events due inside a block see the clock already at that block's end, so the tick-0 tempo
    // event and the 1 ms note report the same clock.
    EXPECT_EQ(dispatched[0].clock, RENDER_BLOCK * MS_PER_FRAME) << "the tempo, in the first block";
    EXPECT_EQ(dispatched[1].clock, RENDER_BLOCK * MS_PER_FRAME) << "1 ms: at the end of the first block";
    EXPECT_EQ(dispatched[2].clock, 2 * RENDER_BLOCK * MS_PER_FRAME) << "2 ms: the second block";
}

TEST_F(MusicTest, SongsLoopWithThePeriodOfTheirLastEvent)
{
    play(two_beats(60));
    std::vector<float> out(2 * 44100 * 3);
    // Three seconds less 100 frames is about 2997.7 ms. The third pass starts at 2000 ms, but its
    // end at 3000 ms is never reached.
    music_render(out.data(), 44100 * 3 - 100);
    std::vector<double> note_ons, ends;
    for (const Dispatch &d : dispatched) {
        if (d.type == EVENT_NOTE_ON) {
            note_ons.push_back(d.ms);
        } else if (d.type == EVENT_END) {
            ends.push_back(d.ms);
        }
    }
    // The event times keep growing across loops, by 1000 ms per pass, instead of starting over at
    // 0.
    EXPECT_EQ(note_ons, (std::vector<double>{0, 1000, 2000}));
    EXPECT_EQ(ends, (std::vector<double>{1000, 2000})) << "the end of track's own delta sets the period";
}

TEST_F(MusicTest, ASongWithNoLengthWrapsOncePerBlock)
{
    /* Everything at time 0: the clock never falls behind an event, so only
     * the one-wrap-per-block rule ends each block. */
    play(smf(0, 480, {{0x00, 0x90, 60, 100, 0x00, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00}}));
    // With no length, the song could wrap without end inside the first block, so the render
    // returning at all shows each block is bounded.
    std::vector<float> out(2 * RENDER_BLOCK * 10);
    music_render(out.data(), RENDER_BLOCK * 10);
    EXPECT_EQ(dispatched.size(), 2u * 11);

    /* A tempo of 0 times every tick at 0 as well. */
    Song *zero = parse_bytes(smf(0, 480, {{0x00, 0xFF, 0x51, 0x03, 0, 0, 0, 0x83, 0x60, 0x90, 60, 1, 0x83, 0x60,
                                           0x90, 61, 1, 0x00, 0xFF, 0x2F, 0x00}}));
    ASSERT_NE(zero, nullptr);
    // The deltas are nonzero, yet with a zero tempo every event sits at 0. The song is freed here
    // because it was never given to song_play.
    EXPECT_EQ(zero->events[zero->last].time, 0);
    song_free(zero);
}

TEST_F(MusicTest, StartingASongEndsVoicesQuicklyAndFreesTheChannels)
{
    synth.active_channel = 2;
    ASSERT_TRUE(note_on(0, 64, 1.0f));
    // Starting a song cuts the sounding voice short: it goes to release with 441 samples left, 10
    // ms at 44100 Hz. Every channel is dropped until the song's events rebuild them.
    song_start(5);
    ASSERT_NE(music.song, nullptr);
    EXPECT_EQ(synth.voices[0].amplitude.segment, SEGMENT_RELEASE);
    EXPECT_EQ(synth.voices[0].amplitude.samples_left, 441);
    EXPECT_EQ(synth.channel_count, 0);
    std::vector<float> out(2 * RENDER_BLOCK);
    music_render(out.data(), RENDER_BLOCK);
    EXPECT_EQ(synth.channel_count, 1) << "rebuilt by the song's own program change";
    ASSERT_NE(voice_with_key(60), nullptr);

    song_start(7);
    EXPECT_EQ(music.song, nullptr) << "unparsable: silent";
}

TEST_F(MusicTest, TheCallbackQueuesWhatIsAskedInMixBufferStretches)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO));
    // The spec is the same on both sides, so the bytes queued equal the bytes the callback puts;
    // one frame is two 4-byte floats.
    const SDL_AudioSpec spec = {SDL_AUDIO_F32, 2, 44100};
    SDL_AudioStream *stream = SDL_CreateAudioStream(&spec, &spec);
    ASSERT_NE(stream, nullptr);
    play(two_beats(60));
    std::vector<float> mix(2 * 100);
    audio.mix_buffer = mix.data();
    audio.mix_capacity = 100;
    // 7 bytes is under the 8 bytes of one frame, so nothing is rendered or put.
    music_stream_callback(nullptr, stream, 7, 7);
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 0) << "less than a frame";
    // 8000 bytes is 1000 frames, more than the 100-frame mix buffer, so it is rendered in
    // stretches, and the clock moves by all 1000 frames.
    music_stream_callback(nullptr, stream, 8000, 8000);
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 8000);
    EXPECT_NEAR(music.song_time_ms, 1000 * MS_PER_FRAME, 1e-9);
    audio.mix_capacity = 0;
    music_stream_callback(nullptr, stream, 8000, 8000);
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 8000) << "no mix buffer, nothing to do";
    // The mix buffer points into the local vector, so it is cleared before the vector goes out of
    // scope.
    audio.mix_buffer = nullptr;
    SDL_DestroyAudioStream(stream);
    SDL_Quit();
}

class MusicDevice : public MusicTest {
protected:
    // The dummy driver needs no sound hardware. The audio subsystem is set up once for the suite,
    // and each test opens its device in SetUp.
    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO));
    }
    static void TearDownTestSuite() { SDL_Quit(); }
    void SetUp() override
    {
        MusicTest::SetUp();
        audio_open();
        ASSERT_NE(audio.device, 0u);
        ASSERT_NE(audio.mix_buffer, nullptr);
        EXPECT_GE(audio.mix_capacity, 2 * RENDER_BLOCK);
    }
};

TEST_F(MusicDevice, RequestsKeepRestartOrStopTheSong)
{
    music_request(5);
    EXPECT_EQ(music.current_song_id, 5);
    const Song *first = music.song;
    ASSERT_NE(first, nullptr);
    music_request(5);
    EXPECT_EQ(music.song, first) << "the same song is not restarted";
    music_request(6);
    EXPECT_NE(music.song, nullptr);
    EXPECT_EQ(music.current_song_id, 6);
    // Gives the device time to pull audio through the callback, so the clock checked below has
    // moved.
    SDL_Delay(100);
    // Request 0 stops the song but keeps the last real request in requested_song_id.
    music_request(0);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_EQ(music.current_song_id, NO_SONG);
    EXPECT_EQ(music.requested_song_id, 6);
    EXPECT_GT(music.song_time_ms, 0) << "the device played it";

    // Effects only, music off. The music flag is set back just after the checks.
    settings.sound_flags = SOUND_EFFECTS;
    music_request(5);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_EQ(music.current_song_id, NO_SONG);
    EXPECT_EQ(music.requested_song_id, 5) << "remembered for when music is switched on";
    settings.sound_flags |= SOUND_MUSIC;

    // Id 77 has no resource, yet it becomes the current id, so a repeat request counts as the same
    // song.
    music_request(77);
    EXPECT_EQ(music.song, nullptr);
    EXPECT_EQ(music.current_song_id, 77) << "a missing song is not retried";
    // channel_get(3) leaves four channels, and song_start empties the channels, so still having
    // four after the repeat shows no start was tried.
    channel_get(3);
    music_request(77);
    EXPECT_EQ(synth.channel_count, 4);
}

TEST_F(MusicDevice, NoInstrumentsNoMusic)
{
    // Clears the audio state and redoes only the base setup, so the file opened next has a song
    // but no instruments.
    audio_reset_all();
    SynthFixture::SetUp();
    open_file({{fourcc("Midi"), 5, two_beats(60)}});
    audio_open();
    // With no instruments loaded, audio_open sets up no mix buffer, and a song request then plays
    // nothing.
    EXPECT_EQ(audio.mix_buffer, nullptr);
    music_request(5);
    EXPECT_EQ(music.song, nullptr);
}

}  // namespace
