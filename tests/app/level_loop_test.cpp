/* The level loop on SDL's dummy video driver over a two-level scenario in
 * which the player starts facing an exit switch: a gamepad button bound to
 * Use, pressed and released by a timer, takes both exits, and the game
 * ends won, back to the caller with the totals of both levels. */
#include "app/app.h"
#include "app/game_fixture.h"
#include "app/level_loop.h"
#include "app/pad_presser.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "persist/config.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "world/play.h"
#include "writer/fork_writer.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

PadPresser presser = {{0}, 30000, "the level loop did not end"};

class LevelLoop : public GameFixture {
protected:

    void run_game(const std::vector<Bytes> &maps, uint16_t lives = 3, uint16_t health = 100)
    {
        std::vector<ForkResource> list = startup_resources();
        for (const ForkResource &r : level_test_resources((uint16_t)maps.size())) {
            list.push_back(r);
        }
        for (size_t n = 0; n < maps.size(); n++) {
            list.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), maps[n]});
        }
        open_main_file(list);
        input = {};
        input_default_bindings();
        game_state.difficulty = 1;
        new_game_defaults();
        game_state.lives = lives;
        game_state.health = health;
        game_state.outcome = OUTCOME_NEW_GAME;
        presser.ticks = 0;
        const SDL_TimerID timer = SDL_AddTimer(40, press_use, &presser);
        level_loop();
        SDL_RemoveTimer(timer);
    }
};

TEST_F(LevelLoop, ExitsLeadThroughTheLevelsToVictory)
{
    run_game({exit_map(OBJECT_EXIT), exit_map(OBJECT_EXIT)});
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    EXPECT_EQ(game_state.level, 1);
    EXPECT_EQ(game_state.total_par, 180u) << "both levels' par added";
    EXPECT_GT(game_state.total_time, 0u);
    /* Two intermissions of levels with nothing to find, each finished well
     * under its par: 3 x 10000 and a time bonus each, a life every 20000. */
    EXPECT_GT(game_state.score, 60000u);
    EXPECT_LE(game_state.score, 69000u);
    EXPECT_EQ(game_state.lives, 6);
}

TEST_F(LevelLoop, ASecretExitWithNoSecretLevelWins)
{
    run_game({exit_map(OBJECT_SECRET_EXIT), exit_map(OBJECT_EXIT)});
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    EXPECT_EQ(game_state.level, 0);
    EXPECT_EQ(game_state.total_par, 90u);
}

TEST_F(LevelLoop, TheLastLifeLostEndsTheGame)
{
    run_game({guarded_level_map(true)}, 1, 5);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    EXPECT_EQ(game_state.lives, 0);
    EXPECT_EQ(game_state.total_par, 0u) << "no level was finished";
}

}  // namespace
