/* The screenshot key in the real program in a real window: F12 in play and
 * in the menu writes a PNG into the pictures folder that the user-dirs
 * file names, holding what the window shows at the frame's own size. */
#include "app/game_window.h"
#include "support/png_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace {

constexpr int FRAME_WIDTH = 640, FRAME_HEIGHT = 480;  /* the default screen mode */

/* Share of the file's pixels that the window shows in the same colour at
 * the same place, through the whole-step scaling. */
double share_shown(const Screenshot &file, const Screenshot &window)
{
    const FramePlacement p = place_frame(window, file.width, file.height);
    size_t same = 0;
    for (int y = 0; y < file.height; y++) {
        for (int x = 0; x < file.width; x++) {
            const uint8_t *a = &file.rgb[((size_t)y * file.width + x) * 3];
            const uint8_t *b = &window.rgb[((size_t)p.y(y) * window.width + p.x(x)) * 3];
            same += a[0] == b[0] && a[1] == b[1] && a[2] == b[2];
        }
    }
    return (double)same / ((double)file.width * file.height);
}

/* The shots in the folder not yet in `seen`, which they are added to. */
std::vector<std::string> new_shots(const std::string &folder, std::set<std::string> &seen)
{
    std::vector<std::string> found;
    if (!std::filesystem::is_directory(folder)) {
        return found;
    }
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        if (seen.insert(entry.path().string()).second) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

TEST(ScreenshotWindow, F12InPlayAndInTheMenuWritesWhatTheWindowShows)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    ASSERT_TRUE(std::filesystem::exists(KEEP)) << "build the data set first (the build's default target)";
    GameInWindow run;
    /* HOME is the run's folder; the pictures folder does not exist yet. */
    run.folder.write_text(".config/user-dirs.dirs", "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n");
    const std::string shots = run.folder.path + "Pictures/stahlport";
    run.extra_env = {"SDL_LOGGING=app=debug", "-XDG_CONFIG_HOME"};
    ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "1", KEEP}), "");
    Screenshot window;
    ASSERT_TRUE(run.shows_soon(window, shows_play, 30)) << "no play view";
    run.focus();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  /* the palette settles */

    run.key("F12");
    ASSERT_TRUE(run.log_holds("screenshot ", 1, 15)) << run.errors();
    ASSERT_TRUE(run.shot(window));
    std::set<std::string> seen;
    const std::vector<std::string> in_play = new_shots(shots, seen);
    ASSERT_EQ(in_play.size(), 1u);
    const std::string name = std::filesystem::path(in_play[0]).filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(stahlport-\d{4}-\d\d-\d\d-\d{6}\.png)"))) << name;
    PngFile play;
    ASSERT_TRUE(read_png(in_play[0], play));
    EXPECT_TRUE(play.indexed) << "the frame alone is written with its palette";
    EXPECT_EQ(play.image.width, FRAME_WIDTH);
    EXPECT_EQ(play.image.height, FRAME_HEIGHT);
    /* The status bar's face may look round between the two. */
    EXPECT_GT(share_shown(play.image, window), 0.97);

    /* The menu pauses the game; its bar is drawn over the frame, and the
     * file holds it as the window shows it. */
    run.key("Escape");
    ASSERT_TRUE(run.log_holds("at menu", 1, 15)) << run.errors();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.key("F12");
    ASSERT_TRUE(run.log_holds("screenshot ", 2, 15)) << run.errors();
    ASSERT_TRUE(run.shot(window));
    const std::vector<std::string> in_menu = new_shots(shots, seen);
    ASSERT_EQ(in_menu.size(), 1u);
    PngFile menu;
    ASSERT_TRUE(read_png(in_menu[0], menu));
    EXPECT_FALSE(menu.indexed) << "drawn over, so written as shown";
    EXPECT_EQ(menu.image.width, FRAME_WIDTH);
    EXPECT_EQ(menu.image.height, FRAME_HEIGHT);
    EXPECT_EQ(share_shown(menu.image, window), 1.0);
    EXPECT_GT(share_changed(menu.image, play.image), 0.0) << "the menu bar is in the file";

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors().find("Screenshot not"), std::string::npos) << run.errors();
}

}  // namespace
