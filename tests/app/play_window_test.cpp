/* The real program playing in a real window: started with a difficulty
 * and a scenario it is in the first level within seconds, holding the
 * forward key moves the view, the attack key spends ammunition on the
 * status bar, and closing the window ends it with status 0. */
#include "app/game_window.h"
#include "dataset/art/palette.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();
constexpr int FRAME_WIDTH = 640, FRAME_HEIGHT = 480;  /* the default screen mode */

/* A palette colour as the window shows it: a blue of 0 is shown as 1. */
Rgb8 shown(uint8_t index)
{
    Rgb8 colour = game_palette()[index];
    if (colour.b == 0) {
        colour.b = 1;
    }
    return colour;
}

/* The 3D view's ceiling and floor cover much of the window in play. */
bool shows_play(const Screenshot &shot)
{
    return share_of(shot, shown(PAL_CEILING)) > 0.05 && share_of(shot, shown(PAL_FLOOR)) > 0.05;
}

/* The ammunition figure on the status bar, three digits at (536, 432). */
double ammo_changed(const Screenshot &before, const Screenshot &after)
{
    const FramePlacement p = place_frame(before, FRAME_WIDTH, FRAME_HEIGHT);
    return share_changed_in(before, after, p.x(536), p.y(432), p.x(584), p.y(464));
}

/* The 3D view above the status bar. */
double view_changed(const Screenshot &before, const Screenshot &after)
{
    const FramePlacement p = place_frame(before, FRAME_WIDTH, FRAME_HEIGHT);
    return share_changed_in(before, after, p.x(0), p.y(0), p.x(FRAME_WIDTH), p.y(400));
}

TEST(PlayWindow, PlaysMovesFiresAndClosesCleanly)
{
#ifndef STAHL_X11_WINDOW
    GTEST_SKIP() << "built without X11";
#else
    if (!can_open_windows()) {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    const std::string main = (BUILD_FOLDER / "StahlKeep.bin").string();
    const std::string scenario = (BUILD_FOLDER / "Levels" / "Stahlgard Keep (7 Levels).bin").string();
    ASSERT_TRUE(std::filesystem::exists(scenario)) << "build the data set first (the build's default target)";
    GameInWindow run;
    ASSERT_EQ(run.launch({"-r", main, "-d", "1", scenario}), "");
    Screenshot start;
    ASSERT_TRUE(run.shows_soon(start, shows_play)) << "no play view; ceiling share " << share_of(start, shown(PAL_CEILING));
    run.x11({"/usr/bin/xdotool", "windowfocus", "--sync", run.window});

    /* The palette settles after the first frames. */
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(run.shot(start));
    run.x11({"/usr/bin/xdotool", "keydown", "Up"});
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    run.x11({"/usr/bin/xdotool", "keyup", "Up"});
    Screenshot moved;
    ASSERT_TRUE(run.shot(moved));
    EXPECT_GT(view_changed(start, moved), 0.05);

    Screenshot armed, fired;
    ASSERT_TRUE(run.shot(armed));
    run.x11({"/usr/bin/xdotool", "keydown", "Control_L"});
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    run.x11({"/usr/bin/xdotool", "keyup", "Control_L"});
    EXPECT_TRUE(run.shows_soon(fired, [&](const Screenshot &shot) { return ammo_changed(armed, shot) > 0.02; }, 5))
        << "the ammunition figure did not change";

    run.x11({STAHL_X11_WINDOW, "close", run.window});
    EXPECT_EQ(wait_program(run.game, 15), 0);
    EXPECT_EQ(run.errors(), "");
#endif
}

}  // namespace
