/* The five effect channels on SDL's real streams under the dummy driver:
 * formats and gains, the channel choice, exclusive sounds and stopping. */
#include "audio_fixture.h"

#include "base/byte_order.h"

namespace {

// One arrangement for choose_effect_channel: the id remembered on each channel, the bytes queued
// on it, and the channel that should be chosen.
struct ChoiceCase {
    const char *what;
    uint16_t ids[EFFECT_CHANNELS];
    int queued[EFFECT_CHANNELS];
    int expect;
};

// A channel is free when its id is NO_SOUND or nothing is queued on it, and the lowest free
// channel wins. With no free channel, the fewest queued bytes win and a later channel takes over
// only when strictly fewer are queued: in the first case channels 1, 2 and 4 tie at 300, so 1 is
// chosen.
TEST(EffectChannelChoice, FreeFirstThenFewestQueuedTiesToTheLowest)
{
    const ChoiceCase cases[] = {
        {"all busy", {1, 2, 3, 4, 5}, {500, 300, 300, 800, 300}, 1},
        {"remembered none beats nothing queued later", {1, 2, NO_SOUND, 4, 5}, {500, 300, 0, 0, 300}, 2},
        {"nothing queued is free", {1, 2, 3, 4, 5}, {500, 300, 200, 0, 300}, 3},
        {"all free", {NO_SOUND, NO_SOUND, NO_SOUND, NO_SOUND, NO_SOUND}, {0, 0, 0, 0, 0}, 0},
        {"later only when strictly fewer", {1, 2, 3, 4, 5}, {100, 100, 100, 100, 100}, 0},
        {"the last", {1, 2, 3, 4, 5}, {100, 100, 100, 100, 99}, 4},
    };
    for (const ChoiceCase &c : cases) {
        EXPECT_EQ(choose_effect_channel(c.ids, c.queued), c.expect) << c.what;
    }
}

TEST(MixBuffer, TwiceTheDeviceBufferAndAFallbackForDevicesThatSayNothing)
{
    // The mix buffer holds twice the frames the device reports, so 512 gives 1024.
    EXPECT_EQ(audio_mix_capacity(512), 1024);
    EXPECT_EQ(audio_mix_capacity(4096), 8192);
    // A device that reports zero or a negative count gets twice the fallback frame count instead.
    EXPECT_EQ(audio_mix_capacity(0), 2 * FALLBACK_DEVICE_FRAMES);
    EXPECT_EQ(audio_mix_capacity(-1), 2 * FALLBACK_DEVICE_FRAMES);
}

class EffectStreams : public AudioFixture {
protected:

    static void SetUpTestSuite()
    {
        // The hint must be set before SDL_Init so the audio subsystem starts on the dummy driver,
        // which needs no sound hardware yet still runs real streams.
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO));
    }
    static void TearDownTestSuite() { SDL_Quit(); }

    void SetUp() override
    {
        AudioFixture::SetUp();
        // Eight sounds with ids 128 to 135, each filled with the byte 0x90, go into the main file
        // and then into the sound table, so any byte count queued later can be traced to a single
        // id.
        std::vector<ForkResource> list;
        /* Sound id n has n * 10 samples at 11025 Hz. */
        for (uint16_t id = 128; id <= 135; id++) {
            list.push_back({fourcc("snd "), id, sound_image(Bytes(id * 10u, 0x90), 11025)});
        }
        open_file(list);
        const uint16_t ids[] = {128, 129, 130, 131, 132, 133, 134, 135};
        build_sound_table(ids, 8);
        audio_open();
        ASSERT_NE(audio.device, 0u);
    }

    /* Queued bytes per channel, with the streams unbound so that nothing
     * drains while a case is arranged and checked. */
    void arrange(const uint16_t ids[EFFECT_CHANNELS], const int queued[EFFECT_CHANNELS])
    {
        // Unbinding stops the device from pulling data, so the queued counts stay exactly as set
        // until the case checks them.
        SDL_UnbindAudioStreams(audio.effect_streams, EFFECT_CHANNELS);
        for (int c = 0; c < EFFECT_CHANNELS; c++) {
            SDL_ClearAudioStream(audio.effect_streams[c]);
            audio.channel_ids[c] = ids[c];
            // The byte 0x80 is the middle level of 8-bit offset binary, so these arranged bytes
            // are silence.
            const Bytes bytes(queued[c], 0x80);
            SDL_PutAudioStreamData(audio.effect_streams[c], bytes.data(), queued[c]);
        }
    }

    int queued(int c) { return SDL_GetAudioStreamQueued(audio.effect_streams[c]); }
};

