/* The screens between levels in a real window. The headless runner plays
 * the free scenarios and writes saved games just before chosen moments
 * (the last step to an exit, a death); the program loads each one and is
 * driven from there: the intermission counts and the next level starts, a
 * death runs its sequence and the level is retried, and the last exit
 * runs the victory sequence and returns to the title. The program logs
 * each level's start and end at debug level, which the checks follow. */
#include "app/game_window.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {


bool shows_picture(const Screenshot &shot)
{
    return !shows_play(shot) && share_of(shot, {0, 0, 0}) < 0.6;
}

/* A game of the headless runner: its arguments after the main file. */
struct HeadlessGame {
    std::vector<std::string> args;

    ProgramResult run(const std::vector<std::string> &more = {}) const
    {
        std::vector<std::string> all = {"--rsrc", MAIN_FILE};
        all.insert(all.end(), args.begin(), args.end());
        all.insert(all.end(), more.begin(), more.end());
        return run_program(BUILD_FOLDER + "/tools/playthrough", all, {}, 60);
    }
    /* The passes of each level played, in order; its output in *output. */
    std::vector<long> level_passes(std::string *output) const
    {
        *output = run().out;
        std::vector<long> passes;
        std::istringstream lines(*output);
        std::string line;
        while (std::getline(lines, line)) {
            unsigned level = 0;
            long count = 0;
            if (std::sscanf(line.c_str(), "level %u: %ld passes", &level, &count) == 2) {
                passes.push_back(count);
            }
        }
        return passes;
    }
    /* Saves just before pass `save_at`; empty on success. */
    std::string save_before(long save_at, const std::string &file) const
    {
        const ProgramResult r = run({"--save-at", std::to_string(save_at), file});
        return std::filesystem::exists(file) ? "" : "no saved game: " + r.err;
    }
};

/* Whether the window's picture changes within a second with no input:
 * shots a tenth of a second apart, so that no period of an animation
 * can hide it. */
bool keeps_moving(const GameInWindow &run)
{
    Screenshot first, later;
    if (!run.shot(first)) {
        return false;
    }
    for (int i = 0; i < 10; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (run.shot(later) && share_changed(first, later) > 0.0) {
            return true;
        }
    }
    return false;
}

/* Presses F5 every so often until `done` holds. */
bool press_until(const GameInWindow &run, const std::function<bool()> &done, int seconds = 40)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) {
            return true;
        }
        run.key("F5");
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
    }
    return done();
}

/* Starts the program on a saved game, in play. The view may face a wall
 * at close range, so the log tells when play has begun. */
std::string start_on(GameInWindow &run, const std::string &save)
{
    run.extra_env = {"SDL_LOGGING=app=debug"};
    const std::string launched = run.launch({"-r", MAIN_FILE, "-g", save});
    if (!launched.empty()) {
        return launched;
    }
    if (!run.log_holds("started")) {
        return "no level started: " + run.errors();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    run.focus();
    return "";
}


TEST(LevelsWindow, FinishingALevelCountsTheIntermissionThenPlaysTheNext)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    const HeadlessGame game{{PROVING, "--god"}};
    std::string played;
    const std::vector<long> passes = game.level_passes(&played);
    ASSERT_FALSE(passes.empty()) << played;
    const std::string save = run.folder.path + "exit.sav";
    ASSERT_EQ(game.save_before(passes[0], save), "");

    ASSERT_EQ(start_on(run, save), "");
    run.key("space");
    ASSERT_TRUE(run.log_holds("ended: secret exit")) << run.errors();

    /* The tallies count up by themselves while no key is pressed. */
    Screenshot shot;
    ASSERT_TRUE(run.shows_soon(shot, shows_picture)) << "no intermission";
    EXPECT_TRUE(keeps_moving(run)) << "the intermission stood still";

    EXPECT_TRUE(press_until(run, [&] { return run.log_holds("level 2 started", 1, 0); })) << run.errors();
    EXPECT_TRUE(run.shows_soon(shot, shows_play));
    EXPECT_EQ(run.close(), 0);
}

TEST(LevelsWindow, ADeathRunsItsSequenceAndTheLevelIsRetried)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    /* At the hardest difficulty the computer player dies on the second
     * level; the save is a few passes before, badly hurt and under fire. */
    const HeadlessGame game{{KEEP, "--difficulty", "4", "--levels", "2"}};
    std::string played;
    const std::vector<long> passes = game.level_passes(&played);
    ASSERT_GE(passes.size(), 2u) << played;
    ASSERT_NE(played.find("died"), std::string::npos) << played;
    const std::string save = run.folder.path + "death.sav";
    ASSERT_EQ(game.save_before(passes[0] + passes[1] - 6, save), "");

    ASSERT_EQ(start_on(run, save), "");
    ASSERT_TRUE(run.log_holds("level 1 ended: died", 1, 60)) << run.errors();
    EXPECT_TRUE(press_until(run, [&] { return run.log_holds("level 1 started", 2, 0); })) << run.errors();
    Screenshot shot;
    EXPECT_TRUE(run.shows_soon(shot, shows_play));
    EXPECT_EQ(run.close(), 0);
}

TEST(LevelsWindow, TheLastExitRunsTheVictoryAndReturnsToTheTitle)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    run.install_data();
    const HeadlessGame game{{PROVING, "--god"}};
    std::string played;
    const std::vector<long> passes = game.level_passes(&played);
    ASSERT_FALSE(passes.empty()) << played;
    long total = 0;
    for (long p : passes) {
        total += p;
    }
    const std::string save = run.folder.path + "last.sav";
    ASSERT_EQ(game.save_before(total, save), "");

    ASSERT_EQ(start_on(run, save), "");
    run.key("space");
    ASSERT_TRUE(run.log_holds("victory")) << run.errors();

    /* The victory's overlay pulses in the view until a press. */
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(keeps_moving(run)) << "the victory stood still";

    /* Through the intermission to the title, whose menu key opens the
     * menu bar over the 512 x 384 title frame. */
    ASSERT_TRUE(press_until(run, [&] { return run.log_holds("title", 1, 0); })) << run.errors();
    Screenshot shot;
    EXPECT_TRUE(run.shows_soon(shot, shows_picture));
    run.key("Escape");
    EXPECT_TRUE(run.shows_soon(shot, [](const Screenshot &s) {
        const FramePlacement p = place_frame(s, 512, 384);
        return share_of_in(s, {255, 255, 255}, p.x(130), p.y(2), p.x(508), p.y(17)) > 0.95;
    }, 10)) << "no menu over the title";
    EXPECT_EQ(run.close(), 0);
}

}  // namespace
