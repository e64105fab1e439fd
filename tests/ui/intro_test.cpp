/* The intro on SDL's dummy drivers: its pictures come from the game data
 * whatever their size, its waits end on presses the event filter leaves
 * alone, and one letter shows the hidden picture. */
#include "assets/game_tables.h"
#include "base/catalogue.h"
#include "persist/config.h"
#include "platform/video.h"
#include "resources/game_data.h"
#include "support/temp_folder.h"
#include "ui/intro.h"
#include "ui/new_game.h"
#include "writer/encoders.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

/* Larger than any frame: the copy must stop at the frame's edges. */
constexpr uint16_t TITLE_WIDTH = 700, TITLE_HEIGHT = 500;
// At 320 by 200 the hidden picture fits inside the 512 by 384 frame, so it is centred rather than
// cut: left (512 - 320) / 2 = 96, top (384 - 200) / 2 = 92.
constexpr uint16_t HIDDEN_WIDTH = 320, HIDDEN_HEIGHT = 200;

// Values run from 1 to 250, so no picture pixel is ever zero; for example (2, 1) gives 1 + (6 + 7)
// % 250 = 14.
uint8_t title_pixel(int x, int y) { return (uint8_t)(1 + (x * 3 + y * 7) % 250); }
// Values run from 1 to 199; for example (150, 100) gives 1 + 650 % 199 = 54.
uint8_t hidden_pixel(int x, int y) { return (uint8_t)(1 + (x + y * 5) % 199); }

// Fills a row-major image: the pixel at (x, y) sits at index y * width + x.
IndexedImage image_of(uint16_t width, uint16_t height, uint8_t (*pixel)(int, int))
{
    IndexedImage image{width, height, Bytes((size_t)width * height)};
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            image.pixels[(size_t)y * width + x] = pixel(x, y);
    return image;
}

// Shared between the test thread and the SDL timer callback, which runs on its own thread, hence
// atomic.
std::atomic<SDL_Keycode> pressed_key;
std::atomic<int> presses;

/* Presses the key again and again: the fades drop what comes during them. */
Uint32 press_key(void *, SDL_TimerID, Uint32 interval)
{
    // presses * interval approximates the elapsed milliseconds: at 50 ms the 601st press passes
    // 30000. The process then ends with status 1, so a hung intro fails the run instead of
    // blocking it.
    if (++presses * interval > 30000) {
        std::fprintf(stderr, "the intro did not end\n");
        std::_Exit(1);
    }
    SDL_Event event = {};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = pressed_key;
    // The scancode is derived from the keycode so that code reading either field sees the same
    // key.
    event.key.scancode = SDL_GetScancodeFromKey(pressed_key, nullptr);
    event.key.down = true;
    SDL_PushEvent(&event);
    // Returning the interval re-arms the timer with the same period until it is removed.
    return interval;
}

class Intro : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        settings_defaults();
        // The startup set is extended with one palette, stored under all three intro palette ids.
        std::vector<ForkResource> list = startup_resources();
        const Bytes palette = encode_palette(startup_palette());
        for (uint16_t id : {INTRO_FIRST_PALETTE_ID, INTRO_SECOND_PALETTE_ID, HIDDEN_PALETTE_ID}) {
            list.push_back({fourcc("KDAT"), id, palette});
        }
        list.push_back({fourcc("KDAT"), TITLE_PICTURE_ID,
                        encode_packed_game_data(encode_raw_picture(image_of(TITLE_WIDTH, TITLE_HEIGHT, title_pixel)))});
        list.push_back({fourcc("KDAT"), HIDDEN_PICTURE_ID,
                        encode_packed_game_data(encode_raw_picture(image_of(HIDDEN_WIDTH, HIDDEN_HEIGHT, hidden_pixel)))});
        // The composed fork is written into the temp folder and opened as the main file; a null
        // result stops SetUp here.
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        load_game_tables();
    }
    void TearDown() override
    {
        release_game_tables();
        video_close();
        resources_close_all();
        SDL_Quit();
    }

    void run_intro(SDL_Keycode key)
    {
        pressed_key = key;
        presses = 0;
        // The timer must be running before intro_run, which blocks until its waits are ended by
        // the pushed presses.
        const SDL_TimerID timer = SDL_AddTimer(50, press_key, nullptr);
        intro_run();
        SDL_RemoveTimer(timer);
    }
    // Rows are read through row_offsets, so the frame's pitch is not assumed to equal its width.
    static uint8_t frame_at(int x, int y) { return frame_buffer.pixels[frame_buffer.row_offsets[y] + x]; }
};

