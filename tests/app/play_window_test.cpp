/* The real program playing in a real window: started with a difficulty
 * and a scenario it is in the first level within seconds, holding the
 * forward key moves the view, the attack key spends ammunition on the
 * status bar, the number keys choose weapons with Shift held, and closing
 * the window ends it with status 0. */
#include "app/game_window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr int FRAME_WIDTH = 640, FRAME_HEIGHT = 480;  /* the default screen mode */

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

/* The weapon in hand, at the bottom of the view's middle. */
double weapon_changed(const Screenshot &before, const Screenshot &after)
{
    const FramePlacement p = place_frame(before, FRAME_WIDTH, FRAME_HEIGHT);
    return share_changed_in(before, after, p.x(192), p.y(200), p.x(448), p.y(400));
}

/* Shift is the Run key: held, it must not change what the number keys
 * choose. */
TEST(PlayWindow, NumberKeysChooseWeaponsWhileShiftIsHeld)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    ASSERT_TRUE(std::filesystem::exists(KEEP)) << "build the data set first (the build's default target)";
    GameInWindow run;
    ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "1", KEEP}), "");
    Screenshot pistol, knife, again;
    ASSERT_TRUE(run.shows_soon(pistol, shows_play, 30)) << "no play view";
    run.focus();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(run.shot(pistol));
    run.key("1");
    ASSERT_TRUE(run.shows_soon(knife, [&](const Screenshot &shot) { return weapon_changed(pistol, shot) > 0.01; }, 15))
        << "1 did not take the knife";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(run.shot(knife));

    /* The chord, so that xdotool does not take Shift off to type a plain 2. */
    run.x11({"/usr/bin/xdotool", "keydown", "Shift_L"});
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.key("Shift_L+2");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run.x11({"/usr/bin/xdotool", "keyup", "Shift_L"});
    EXPECT_TRUE(run.shows_soon(again, [&](const Screenshot &shot) { return weapon_changed(knife, shot) > 0.01; }, 15))
        << "Shift and 2 did not take the pistol";

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}

TEST(PlayWindow, PlaysMovesFiresAndClosesCleanly)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    ASSERT_TRUE(std::filesystem::exists(KEEP)) << "build the data set first (the build's default target)";
    GameInWindow run;
    ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "1", KEEP}), "");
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

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}

}  // namespace
