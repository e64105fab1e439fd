/* The real program in a real window on a private X server, started from a
 * copy of the program in a folder of its own so that only the files named
 * on its command line can be found. */
#pragma once

#include "dataset/art/palette.h"
#include "support/external_tools.h"
#include "support/run_program.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#ifdef STAHL_X11_WINDOW
inline constexpr const char *X11_WINDOW_HELPER = STAHL_X11_WINDOW;
#else
inline constexpr const char *X11_WINDOW_HELPER = "";  /* built without X11 */
#endif

inline bool can_open_windows()
{
    return X11_WINDOW_HELPER[0] != '\0' && have_program("Xvfb") && have_program("xdotool");
}

/* The free data set beside the program under test. */
inline const std::string BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path().string();
inline const std::string MAIN_FILE = BUILD_FOLDER + "/StahlKeep.bin";
inline const std::string KEEP = BUILD_FOLDER + "/Levels/Stahlgard Keep (7 Levels).bin";
inline const std::string PROVING = BUILD_FOLDER + "/Levels/Proving Grounds (3 Levels).bin";

/* A palette colour as the window shows it: a blue of 0 is shown as 1. */
inline Rgb8 shown(uint8_t index)
{
    Rgb8 colour = game_palette()[index];
    if (colour.b == 0) {
        colour.b = 1;
    }
    return colour;
}

/* The 3D view's ceiling and floor cover much of the window in play. */
inline bool shows_play(const Screenshot &shot)
{
    return share_of(shot, shown(PAL_CEILING)) > 0.05 && share_of(shot, shown(PAL_FLOOR)) > 0.05;
}

/* An installed copy of the game to run instead of the build's, which
 * brings its own data set: the package check points it at the command of
 * the unpacked package. */
inline const char *installed_command()
{
    return std::getenv("STAHL_INSTALLED_COMMAND");
}

struct GameInWindow {
    XvfbServer server;
    TempFolder folder;
    RunningProgram game = {-1, "", ""};
    std::string window;

    /* Empty on success, else what went wrong. */
    std::string launch(const std::vector<std::string> &args)
    {
        const std::string started = start(args);
        if (!started.empty()) {
            return started;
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
    /* The program started, without waiting for its window. */
    std::string start(const std::vector<std::string> &args)
    {
        if (server.display.empty()) {
            return "Xvfb did not start";
        }
        std::string program = folder.path + "bin/stahlport";
        if (installed_command()) {
            program = installed_command();
        } else {
            std::filesystem::create_directories(folder.path + "bin");
            std::filesystem::copy_file(STAHL_BINARY, program);
        }
        /* The X11 path loads system libraries (D-Bus, the GL driver) that
         * keep allocations past exit and unload before the leak check can
         * name them; our own leaks are checked on the dummy drivers. */
        std::vector<std::string> env = {"DISPLAY=" + server.display, "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=x11",
                                              "SDL_AUDIODRIVER=dummy", "HOME=" + folder.path,
                                              "XDG_DATA_HOME=" + folder.path + "data", "ASAN_OPTIONS=detect_leaks=0"};
        env.insert(env.end(), extra_env.begin(), extra_env.end());
        game = start_program(program, args, env, folder.path + "out.txt", folder.path + "err.txt");
        if (game.pid <= 0) {
            return "the game did not start";
        }
        return "";
    }
    /* Puts the free data set beside the program, where it looks when the
     * command line names nothing. */
    void install_data() const
    {
        if (installed_command()) {
            return;
        }
        const std::filesystem::path build = std::filesystem::path(STAHL_BINARY).parent_path();
        std::filesystem::create_directories(folder.path + "bin");
        std::filesystem::copy_file(build / "StahlKeep.bin", folder.path + "bin/StahlKeep.bin");
        std::filesystem::copy(build / "Levels", folder.path + "bin/Levels", std::filesystem::copy_options::recursive);
    }
    /* Key presses through the X server's test extension, as a keyboard
     * makes them (key names as xdotool spells them). */
    void key(const std::string &name) const { x11({"/usr/bin/xdotool", "key", "--delay", "60", name}); }
    void hold(const std::string &name, int milliseconds) const
    {
        x11({"/usr/bin/xdotool", "keydown", name});
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        x11({"/usr/bin/xdotool", "keyup", name});
    }
    /* A mouse click at a point of the window. */
    void click(int x, int y, int button = 1) const
    {
        x11({"/usr/bin/xdotool", "mousemove", "--window", window, std::to_string(x), std::to_string(y)});
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        x11({"/usr/bin/xdotool", "click", std::to_string(button)});
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    void focus() const { x11({"/usr/bin/xdotool", "windowfocus", "--sync", window}); }
    ProgramResult x11(std::vector<std::string> command) const
    {
        const std::string program = command.front();
        command.erase(command.begin());
        return run_program(program, command, {"DISPLAY=" + server.display}, 20);
    }
    /* The launch's extra environment, before launch. */
    std::vector<std::string> extra_env;
    bool shot(Screenshot &picture) const
    {
        const bool ok = x11({X11_WINDOW_HELPER, "shot", window, folder.path + "shot.ppm"}).exit_status == 0 &&
               read_ppm(folder.path + "shot.ppm", picture);
        /* STAHL_TEST_SHOTS=FOLDER keeps every shot, numbered, to look at
         * what a failing run saw. */
        if (const char *dump = std::getenv("STAHL_TEST_SHOTS")) {
            static int n = 0;
            std::filesystem::copy_file(folder.path + "shot.ppm", std::string(dump) + "/" + std::to_string(n++) + ".ppm",
                                       std::filesystem::copy_options::overwrite_existing);
        }
        return ok;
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
    /* Closes the window as a window manager's close button does; the
     * program's exit status, -1 when it did not end in time. */
    int close() const
    {
        x11({X11_WINDOW_HELPER, "close", window});
        return wait_program(game, 15);
    }
    /* A top-level window with this UTF-8 title (SDL's message boxes), or
     * empty when there is none yet. */
    std::string find_window(const std::string &title) const
    {
        const ProgramResult found = x11({X11_WINDOW_HELPER, "find", title});
        return found.exit_status == 0 ? found.out.substr(0, found.out.find('\n')) : "";
    }
    std::string errors() const
    {
        const std::vector<uint8_t> bytes = read_file_bytes(folder.path + "err.txt");
        return std::string(bytes.begin(), bytes.end());
    }
    /* Whether the program's log (its standard error) holds `line` at
     * least `times` times, waiting up to `seconds` for it (0: look once). */
    bool log_holds(const std::string &line, int times = 1, int seconds = 30) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const std::string log = errors();
            int found = 0;
            for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) {
                found++;
            }
            if (found >= times) {
                return true;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
};