TEST_F(Intro, AnOversizedTitlePictureIsCutAtTheFrame)
{
    // X ends every wait of the intro without showing the hidden picture.
    run_intro(SDLK_X);
    ASSERT_EQ(frame_buffer.view_width, 512);
    ASSERT_EQ(frame_buffer.frame_height, 384);
    // Three rows and three columns, the frame's first, middle and last: 383 and 511 are the last
    // pixels the frame holds of the 700 by 500 title.
    for (int y : {0, 200, 383}) {
        for (int x : {0, 300, 511}) {
            EXPECT_EQ(frame_at(x, y), title_pixel(x, y)) << x << ", " << y;
        }
    }
}

TEST_F(Intro, TheHiddenKeyShowsTheHiddenPictureCentred)
{
    // Both the lowercase keycode and the uppercase letter must open the hidden picture.
    for (SDL_Keycode key : {SDLK_K, (SDL_Keycode)'K'}) {
        SCOPED_TRACE(key);
        run_intro(key);
        const int left = (512 - HIDDEN_WIDTH) / 2, top = (384 - HIDDEN_HEIGHT) / 2;
        for (int y : {0, 100, HIDDEN_HEIGHT - 1}) {
            for (int x : {0, 150, HIDDEN_WIDTH - 1}) {
                EXPECT_EQ(frame_at(left + x, top + y), hidden_pixel(x, y)) << x << ", " << y;
            }
        }
        // Outside the centred picture the frame no longer shows the title, and both corners hold
        // the same value.
        EXPECT_NE(frame_at(511, 383), title_pixel(511, 383)) << "the frame was cleared around it";
        EXPECT_EQ(frame_at(0, 0), frame_at(511, 383));
    }
}

TEST(IntroWait, OnlyPressesTheFilterLeavesAloneEndTheWait)
{
    ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD));
    SDL_Event event = {};
    event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;  /* consumed */
    SDL_PushEvent(&event);
    event = {};
    event.type = SDL_EVENT_KEY_UP;  /* not a press */
    event.key.key = SDLK_A;
    SDL_PushEvent(&event);
    // The axis motion is consumed and the key release is no press, so nothing ends the wait and it
    // returns 0.
    EXPECT_EQ(wait_for_press(3), 0) << "no press: the time runs out";

    struct Case {
        SDL_EventType type;
        uint8_t button;
        SDL_Keycode key;
        int32_t code;
    };
    // The expected codes, as the table sets them: keys give their keycode (Escape 27, K 'k'),
    // mouse buttons give the negated button number (right 3 gives -3), and gamepad buttons give
    // -(256 + button) (Guide 5 gives -261, Misc1 15 gives -271).
    const Case cases[] = {
        {SDL_EVENT_KEY_DOWN, 0, SDLK_ESCAPE, 27},
        {SDL_EVENT_KEY_DOWN, 0, SDLK_K, 'k'},
        {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_RIGHT, 0, -3},
        {SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_BUTTON_LEFT, 0, -1},
        {SDL_EVENT_GAMEPAD_BUTTON_DOWN, SDL_GAMEPAD_BUTTON_GUIDE, 0, -261},
        {SDL_EVENT_GAMEPAD_BUTTON_DOWN, SDL_GAMEPAD_BUTTON_MISC1, 0, -271},
    };
    for (const Case &c : cases) {
        // Each press is queued behind a consumed axis motion, so the wait has to look past a
        // filtered event to find it.
        event = {};
        event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        SDL_PushEvent(&event);
        event = {};
        event.type = c.type;
        if (c.type == SDL_EVENT_KEY_DOWN) {
            event.key.key = c.key;
            event.key.down = true;
        } else if (c.type == SDL_EVENT_MOUSE_BUTTON_DOWN) {
            event.button.button = c.button;
            event.button.down = true;
        } else {
            event.gbutton.button = c.button;
            event.gbutton.down = true;
        }
        SDL_PushEvent(&event);
        EXPECT_EQ(wait_for_press(3), c.code);
    }
    SDL_Quit();
}

}  // namespace
