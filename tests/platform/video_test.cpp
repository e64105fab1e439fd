/*
 * Checks the video layer on SDL's dummy driver: choosing a screen mode, falling back to the
 * largest mode whose status-picture set is valid, how frame rows are laid out, palette rules,
 * fades, clearing, clipped raw blits and the loading bar. The Video fixture writes a main resource
 * file built from the start-up set, leaving out chosen IDs and adding extras, and opens it as
 * resources.main_file. Each test must open its resources before calling set_screen_mode. The
 * StatusPictureSet tests call status_pictures_index directly on built blocks and open no window.
 */
#include "app/app.h"
#include "assets/status_pictures.h"
#include "platform/events.h"
#include "platform/video.h"
#include "resources/game_data.h"
#include "support/colour_match.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <algorithm>

/* A window on SDL's dummy video driver over a main resource file built from
 * the start-up set, with some resources left out or replaced per test. */
class Video : public ::testing::Test {
protected:
    // Holds the "main" resource file that open_resources writes for each test.
    TempFolder folder;

    void SetUp() override { ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)); }
    void TearDown() override
    {
        // The window closes before the resources and SDL, since set_screen_mode loaded status
        // pictures out of the open file.
        video_close();
        resources_close_all();
        SDL_Quit();
    }

    // Keeps every start-up resource whose ID is not in without, then appends extra; for example
    // {144} drops only resource 144.
    void open_resources(const std::vector<uint16_t> &without, const std::vector<ForkResource> &extra = {})
    {
        std::vector<ForkResource> list;
        for (const ForkResource &r : startup_resources()) {
            if (std::find(without.begin(), without.end(), r.id) == without.end()) {
                list.push_back(r);
            }
        }
        list.insert(list.end(), extra.begin(), extra.end());
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }
};

TEST_F(Video, ScreenModeFallsBackToTheLargestModeWithAValidSet)
{
    // Mode 3 is asked for and 1 is returned: 3 and 2 both need the dropped set. Mode 1's frame is
    // 512 × 384 with a 320-row view.
    open_resources({144});
    EXPECT_EQ(set_screen_mode(3), 1) << "modes 3 and 2 share the missing set";
    EXPECT_EQ(frame_buffer.view_width, 512);
    EXPECT_EQ(frame_buffer.frame_height, 384);
    EXPECT_EQ(frame_buffer.view_height, 320);
    EXPECT_EQ(frame_buffer.screen_mode, 1);
    // Index 56 is the 57th picture, so it is set only when mode 1's set was loaded.
    EXPECT_NE(status_pictures.pictures[56], nullptr) << "mode 1 has 57 pictures";
}

TEST_F(Video, SelectingTheCurrentModeChangesNothing)
{
    open_resources({});
    ASSERT_EQ(set_screen_mode(2), 2);
    // The surface and block pointers are kept to show that selecting the same mode again reloads
    // and reallocates neither.
    const SDL_Surface *surface = video.frame_surface;
    const uint8_t *block = status_pictures.block;
    EXPECT_EQ(set_screen_mode(2), 2);
    EXPECT_EQ(video.frame_surface, surface);
    EXPECT_EQ(status_pictures.block, block);
    EXPECT_EQ(status_pictures.pictures[47], nullptr) << "mode 2 has 47 pictures";
}

// EXPECT_EXIT runs its statement in a child process; this wrapper keeps that statement a single
// call.
static void set_mode_without_any_set(Video *)
{
    set_screen_mode(3);
}

TEST_F(Video, NoUsableSetAtAnyModeIsFatal)
{
    // With all three sets gone, no mode can fall back, so the process exits with code 1 and the
    // message.
    open_resources({142, 143, 144});
    EXPECT_EXIT(set_mode_without_any_set(this), ::testing::ExitedWithCode(1), "Game data is corrupted");
}

TEST_F(Video, FrameRowsFollowThePitch)
{
    open_resources({});
    set_screen_mode(0);
    // The pitch may be wider than the 320-pixel view, so each row offset must be y × pitch and not
    // y × 320.
    EXPECT_GE(frame_buffer.pitch, 320);
    for (int y : {0, 1, 199, 479}) {
        EXPECT_EQ(frame_buffer.row_offsets[y], (uint32_t)y * frame_buffer.pitch);
    }
}

TEST_F(Video, PaletteKeepsEntryZeroWhiteAndBlueAboveZero)
{
    open_resources({});
    set_screen_mode(0);
    uint8_t colors[768] = {};
    // Entry 0 is forced to white whatever it asks for, and a blue of 0 is raised to 1: entry 7
    // (10, 20, 0) becomes (10, 20, 1), fully opaque.
    colors[0] = 200;  /* entry 0 asks for red */
    colors[3 * 7] = 10;
    colors[3 * 7 + 1] = 20;
    colors[3 * 7 + 2] = 0;
    apply_colors(colors);
    const SDL_Color *table = video.frame_palette->colors;
    EXPECT_TRUE(colour_is(table[0], 255, 255, 255));
    EXPECT_TRUE(colour_is(table[7], 10, 20, 1));
    EXPECT_EQ(table[7].a, 255);
}

TEST_F(Video, ShortPaletteResourceIsIgnored)
{
    // KDAT 150 holds 767 bytes, one short of a full palette, so set_palette(150) must leave the
    // colours as they were, like the absent ID 999.
    open_resources({}, {{fourcc("KDAT"), 150, Bytes(767, 9)}});
    set_screen_mode(0);
    const std::vector<uint8_t> before(video.current_colors, video.current_colors + 768);
    set_palette(150);
    EXPECT_EQ(std::vector<uint8_t>(video.current_colors, video.current_colors + 768), before);
    set_palette(999);
    EXPECT_EQ(std::vector<uint8_t>(video.current_colors, video.current_colors + 768), before);
}

