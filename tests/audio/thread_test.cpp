/* The main thread starts and stops songs and sounds while SDL's audio
 * thread runs the music callback and drains the effect streams. Built a
 * second time with ThreadSanitizer by scripts/check, where any unguarded
 * sharing between the two threads fails the run. */
#include "midi_fixture.h"
#include "synth_fixture.h"

#include <random>

namespace {

class ThreadSafety : public SynthFixture {
protected:

    static void SetUpTestSuite()
    {
        SDL_SetHint(SDL_HINT_AUDIO_DRIVER, "dummy");
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO));
    }
    static void TearDownTestSuite() { SDL_Quit(); }
};

/* A busy song: a note on one of four channels every millisecond with
 * its volume and wheel moving, looping every 20 ms. */
Bytes busy_song(uint8_t base)
{
    Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x27, 0x10};  /* 10 ticks of 1 ms per quarter */
    for (int i = 0; i < 20; i++) {
        const uint8_t ch = (uint8_t)(i % 4);
        put_bytes(track, {0x00, (uint8_t)(0x90 | ch), (uint8_t)(base + i), 100, 0x00, (uint8_t)(0xB0 | ch), 7,
                          (uint8_t)(60 + i), 0x00, (uint8_t)(0xE0 | ch), 0, (uint8_t)(32 + i), 0x01,
                          (uint8_t)(0x80 | ch), (uint8_t)(base + i), 0});
    }
    put_bytes(track, {0x00, 0xFF, 0x2F, 0x00});
    return smf(0, 10, {track});
}

TEST_F(ThreadSafety, SongsAndSoundsChangeWhileTheCallbackRuns)
{
    std::vector<ForkResource> extra = {{fourcc("Midi"), 5, busy_song(48)}, {fourcc("Midi"), 6, busy_song(60)}};
    for (uint16_t id = 128; id < 136; id++) {
        extra.push_back({fourcc("snd "), id, sound_image(sine_samples(800 + id, 20), 22254)});
    }
    TestInstrument hat = looped_sine(2, 50, 10);
    hat.flags6 = 0x04;
    load({looped_sine(1, 50, 40), hat}, extra);
    const uint16_t ids[] = {128, 129, 130, 131, 132, 133, 134, 135};
    build_sound_table(ids, 8);
    audio_open();
    ASSERT_NE(audio.device, 0u);

    std::mt19937 random(9);
    const uint64_t end = SDL_GetTicks() + 1500;
    int played = 0;
    while (SDL_GetTicks() < end) {
        switch (random() % 8) {
        case 0: music_request(5); break;
        case 1: music_request(6); break;
        case 2:
            music_stop();
            music.current_song_id = NO_SONG;
            break;
        case 3: stop_all_sounds(); break;
        case 4:
            SDL_PauseAudioDevice(audio.device);
            play_sound(130);
            SDL_ResumeAudioDevice(audio.device);
            break;
        case 5: request_sound((uint16_t)(EXCLUSIVE_SOUND | (1 + random() % 8))); break;
        default: play_sound((uint16_t)(128 + random() % 8)); break;
        }
        played++;
        SDL_Delay(random() % 6);
    }
    music_request(5);
    SDL_Delay(100);
    music_stop();
    EXPECT_GT(music.song_time_ms, 0) << "the callback played the last song";
    EXPECT_GT(played, 100);
    audio_close();
}

}  // namespace
