/* render_view with a window (SDL's dummy driver): the frame is presented
 * and a pending palette reset fades once, after the first frame. */
#include "app/app.h"
#include "persist/config.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/render_fixture.h"
#include "resources/game_data.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

class Present : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        // In the SDL version used here, SDL_Init returns true on success.
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        /* A play palette unlike the game palette, so fading to it takes
         * its 16 ticks. */
        std::vector<ForkResource> list = startup_resources();
        // The existing play palette is erased first, so the fork ends up with a single resource of
        // that type and id.
        std::erase_if(list, [](const ForkResource &r) { return r.type == fourcc("KDAT") && r.id == PLAY_PALETTE_ID; });
        list.push_back({fourcc("KDAT"), PLAY_PALETTE_ID, Bytes(768, 7)});
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        // The view tables are allocated once and then kept for later tests.
        if (!view_tables.scale_table) {
            view_tables_alloc();
        }
        // These globals are cleared because other tests leave their state behind.
        level_view = {};
        world = {};
        frame_inputs = {};
    }

    void TearDown() override
    {
        // Video is closed before SDL_Quit, which shuts down the video subsystem it runs on.
        video_close();
        resources_close_all();
        SDL_Quit();
    }
};

TEST_F(Present, APendingPaletteResetFadesAfterTheFirstFrameOnly)
{
    settings.view_size = 0;
    ASSERT_EQ(set_screen_mode(0), 0);
    restore_play_screen();
    EXPECT_EQ(frame_inputs.palette_reset_pending, 1) << "set by the play screen's restoration";
    view_setup(0);
    view.view_heading = 0;
    frame_inputs.weapon_hidden = 1;

    uint64_t start = SDL_GetTicksNS();
    render_view();
    uint64_t faded = SDL_GetTicksNS() - start;
    EXPECT_EQ(frame_inputs.palette_reset_pending, 0);
    // The bound is 14 ticks rather than the full 16 of the fade.
    EXPECT_GE(faded, 14 * TICK_NS) << "a fade of 16 ticks ran";
    // The empty world leaves only ceiling at the view's top-left and floor at the end of row 159.
    EXPECT_EQ(frame_buffer.pixels[frame_buffer.row_offsets[0]], CEILING_COLOUR);
    EXPECT_EQ(frame_buffer.pixels[frame_buffer.row_offsets[159] + 319], FLOOR_COLOUR);

    start = SDL_GetTicksNS();
    render_view();
    // The pending flag is now clear, so this frame must return well within the time of a fade.
    EXPECT_LT(SDL_GetTicksNS() - start, 8 * TICK_NS) << "no second fade";
}
