/* Points and the extra lives they earn. */
#include "hud/status_bar.h"
#include "state/game_state.h"
#include "world/score.h"

#include <gtest/gtest.h>

namespace {

// A case lists the score, the next threshold and the lives before the call, the points added, and
// the three values expected afterwards.
struct PointsCase {
    uint32_t score, next;
    uint16_t lives;
    uint32_t points;
    uint32_t new_score, new_next;
    uint16_t new_lives;
};

// The rows show one threshold crossed (40000 next), and two crossed at once giving two lives.
// Lives stop at 10 even when two thresholds are passed. Near the top of 32 bits, the next
// threshold stays where it is once adding 20000 would overflow. A score already on a threshold
// earns its life even with 0 points added.
const PointsCase POINTS[] = {
    {0, 20000, 3, 100, 100, 20000, 3},
    {19900, 20000, 3, 100, 20000, 40000, 4},
    {0, 20000, 3, 45000, 45000, 60000, 5},
    {15000, 20000, 9, 30000, 45000, 60000, 10},
    {15000, 20000, 10, 10000, 25000, 40000, 10},
    /* A threshold that would wrap is never passed, rather than loop. */
    {4294959999u, 4294960000u, 3, 1, 4294960000u, 4294960000u, 3},
    {4294940000u, 4294940000u, 3, 0, 4294940000u, 4294960000u, 4},
};

TEST(Score, PointsGrantALifeEvery20000)
{
    for (const PointsCase &c : POINTS) {
        SCOPED_TRACE(c.score);
        game_state = {};
        // The status bar's tally flag is cleared before each case.
        status_bar.tally_running = false;
        game_state.score = c.score;
        game_state.next_extra_life = c.next;
        game_state.lives = c.lives;
        add_points(c.points);
        EXPECT_EQ(game_state.score, c.new_score);
        EXPECT_EQ(game_state.next_extra_life, c.new_next);
        EXPECT_EQ(game_state.lives, c.new_lives);
    }
    game_state = {};
}

}  // namespace
