/* The real program in a real window on a private X server: it must reach
 * its start-up screen from a resource file in each container and close
 * cleanly from the window's close button. */
#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

struct Screenshot {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

static bool read_ppm(const std::string &path, Screenshot &shot)
{
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    int max_value = 0, consumed = 0;
    if (bytes.empty() || std::sscanf((const char *)bytes.data(), "P6 %d %d %d%n", &shot.width, &shot.height,
                                     &max_value, &consumed) != 3) {
        return false;
    }
    const size_t start = (size_t)consumed + 1, size = (size_t)shot.width * shot.height * 3;
    if (bytes.size() < start + size) {
        return false;
    }
    shot.rgb.assign(bytes.begin() + (long)start, bytes.begin() + (long)(start + size));
    return true;
}

static double share_of(const Screenshot &shot, Rgb8 color)
{
    size_t matching = 0;
    for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
        matching += shot.rgb[i] == color.r && shot.rgb[i + 1] == color.g && shot.rgb[i + 2] == color.b;
    }
    return shot.rgb.empty() ? 0.0 : (double)matching / (double)(shot.rgb.size() / 3);
}

/* The start-up picture is on screen once its sky, keep and banner colours
 * cover what they cover in the picture (the window is larger than the
 * 512 x 384 frame, so the shares are lower bounds). */
static bool shows_startup_picture(const Screenshot &shot)
{
    return share_of(shot, STARTUP_SKY_RGB) > 0.35 && share_of(shot, STARTUP_KEEP_RGB) > 0.08 &&
           share_of(shot, STARTUP_BANNER_RGB) > 0.004;
}

class RealWindow : public ::testing::TestWithParam<ContainerForm> {};

TEST_P(RealWindow, ReachesTheStartUpScreenAndClosesCleanly)
{
#ifndef STAHL_X11_WINDOW
    GTEST_SKIP() << "built without X11";
#else
    if (!have_program("Xvfb") || !have_program("xdotool")) {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    XvfbServer server;
    ASSERT_FALSE(server.display.empty()) << "Xvfb did not start";

    TempFolder folder;
    MacFileInfo info;
    info.name = "StahlKeep";
    const std::string resource_path = write_container(folder.path, "Stahl resources", GetParam(),
                                                      compose_resource_fork(startup_resources()), info);
    ASSERT_FALSE(resource_path.empty());

    /* The X11 path loads system libraries (D-Bus, the GL driver) that keep
     * allocations past exit and unload before the leak check can name them;
     * our own leaks are checked by the tests on the dummy drivers. */
    const std::vector<std::string> env = {"DISPLAY=" + server.display, "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                                          "SDL_AUDIODRIVER=dummy", "HOME=" + folder.path,
                                          "XDG_DATA_HOME=" + folder.path + "data", "ASAN_OPTIONS=detect_leaks=0"};
    /* A copy of the program in a folder of its own, so that only the file
     * named with -r can be found. */
    const std::string program = folder.path + "bin/stahlport";
    std::filesystem::create_directories(folder.path + "bin");
    std::filesystem::copy_file(STAHL_BINARY, program);
    const RunningProgram game = start_program(program, {"-r", resource_path}, env, folder.path + "out.txt",
                                              folder.path + "err.txt");
    ASSERT_GT(game.pid, 0);

    const ProgramResult search = run_program("/usr/bin/xdotool", {"search", "--sync", "--name", "^Stahlgard Keep$"},
                                             {"DISPLAY=" + server.display}, 20);
    ASSERT_EQ(search.exit_status, 0) << "no window appeared on " << server.display << "; stderr: " << search.err;
    const std::string window = search.out.substr(0, search.out.find('\n'));

    Screenshot shot;
    bool seen = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!seen && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const ProgramResult taken = run_program(STAHL_X11_WINDOW, {"shot", window, folder.path + "shot.ppm"},
                                                {"DISPLAY=" + server.display}, 10);
        seen = taken.exit_status == 0 && read_ppm(folder.path + "shot.ppm", shot) && shows_startup_picture(shot);
    }
    EXPECT_TRUE(seen) << "the start-up picture never showed; sky share " << share_of(shot, STARTUP_SKY_RGB);

    run_program(STAHL_X11_WINDOW, {"close", window}, {"DISPLAY=" + server.display}, 10);
    EXPECT_EQ(wait_program(game, 15), 0);
    EXPECT_EQ(read_file_bytes(folder.path + "err.txt").size(), 0u);
#endif
}

INSTANTIATE_TEST_SUITE_P(EachContainer, RealWindow, ::testing::ValuesIn(CONTAINER_FORMS),
                         [](const ::testing::TestParamInfo<ContainerForm> &info) {
                             return std::string(container_form_name(info.param));
                         });
