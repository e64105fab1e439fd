/* The headless runner's saved points: going back to one puts back the
 * game it kept and what the frames show of it, the status bar included,
 * instead of the status bar of the game that was left (a dead player's
 * health shown for the rest of the run). */
#include "app/game_fixture.h"
#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "hud/status_bar.h"
#include "runner/checkpoint.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RunnerCheckpoint = GameFixture;

std::vector<uint8_t> status_bar_rows()
{
    const FrameBuffer &f = frame_buffer;
    std::vector<uint8_t> rows;
    for (int y = f.view_height; y < f.frame_height; y++) {
        rows.insert(rows.end(), f.pixels + (size_t)y * f.pitch, f.pixels + (size_t)y * f.pitch + f.view_width);
    }
    return rows;
}

TEST_F(RunnerCheckpoint, GoingBackRedrawsTheStatusBarOfTheKeptGame)
{
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
    plan.bsp = single_segment_tree();
    std::vector<ForkResource> list = startup_resources();
    for (const ForkResource &r : level_test_resources(1)) {
        list.push_back(r);
    }
    list.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, encode_level_map(plan)});
    open_main_file(list);
    game_state.difficulty = 1;
    new_game_defaults();
    game_state.outcome = OUTCOME_NEW_GAME;
    ASSERT_TRUE(load_level_map(0));
    ASSERT_TRUE(level_enter());
    const std::vector<uint8_t> kept = status_bar_rows();

    static Checkpoint point;
    checkpoint_save(point, 0, 0, 0);
    /* What a death leaves on the status bar. */
    game_state.health = 0;
    game_state.ammo = 0;
    status_draw_health(0);
    status_draw_ammo(0);
    status_draw_face();
    ASSERT_NE(status_bar_rows(), kept) << "the death shows on the status bar";

    checkpoint_restore(point, 1);
    EXPECT_EQ(game_state.health, 100);
    EXPECT_EQ(status_bar_rows(), kept) << "the status bar of the game gone back to";
    release_level_map();
}

}  // namespace
