/* The frames --frames keeps after a retry went back: only the kept game's,
 * never those of passes taken back (the dead player's last moments). */
#include "runner/run.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

// Collects the bare file names directly inside the folder, without recursing, into an ordered set
// so that comparing with a case's expected names ignores listing order.
std::set<std::string> frames_in(const std::string &folder)
{
    std::set<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(RetryFrames, FramesOfPassesTakenBackAreRemoved)
{
    const struct {
        const char *what;
        int every;
        long kept, played;
        std::set<std::string> left;
    } cases[] = {
        {"every pass", 1, 2, 4, {"pass0000001.png", "pass0000002.png", "other.png"}},
        {"every other pass", 2, 3, 6, {"pass0000002.png", "other.png"}},
        {"back to the first pass", 1, 0, 4, {"other.png"}},
        {"nothing taken back", 2, 4, 4, {"pass0000002.png", "pass0000004.png", "other.png"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        char name[32];
        // Writes one frame per multiple of `every` up to `played`. For example, every 2 and played
        // 6 gives passes 2, 4 and 6; keeping 3 must leave only pass 2.
        for (long pass = c.every; pass <= c.played; pass += c.every) {
            std::snprintf(name, sizeof name, "pass%07ld.png", pass);
            folder.write_text(name, "frame");
        }
        // A file not named like a frame, which must survive every case.
        folder.write_text("other.png", "not a frame of the run");
        RunOptions options;
        options.frames = folder.path.substr(0, folder.path.size() - 1);
        options.every = c.every;
        // With kept 0, every pass frame goes and only other.png remains.
        run_forget_frames(options, c.kept, c.played);
        EXPECT_EQ(frames_in(folder.path), c.left);
    }
}

}  // namespace
