/* The game itself with the free data set, its audio going to SDL's disk
 * driver: the title song reaches the device, and a quit request while it
 * plays ends the program with status 0. */
#include "support/run_program.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

namespace {

TEST(GameAudio, TheTitleSongPlaysAndAQuitDuringMusicExitsCleanly)
{
    TempFolder folder;
    const std::string device_file = folder.path + "device.raw";
    const std::string dataset = (std::filesystem::path(STAHL_BINARY).parent_path() / "StahlKeep.bin").string();
    ASSERT_TRUE(std::filesystem::exists(dataset));
    RunningProgram game = start_program(
        STAHL_BINARY, {"-r", dataset},
        {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=disk", "SDL_AUDIO_DISK_OUTPUT_FILE=" + device_file},
        folder.path + "out.txt", folder.path + "err.txt");
    ASSERT_GT(game.pid, 0);

    /* Two seconds of the device's audio, in whatever format it chose. */
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::vector<uint8_t> bytes;
    while (std::chrono::steady_clock::now() < deadline) {
        bytes = read_file_bytes(device_file);
        if (bytes.size() >= 2 * 48000 * 8) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    kill(game.pid, SIGTERM);
    EXPECT_EQ(wait_program(game, 20), 0) << "a quit during the music";

    ASSERT_GE(bytes.size(), 2u * 48000 * 8) << "the device got too little audio";
    size_t sounding = 0;
    for (uint8_t b : bytes) {
        sounding += b != 0;
    }
    EXPECT_GT(sounding, bytes.size() / 4) << "the device got silence";
}

}  // namespace
