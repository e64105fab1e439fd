/* The world's step between levels, which the game, a demo in the window and
 * the headless runner all take: the tally's bonus, the totals, the next
 * level, and a death's lives, refill and last heading. */
#include "assets/game_tables.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/level_table.h"
#include "world/actors.h"
#include "world/level_end.h"

#include <gtest/gtest.h>

namespace {

// Ticks per second of level time; the cases below give seconds, so 30 s is stored as 1800 ticks.
constexpr uint32_t TICKS_PER_SECOND = 60;

/* Level 0 (par 90 s) -> 1, secret 2; level 1 -> won. */
struct TwoLevels {
    // The level count of 3 keeps level 0's secret-exit target 2 in range; the broken-table test
    // lowers it to 2.
    LevelTable header = {3, 2000};
    // Each entry's first two fields are the exit and secret-exit targets and the third is the par
    // in seconds: level 0 goes to 1 or 2 with par 90, and level 1's LEVEL_NONE targets end the
    // game with par 60.
    LevelEntry entries[3] = {{1, 2, 90, 0, 1}, {LEVEL_NONE, LEVEL_NONE, 60, 0, 2}, {1, 1, 30, 0, 3}};
};

// Each test starts from a zeroed global game_state with this fixture's table installed in
// game_tables.
class LevelEnd : public ::testing::Test {
protected:
    TwoLevels table;
    void SetUp() override
    {
        game_state = {};
        // The next extra life is set far away so that the bonus points paid here never add a life.
        game_state.next_extra_life = 1000000;
        game_tables.level_table = &table.header;
    }
    void TearDown() override
    {
        // The table lives in the fixture, so the global pointer to it is cleared before the
        // fixture is destroyed.
        game_tables.level_table = nullptr;
        game_state = {};
    }
    // Sets the three found/total pairs in the order treasures, kills, secrets, as the cases' six
    // counts are laid out.
    static void counts(uint16_t treasures, uint16_t of_treasures, uint16_t kills, uint16_t of_kills, uint16_t secrets,
                       uint16_t of_secrets)
    {
        GameState &g = game_state;
        g.treasures_found = treasures;
        g.treasures_total = of_treasures;
        g.kills = kills;
        g.kills_total = of_kills;
        g.secrets_found = secrets;
        g.secrets_total = of_secrets;
    }
};

// Worked numbers: 30 s against par 90 is 60 s under at 50 a second (3000), plus 10000 for each of
// the three complete ratios. At or over par there is no time bonus. The overcounted case pays only
// kills: 202 of 201 rounds down to 100 %, while 5 of 4 is 125 % and treasures are 0 %.
TEST_F(LevelEnd, TheBonusIsWhatTheTallyShows)
{
    struct Case {
        const char *what;
        uint32_t seconds;
        uint16_t counts[6];
        uint32_t bonus;
    };
    const Case cases[] = {
        {"a minute under par, all found", 30, {4, 4, 9, 9, 1, 1}, 60 * 50 + 3 * 10000},
        {"at par, nothing complete", 90, {1, 4, 8, 9, 0, 1}, 0},
        {"over par, no totals at all: each shows 100 %", 200, {0, 0, 0, 0, 0, 0}, 3 * 10000},
        /* 202 of 201 shows 100 % and is paid; 5 of 4 shows 125 % and is not. */
        {"overcounted kills", 100, {0, 1, 202, 201, 5, 4}, 10000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // level_time is kept in ticks, not seconds.
        game_state.level_time = c.seconds * TICKS_PER_SECOND;
        counts(c.counts[0], c.counts[1], c.counts[2], c.counts[3], c.counts[4], c.counts[5]);
        EXPECT_EQ(level_end_bonus(), c.bonus);
    }
}

// 30 s against level 0's par of 90 gives 60 × 50 = 3000 points, and no ratio is complete. The
// secret exit picks level 2. The level number and keys change only in level_end_go_on, which moves
// to next_level and clears the keys.
TEST_F(LevelEnd, AFinishedLevelPaysItsTallyAndStaysCurrentUntilGoingOn)
{
    GameState &g = game_state;
    g.level_time = 30 * TICKS_PER_SECOND;
    g.score = 500;
    g.keys = 3;
    counts(1, 2, 3, 4, 0, 1);
    g.outcome = OUTCOME_SECRET_EXIT;
    EXPECT_EQ(level_end_finished(), LEVEL_END_NEXT_LEVEL);
    EXPECT_EQ(g.next_level, 2);
    EXPECT_EQ(g.score, 500u + 60 * 50);
    EXPECT_EQ(g.total_time, 30 * TICKS_PER_SECOND);
    EXPECT_EQ(g.game_kills_total, 4);
    EXPECT_EQ(g.level, 0) << "a demo that ends here ends on the finished level";
    EXPECT_EQ(g.keys, 3);
    level_end_go_on();
    EXPECT_EQ(g.level, 2);
    EXPECT_EQ(g.keys, 0);
}

// A warp keeps the next_level already set and adds nothing to the score or the game totals.
TEST_F(LevelEnd, TheLevelSkipIsNotTallied)
{
    GameState &g = game_state;
    g.level_time = 10 * TICKS_PER_SECOND;
    counts(1, 1, 1, 1, 1, 1);
    g.outcome = OUTCOME_WARP;
    g.next_level = 1;
    EXPECT_FALSE(level_end_tallied());
    EXPECT_EQ(level_end_finished(), LEVEL_END_NEXT_LEVEL);
    EXPECT_EQ(g.next_level, 1);
    EXPECT_EQ(g.score, 0u);
    EXPECT_EQ(g.total_time, 0u);
    EXPECT_EQ(g.game_kills, 0);
}

// Level 1's exit target is LEVEL_NONE, so the game is won. The 20 s run against par 60 still pays
// 40 × 50, and total_par takes level 1's par.
TEST_F(LevelEnd, TheLastExitWinsAfterItsTallyAndABrokenTableIsSaid)
{
    GameState &g = game_state;
    g.level = 1;
    g.level_time = 20 * TICKS_PER_SECOND;
    counts(0, 1, 0, 1, 0, 1);
    g.outcome = OUTCOME_EXIT;
    EXPECT_EQ(level_end_finished(), LEVEL_END_VICTORY);
    EXPECT_EQ(g.score, 40u * 50);
    EXPECT_EQ(g.total_par, 60u);

    table.header.level_count = 2;  /* level 2, where 0's secret exit leads, is gone */
    g.level = 0;
    g.outcome = OUTCOME_SECRET_EXIT;
    EXPECT_EQ(level_end_finished(), LEVEL_END_BROKEN);
}

// The view sits at 0x2080 on both axes, and the killer is 0x800 east of it and later 0x800 west.
// While lives remain, a death returns true, refills health, sets weapon 1 and clears the keys. The
// last life returns false and leaves health and keys untouched.
TEST_F(LevelEnd, ADeathCostsALifeAndRefillsOnlyWhileLivesRemain)
{
    GameState &g = game_state;
    view.view_x = view.view_y = 0x2080;
    actors_state.killer_y = 0x2080;
    actors_state.killer_x = 0x2880;  /* on the same row, one way */
    g.difficulty = 2;
    g.lives = 2;
    g.weapon = 4;
    g.keys = 1;
    EXPECT_TRUE(level_end_death());
    // Kept so the second death's heading, with the killer on the opposite side, can be compared
    // with this one.
    const uint16_t facing_one_way = g.angle;
    EXPECT_EQ(g.lives, 1);
    EXPECT_EQ(g.health, 100);
    EXPECT_EQ(g.weapon, 1);
    EXPECT_EQ(g.keys, 0);

    actors_state.killer_x = 0x1880;  /* and the other way */
    g.health = 0;
    g.keys = 1;
    EXPECT_FALSE(level_end_death());
    EXPECT_EQ(g.lives, 0);
    EXPECT_EQ(g.health, 0) << "no refill after the last life";
    EXPECT_EQ(g.keys, 1);
    /* Headings are whole 1/512 turns, rounded down from the exact angle. */
    EXPECT_NEAR((facing_one_way + 256) % 512, g.angle, 1) << "the view ends on the killer, half a turn from before";
}

}  // namespace
