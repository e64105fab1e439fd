/* Where the automap's window starts and how a held direction scrolls it,
 * run on SDL's dummy video driver and read back from the player's arrow
 * in the last frame drawn: the arrow pictures are one colour here, and
 * nothing else is drawn on an empty level. */
#include "renderer/frame.h"
#include "renderer/view.h"
#include "state/level_view.h"
#include "support/automap_window.h"
#include "world/automap.h"
#include "writer/encoders.h"

namespace {

constexpr uint8_t ARROW_COLOUR = 200;

/* Presses the gamepad's Action button, which closes the automap. */
Uint32 press_action(void *, SDL_TimerID, Uint32)
{
    push_pad_button(SDL_GAMEPAD_BUTTON_EAST, true);
    return 0;
}

class AutomapScroll : public AutomapWindow {
protected:
    void SetUp() override
    {
        /* The player's arrow pictures, all one colour. */
        ASSERT_NO_FATAL_FAILURE(open_window({{fourcc("KDAT"), 138, Bytes(5 * 256, ARROW_COLOUR)}}));
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
    }

    /* Opens the automap with the player on tile (column, row) and the left
     * stick held at (x, y), and closes it after `ms`; returns the window
     * cell the arrow was drawn in, or (-1, -1). */
    static std::pair<int, int> arrow_after(int column, int row, int16_t x, int16_t y, Uint32 ms)
    {
        view.view_x = (uint16_t)(column * 256 + 128);
        view.view_y = (uint16_t)(row * 256 + 128);
        input.axes[AXIS_LEFT_X] = x;
        input.axes[AXIS_LEFT_Y] = y;
        input.player_command = CMD_AUTOMAP;
        const SDL_TimerID timer = SDL_AddTimer(ms, press_action, nullptr);
        automap_run();
        SDL_RemoveTimer(timer);
        push_pad_button(SDL_GAMEPAD_BUTTON_EAST, false);
        input.axes[AXIS_LEFT_X] = input.axes[AXIS_LEFT_Y] = 0;
        const FrameBuffer &f = frame_buffer;
        for (int cy = 0; cy < f.view_height / 16; cy++) {
            for (int cx = 0; cx < f.view_width / 16; cx++) {
                if (f.pixels[f.row_offsets[cy * 16 + 8] + cx * 16 + 8] == ARROW_COLOUR) {
                    return {cx, cy};
                }
            }
        }
        return {-1, -1};
    }
};

TEST_F(AutomapScroll, StartsCentredOnThePlayerByTheViewHeight)
{
    /* 320 × 200 with a view 160 high: 320 / 32 = 10 columns and
     * 160 / 32 = 5 rows before the player, never below 0. */
    const struct {
        int column, row, cell_x, cell_y;
    } cases[] = {{40, 40, 10, 5}, {3, 2, 3, 2}, {12, 4, 10, 4}, {5, 30, 5, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column * 100 + c.row);
        EXPECT_EQ(arrow_after(c.column, c.row, 0, 0, 1), std::make_pair(c.cell_x, c.cell_y));
    }
}

TEST_F(AutomapScroll, AHeldDirectionScrollsUntilTheWindowStopsAt0Or63)
{
    /* Held well past the edge: left and up stop the corner at 0, right
     * and down at 63, where the player's tile 63 is the window's first. */
    const struct {
        int column, row;
        int16_t x, y;
        int cell_x, cell_y;
    } cases[] = {
        {15, 8, -32767, 0, 15, 5}, {15, 8, 0, -32767, 10, 8}, {63, 63, 32767, 32767, 0, 0}, {15, 8, -32767, -32767, 15, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.column * 100 + c.row);
        EXPECT_EQ(arrow_after(c.column, c.row, c.x, c.y, 2000), std::make_pair(c.cell_x, c.cell_y));
    }
}

}  // namespace
