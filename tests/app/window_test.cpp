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

#include <sys/wait.h>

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

#ifdef STAHL_X11_WINDOW
/* The game started on its own X server from a copy of the program in a
 * folder of its own, so that only the resource file named with -r can be
 * found. */
struct GameInWindow {
    XvfbServer server;
    TempFolder folder;
    RunningProgram game = {-1, "", ""};
    std::string window;

    /* Empty on success, else what went wrong. */
    std::string start(const std::vector<ForkResource> &resources, ContainerForm form)
    {
        if (server.display.empty()) {
            return "Xvfb did not start";
        }
        MacFileInfo info;
        info.name = "StahlKeep";
        const std::string resource_path =
            write_container(folder.path, "Stahl resources", form, compose_resource_fork(resources), info);
        const std::string program = folder.path + "bin/stahlport";
        std::filesystem::create_directories(folder.path + "bin");
        std::filesystem::copy_file(STAHL_BINARY, program);
        /* The X11 path loads system libraries (D-Bus, the GL driver) that
         * keep allocations past exit and unload before the leak check can
         * name them; our own leaks are checked on the dummy drivers. */
        const std::vector<std::string> env = {"DISPLAY=" + server.display, "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                                              "SDL_AUDIODRIVER=dummy", "HOME=" + folder.path,
                                              "XDG_DATA_HOME=" + folder.path + "data", "ASAN_OPTIONS=detect_leaks=0"};
        game = start_program(program, {"-r", resource_path}, env, folder.path + "out.txt", folder.path + "err.txt");
        if (game.pid <= 0) {
            return "the game did not start";
        }
        const ProgramResult search = x11({"/usr/bin/xdotool", "search", "--sync", "--name", "^Stahlgard Keep$"});
        if (search.exit_status != 0) {
            return "no window appeared on " + server.display + ": " + search.err;
        }
        window = search.out.substr(0, search.out.find('\n'));
        return "";
    }
    ProgramResult x11(std::vector<std::string> command) const
    {
        const std::string program = command.front();
        command.erase(command.begin());
        return run_program(program, command, {"DISPLAY=" + server.display}, 20);
    }
    /* Screenshots until one shows the start-up picture, for a few seconds. */
    bool shows_startup_picture_soon(Screenshot &shot) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (x11({STAHL_X11_WINDOW, "shot", window, folder.path + "shot.ppm"}).exit_status == 0 &&
                read_ppm(folder.path + "shot.ppm", shot) && shows_startup_picture(shot)) {
                return true;
            }
        }
        return false;
    }
    std::string errors() const
    {
        const std::vector<uint8_t> bytes = read_file_bytes(folder.path + "err.txt");
        return std::string(bytes.begin(), bytes.end());
    }
};
#endif

static bool can_open_windows()
{
    return have_program("Xvfb") && have_program("xdotool");
}

class RealWindow : public ::testing::TestWithParam<ContainerForm> {};

TEST_P(RealWindow, ReachesTheStartUpScreenAndClosesCleanly)
{
#ifndef STAHL_X11_WINDOW
    GTEST_SKIP() << "built without X11";
#else
    if (!can_open_windows()) {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    GameInWindow run;
    ASSERT_EQ(run.start(startup_resources(), GetParam()), "");
    Screenshot shot;
    EXPECT_TRUE(run.shows_startup_picture_soon(shot))
        << "the start-up picture never showed; sky share " << share_of(shot, STARTUP_SKY_RGB);

    run.x11({STAHL_X11_WINDOW, "close", run.window});
    EXPECT_EQ(wait_program(run.game, 15), 0);
    EXPECT_EQ(run.errors(), "");
#endif
}

INSTANTIATE_TEST_SUITE_P(EachContainer, RealWindow, ::testing::ValuesIn(CONTAINER_FORMS),
                         [](const ::testing::TestParamInfo<ContainerForm> &info) {
                             return std::string(container_form_name(info.param));
                         });

/* True once the program has exited; it is left for wait_program to reap. */
static bool program_has_ended(const RunningProgram &running)
{
    siginfo_t info = {};
    return waitid(P_PID, (id_t)running.pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == running.pid;
}

/* Without a start-up picture the title screen stays empty, yet a key still
 * leaves it; until the new-game flow exists that ends the program. */
TEST(RealWindowTitle, AKeyLeavesAnEmptyTitleCleanly)
{
#ifndef STAHL_X11_WINDOW
    GTEST_SKIP() << "built without X11";
#else
    if (!can_open_windows()) {
        GTEST_SKIP() << "Xvfb or xdotool missing";
    }
    std::vector<ForkResource> resources;
    for (const ForkResource &r : startup_resources()) {
        if (r.id != 133) {
            resources.push_back(r);
        }
    }
    GameInWindow run;
    ASSERT_EQ(run.start(resources, CONTAINER_RAW), "");
    std::this_thread::sleep_for(std::chrono::milliseconds(800));  /* past the fades */
    Screenshot shot;
    ASSERT_EQ(run.x11({STAHL_X11_WINDOW, "shot", run.window, run.folder.path + "shot.ppm"}).exit_status, 0);
    ASSERT_TRUE(read_ppm(run.folder.path + "shot.ppm", shot));
    EXPECT_EQ(share_of(shot, STARTUP_SKY_RGB), 0.0);

    /* The title drops presses while it fades in, and on a busy machine it
     * may still be fading after any fixed wait: press until it ends. */
    for (int i = 0; i < 30 && !program_has_ended(run.game); i++) {
        run.x11({"/usr/bin/xdotool", "key", "--window", run.window, "space"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    EXPECT_EQ(wait_program(run.game, 15), 0);
    EXPECT_EQ(run.errors(), "");
#endif
}
