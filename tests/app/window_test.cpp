/* The real program in a real window on a private X server: it must reach
 * its start-up screen from a resource file in each container and close
 * cleanly from the window's close button. */
#include "app/game_window.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <filesystem>

/* The start-up picture is on screen once its sky, keep and banner colours
 * cover what they cover in the picture (the window is larger than the
 * 512 x 384 frame, so the shares are lower bounds). */
static bool shows_startup_picture(const Screenshot &shot)
{
    return share_of(shot, STARTUP_SKY_RGB) > 0.35 && share_of(shot, STARTUP_KEEP_RGB) > 0.08 &&
           share_of(shot, STARTUP_BANNER_RGB) > 0.004;
}

/* The game started with only the resource file it is given. */
static std::string start(GameInWindow &run, const std::vector<ForkResource> &resources, ContainerForm form)
{
    MacFileInfo info;
    info.name = "StahlKeep";
    const std::string resource_path =
        write_container(run.folder.path, "Stahl resources", form, compose_resource_fork(resources), info);
    return run.launch({"-r", resource_path});
}

class RealWindow : public ::testing::TestWithParam<ContainerForm> {};

TEST_P(RealWindow, ReachesTheStartUpScreenAndClosesCleanly)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    ASSERT_EQ(start(run, startup_resources(), GetParam()), "");
    Screenshot shot;
    /* The intro's two waits of four seconds come first. */
    EXPECT_TRUE(run.shows_soon(shot, shows_startup_picture, 30))
        << "the start-up picture never showed; sky share " << share_of(shot, STARTUP_SKY_RGB);

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}

INSTANTIATE_TEST_SUITE_P(EachContainer, RealWindow, ::testing::ValuesIn(CONTAINER_FORMS),
                         [](const ::testing::TestParamInfo<ContainerForm> &info) {
                             return std::string(container_form_name(info.param));
                         });

/* Without a start-up picture the title screen stays empty, yet a key still
 * leaves it for the new-game flow (a scenario beside the program is there to
 * be listed), and the window still closes cleanly. */
TEST(RealWindowTitle, AKeyLeavesAnEmptyTitleCleanly)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    std::vector<ForkResource> resources;
    for (const ForkResource &r : startup_resources()) {
        if (r.id != 133) {
            resources.push_back(r);
        }
    }
    GameInWindow run;
    const std::filesystem::path levels = std::filesystem::path(STAHL_BINARY).parent_path() / "Levels";
    std::filesystem::create_directories(run.folder.path + "bin/Levels");
    std::filesystem::copy_file(levels / "Proving Grounds (3 Levels).bin",
                               run.folder.path + "bin/Levels/Proving Grounds (3 Levels).bin");
    ASSERT_EQ(start(run, resources, CONTAINER_RAW), "");
    /* Two presses end the intro's two waits (it has no palettes to fade). */
    for (int press = 0; press < 2; press++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        run.x11({"/usr/bin/xdotool", "key", "--window", run.window, "space"});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  /* past the title's fades */
    Screenshot shot;
    ASSERT_TRUE(run.shot(shot));
    EXPECT_EQ(share_of(shot, STARTUP_SKY_RGB), 0.0);

    run.x11({"/usr/bin/xdotool", "key", "--window", run.window, "space"});
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}