TEST_F(Video, FadeLandsOnTheTargetAndAnEqualTargetTakesNoTime)
{
    open_resources({});
    set_screen_mode(0);
    uint8_t target[768];
    for (int i = 0; i < 768; i++) {
        // i × 7 wraps modulo 256, giving a target that differs from the starting colours.
        target[i] = (uint8_t)(i * 7);
    }
    fade_to_colors(target);
    EXPECT_TRUE(std::equal(target, target + 768, video.current_colors));

    // After the first fade the colours already equal the target, so a second fade must return
    // without pacing a step, and last_tick stays at this value.
    event_loop.last_tick = 12345;  /* a paced step would move it */
    fade_to_colors(target);
    EXPECT_EQ(event_loop.last_tick, 12345u) << "no tick may pass when nothing changes";
}

TEST_F(Video, ClearFrameUsesTheColourOfEntry255)
{
    open_resources({});
    set_screen_mode(0);
    // The frame is filled with a picture first, so clearing must overwrite every sampled pixel
    // with entry 255's colour.
    raw_picture_blit(encode_raw_picture(startup_picture()).data(), 0, 0);
    clear_frame();
    const SDL_Color wanted = video.frame_palette->colors[255];
    for (int y = 0; y < frame_buffer.frame_height; y += 37) {
        for (int x = 0; x < frame_buffer.view_width; x += 31) {
            const SDL_Color got = video.frame_palette->colors[frame_buffer.pixels[frame_buffer.row_offsets[y] + x]];
            EXPECT_TRUE(colour_is(got, wanted.r, wanted.g, wanted.b)) << "at " << x << ", " << y;
        }
    }
}

TEST_F(Video, RawPictureIsClippedToTheFrame)
{
    open_resources({});
    set_screen_mode(0);
    // Blitting at (−10, −20) maps frame pixel (0, 0) to picture pixel (10, 20), and frame pixel
    // (319, 199) to picture pixel (329, 219).
    const Bytes picture = encode_raw_picture(startup_picture());  /* 512 x 384, larger than 320 x 200 */
    raw_picture_blit(picture.data(), -10, -20);
    const IndexedImage image = startup_picture();
    EXPECT_EQ(frame_buffer.pixels[0], image.pixels[20 * image.width + 10]);
    EXPECT_EQ(frame_buffer.pixels[frame_buffer.row_offsets[199] + 319], image.pixels[219 * image.width + 329]);
    // At (400, 300) the picture lies wholly past the 320 × 200 frame; only that the call returns
    // is checked.
    raw_picture_blit(picture.data(), 400, 300);  /* wholly outside: nothing to do */
}

TEST_F(Video, LoadingBarGrowsWithTheSteps)
{
    open_resources({});
    set_screen_mode(2);
    show_loading_screen();
    // In mode 2 the 224 × 56 box is centred in a 640 × 320 view, at (208, 132); the bar sits 20
    // across and 46 down inside it, at (228, 178).
    EXPECT_EQ(video.loading_bar.x, (640 - 224) / 2 + 20);
    EXPECT_EQ(video.loading_bar.y, (320 - 56) / 2 + 46);
    const struct {
        int steps;
        float width;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {120, 91}, {241, 184}};
    for (const auto &c : cases) {
        loading_progress(c.steps);
        EXPECT_EQ(video.loading_bar.w, c.width) << c.steps;
    }
}

/* The set validation, without a window. */
static std::vector<StatusPicture> plain_set(int count)
{
    return startup_status_pictures((size_t)count);
}

TEST(StatusPictureSet, PicturesMustLieInsideTheBlock)
{
    // The table takes four bytes per picture, so the first picture starts at 4 × 47 = 188 bytes
    // into the block.
    const Bytes full = build_status_picture_set(plain_set(47));
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    EXPECT_TRUE(status_pictures_index(full.data(), (uint32_t)full.size(), 47, pictures));
    EXPECT_EQ(pictures[0], full.data() + 4 * 47);
    // A block one byte short of the full size must be refused, because the last picture would end
    // past it.
    EXPECT_FALSE(status_pictures_index(full.data(), (uint32_t)full.size() - 1, 47, pictures))
        << "the last picture's pixels end at the block's end";
    EXPECT_FALSE(status_pictures_index(full.data(), 4 * 47 - 1, 47, pictures)) << "the table itself is cut";
    EXPECT_FALSE(status_pictures_index(nullptr, 0, 47, pictures));
}

TEST(StatusPictureSet, WeaponPicturesNeedTheirOffsetsAndMask)
{
    /* Picture 35 (a weapon) last: it needs 4 + 4 + 2 x area bytes. */
    const Bytes full = build_status_picture_set(plain_set(36));
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    EXPECT_TRUE(status_pictures_index(full.data(), (uint32_t)full.size(), 36, pictures));
    EXPECT_FALSE(status_pictures_index(full.data(), (uint32_t)full.size() - 1, 36, pictures))
        << "one mask byte short";
    // The last picture, 35, needs 8 bytes for its offsets plus 2 × 64 bytes for pixels and mask,
    // so its area here is 64.
    EXPECT_EQ(full.size() - (pictures[35] - full.data()), 8u + 2 * 64u);
}
