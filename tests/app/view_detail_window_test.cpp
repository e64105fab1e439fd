/* The view's display settings in a real window: a committed demo played
 * with "View Detail" and "Widescreen" in each combination, in a window
 * made wide during play, ends in the same world. */
#include "app/game_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const std::string DEMO = std::string(STAHL_SOURCE_DIR) + "/tests/playthrough/demos/keep-vault-god.demo";

/* The hash in the window's log line "world HASH end of demo". */
std::string logged_hash(const GameInWindow &run)
{
    const std::string log = run.errors();
    const size_t at = log.find(" end of demo");
    return at == std::string::npos || at < 16 ? "" : log.substr(at - 16, 16);
}

class ViewDetailWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!can_open_windows()) {
            GTEST_SKIP() << "needs X11, Xvfb and xdotool";
        }
        ASSERT_TRUE(std::filesystem::exists(KEEP)) << "build the data set first (the build's default target)";
    }
};

TEST_F(ViewDetailWindow, ADemoEndsInTheSameWorldWithEveryViewSetting)
{
    std::string first;
    for (int detail = 0; detail < 2; detail++) {
        for (int wide = 0; wide < 2; wide++) {
            SCOPED_TRACE("Detail = " + std::to_string(detail) + ", Widescreen = " + std::to_string(wide));
            GameInWindow run;
            run.install_data();
            run.extra_env = {"SDL_LOGGING=app=debug"};
            std::filesystem::create_directories(run.folder.path + "data/stahlport");
            std::ofstream(run.folder.path + "data/stahlport/stahlport.ini")
                << "[Video]\nDetail = " << detail << "\nWidescreen = " << wide << "\n";
            ASSERT_EQ(run.launch({"--demo", DEMO}), "");
            run.x11({"/usr/bin/xdotool", "windowsize", "--sync", run.window, "1280", "600"});
            ASSERT_TRUE(run.log_holds("end of demo", 1, 180)) << run.errors();
            EXPECT_EQ(run.close(), 0);
            const std::string hash = logged_hash(run);
            ASSERT_EQ(hash.size(), 16u) << run.errors();
            if (first.empty()) {
                first = hash;
            }
            EXPECT_EQ(hash, first);
        }
    }
}

}  // namespace