// The stream gains are 0.5 for music and 0.75 for effects. Music enters as 44100 Hz stereo float
// and leaves at the device's rate, while each effect stream opens as 8-bit mono at 22254 Hz with
// no sound remembered.
TEST_F(EffectStreams, OpenSetsFormatsAndGains)
{
    EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(audio.music_stream), 0.5f);
    SDL_AudioSpec device, src, dst;
    ASSERT_TRUE(SDL_GetAudioDeviceFormat(audio.device, &device, nullptr));
    ASSERT_TRUE(SDL_GetAudioStreamFormat(audio.music_stream, &src, &dst));
    EXPECT_EQ(src.format, SDL_AUDIO_F32);
    EXPECT_EQ(src.channels, 2);
    EXPECT_EQ(src.freq, 44100);
    EXPECT_EQ(dst.freq, device.freq);
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        EXPECT_FLOAT_EQ(SDL_GetAudioStreamGain(audio.effect_streams[c]), 0.75f);
        ASSERT_TRUE(SDL_GetAudioStreamFormat(audio.effect_streams[c], &src, &dst));
        EXPECT_EQ(src.format, SDL_AUDIO_U8);
        EXPECT_EQ(src.channels, 1);
        EXPECT_EQ(src.freq, 22254);
        EXPECT_EQ(audio.channel_ids[c], NO_SOUND);
    }
    // Without any instruments loaded, audio_open allocates no mix buffer.
    EXPECT_EQ(audio.mix_buffer, nullptr) << "no instruments, no mix buffer";
}

