/* The real program in a real window on a private X server, started from a
 * copy of the program in a folder of its own so that only the files named
 * on its command line can be found. */
#pragma once

#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

inline bool can_open_windows()
{
    return have_program("Xvfb") && have_program("xdotool");
}

#ifdef STAHL_X11_WINDOW
struct GameInWindow {
    XvfbServer server;
    TempFolder folder;
    RunningProgram game = {-1, "", ""};
    std::string window;

    /* Empty on success, else what went wrong. */
    std::string launch(const std::vector<std::string> &args)
    {
        if (server.display.empty()) {
            return "Xvfb did not start";
        }
        const std::string program = folder.path + "bin/stahlport";
        std::filesystem::create_directories(folder.path + "bin");
        std::filesystem::copy_file(STAHL_BINARY, program);
        /* The X11 path loads system libraries (D-Bus, the GL driver) that
         * keep allocations past exit and unload before the leak check can
         * name them; our own leaks are checked on the dummy drivers. */
        const std::vector<std::string> env = {"DISPLAY=" + server.display, "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                                              "SDL_AUDIODRIVER=dummy", "HOME=" + folder.path,
                                              "XDG_DATA_HOME=" + folder.path + "data", "ASAN_OPTIONS=detect_leaks=0"};
        game = start_program(program, args, env, folder.path + "out.txt", folder.path + "err.txt");
        if (game.pid <= 0) {
            return "the game did not start";
        }
        /* A window that vanishes during the search (SDL may replace one
         * while setting up) fails it; search again. */
        ProgramResult search;
        for (int attempt = 0; attempt < 3; attempt++) {
            search = x11({"/usr/bin/xdotool", "search", "--sync", "--name", "^Stahlgard Keep$"});
            if (search.exit_status == 0) {
                break;
            }
        }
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
    bool shot(Screenshot &picture) const
    {
        return x11({STAHL_X11_WINDOW, "shot", window, folder.path + "shot.ppm"}).exit_status == 0 &&
               read_ppm(folder.path + "shot.ppm", picture);
    }
    /* Screenshots until one satisfies `test`, for up to `seconds`. */
    bool shows_soon(Screenshot &picture, const std::function<bool(const Screenshot &)> &test, int seconds = 15) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (shot(picture) && test(picture)) {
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
