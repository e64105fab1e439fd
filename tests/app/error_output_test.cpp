/* An error box's text also reaches standard error, for a player with no
 * message-box backend or at a terminal: the program runs with no display,
 * so that the box cannot show, and a file it refuses. */
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

TEST(ErrorOutput, TheErrorBoxTextGoesToStandardErrorToo)
{
    TempFolder folder;
    const std::string main = (std::filesystem::path(STAHL_BINARY).parent_path() / "StahlKeep.bin").string();
    ASSERT_TRUE(std::filesystem::exists(main)) << "build the data set first";
    struct Case {
        const char *what;
        std::string file;
        std::string message;
    };
    const std::string text = folder.write("notes.txt", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '\n'});
    const Case cases[] = {
        {"not a saved game", text, "Save file is corrupted: " + text},
        {"a scenario given as a saved game", main, "Save file is corrupted: " + main},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const RunningProgram game =
            start_program(STAHL_BINARY, {"-r", main, "-g", c.file},
                          {"-DISPLAY", "-WAYLAND_DISPLAY", "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                           "HOME=" + folder.path, "XDG_DATA_HOME=" + folder.path + "data"},
                          folder.path + "out.txt", folder.path + "err.txt");
        ASSERT_GT(game.pid, 0);
        /* It goes on at the title, which waits for a key. */
        std::string err;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (err.find(c.message) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const std::vector<uint8_t> bytes = read_file_bytes(folder.path + "err.txt");
            err.assign(bytes.begin(), bytes.end());
        }
        kill(game.pid, SIGTERM);
        EXPECT_EQ(wait_program(game, 20), 0) << "it was still running at the title";
        EXPECT_NE(err.find(c.message + "\n"), std::string::npos) << "standard error:\n" << err;
    }
}

}  // namespace