// Each case arranges the channels, makes one request and checks where the sound landed. For
// example, 0x8002 has its top bit set, so both channels holding 129 are cleared first. Channels 1
// and 3 are then free, and the lowest, channel 1, takes the sound.
TEST_F(EffectStreams, SoundsLandWhereTheRulesSay)
{
    struct Case {
        const char *what;
        uint16_t ids[EFFECT_CHANNELS];
        int queued[EFFECT_CHANNELS];
        uint16_t code;        /* request_sound code */
        int expect;
        uint16_t after[EFFECT_CHANNELS];
    } cases[] = {
        {"fewest queued", {1, 2, 3, 4, 5}, {500, 300, 300, 800, 300}, 3, 1, {1, 130, 3, 4, 5}},
        {"remembered none", {1, 2, NO_SOUND, 4, 5}, {500, 300, 0, 0, 300}, 3, 2, {1, 2, 130, 4, 5}},
        {"exclusive clears first", {1, 129, 3, 129, 5}, {50, 900, 60, 900, 70}, 0x8002, 1, {1, 129, 3, NO_SOUND, 5}},
        {"not exclusive leaves them", {1, 129, 3, 129, 5}, {50, 900, 60, 900, 70}, 2, 0, {129, 129, 3, 129, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        arrange(c.ids, c.queued);
        request_sound(c.code);
        for (int ch = 0; ch < EFFECT_CHANNELS; ch++) {
            EXPECT_EQ(audio.channel_ids[ch], c.after[ch]) << "channel " << ch;
        }
        // A request code plus SOUND_CODE_BASE, with the top bit masked off, is the sound id: code
        // 3 gives 130, and 0x8002 gives 129.
        const uint16_t id = (uint16_t)((c.code + SOUND_CODE_BASE) & 0x7FFF);
        // Since every sound id has id × 10 one-byte samples, the chosen stream must hold exactly
        // that many bytes. The arranged bytes must be gone.
        EXPECT_EQ(queued(c.expect), id * 10) << "the whole sample, alone";
        SDL_AudioSpec src;
        ASSERT_TRUE(SDL_GetAudioStreamFormat(audio.effect_streams[c.expect], &src, nullptr));
        // The stream's source rate is switched to the sound's own 11025 Hz, away from the 22254 Hz
        // it was opened with.
        EXPECT_EQ(src.freq, 11025);
        // Channel 3 also held 129 in the exclusive case, so it must end up empty as well as
        // forgotten.
        if (std::string(c.what) == "exclusive clears first") {
            EXPECT_EQ(queued(3), 0);
        }
    }
}

// Code 0 and any request or play while effects are off stop every channel. An unknown id and a
// play while the device is paused change nothing.
TEST_F(EffectStreams, StopsAndSilentCases)
{
    const uint16_t busy[] = {128, 129, 130, 131, 132};
    const int bytes[] = {100, 100, 100, 100, 100};
    const auto all_stopped = [&]() {
        for (int c = 0; c < EFFECT_CHANNELS; c++) {
            if (audio.channel_ids[c] != NO_SOUND || queued(c) != 0) {
                return false;
            }
        }
        return true;
    };
    arrange(busy, bytes);
    request_sound(0);
    EXPECT_TRUE(all_stopped()) << "code 0";

    arrange(busy, bytes);
    settings.sound_flags = SOUND_MUSIC;
    request_sound(3);
    EXPECT_TRUE(all_stopped()) << "a request with effects off";
    arrange(busy, bytes);
    play_sound(130);
    EXPECT_TRUE(all_stopped()) << "a play with effects off";
    // Music is turned off from here on, so the remaining cases show the effect flag alone is
    // enough to play.
    settings.sound_flags = SOUND_EFFECTS;

    arrange(busy, bytes);
    play_sound(999);
    EXPECT_EQ(audio.channel_ids[0], 128) << "an id with no sound does nothing";

    arrange(busy, bytes);
    // With the device paused, the play is dropped, so channel 0 keeps its 100 arranged bytes
    // instead of the sound.
    SDL_PauseAudioDevice(audio.device);
    play_sound(130);
    EXPECT_EQ(queued(0), 100) << "dropped while paused, not deferred";
    SDL_ResumeAudioDevice(audio.device);
}

TEST_F(EffectStreams, APlayedSoundDrainsAndItsChannelBecomesFree)
{
    // The streams are still bound here, so the device drains what was queued. With all channels
    // free, the lowest one, channel 0, gets the sound.
    play_sound(128);
    EXPECT_EQ(audio.channel_ids[0], 128);
    /* 1280 samples at 11025 Hz last about 0.12 s on the device's clock. */
    for (int i = 0; i < 300 && queued(0) > 0; i++) {
        SDL_Delay(10);
    }
    // The wait above polls every 10 ms for at most 300 rounds, which is about three seconds.
    ASSERT_EQ(queued(0), 0);
    EXPECT_EQ(audio.channel_ids[0], 128) << "the id is remembered after the end";
    // A drained channel keeps its id but counts as free, so the next sound goes to channel 0
    // again.
    play_sound(129);
    EXPECT_EQ(audio.channel_ids[0], 129) << "an empty stream is free";
}

TEST_F(EffectStreams, CloseForgetsEverythingAndSilencesCalls)
{
    play_sound(130);
    // Closing clears the device, every stream and every remembered id.
    audio_close();
    EXPECT_EQ(audio.device, 0u);
    for (int c = 0; c < EFFECT_CHANNELS; c++) {
        EXPECT_EQ(audio.effect_streams[c], nullptr);
        EXPECT_EQ(audio.channel_ids[c], NO_SOUND);
    }
    // After close these calls find no device and no streams; the test only needs them to return.
    play_sound(130);
    request_sound(0x8003);
    stop_all_sounds();
    // With the disabled flag set, audio_open leaves the device closed.
    audio.disabled = true;
    audio_open();
    EXPECT_EQ(audio.device, 0u) << "disabled audio stays closed";
}

}  // namespace
