/* The intermission's figures: the time shown and its bonus, the ratios
 * (a level without any of a kind, and more kills than counted), the
 * digits, and where they go in each screen mode. */
#include "state/game_state.h"
#include "world/tally.h"

#include <gtest/gtest.h>

#include <array>

namespace {

TEST(Tally, TimeAndItsBonus)
{
    struct Case {
        uint32_t level_time;
        uint16_t par;
        uint16_t seconds, bonus;
    };
    const Case cases[] = {
        {60 * 60, 90, 60, 1500},          /* 1:00 with par 1:30 */
        {90 * 60, 90, 90, 0},             /* exactly at par */
        {95 * 60, 90, 95, 0},             /* slower than par */
        {59, 90, 0, 4500},                /* under a second counts as 0 */
        {359999, 6000, 5999, 50},         /* just under 100 minutes */
        {360000, 6000, 5999, 50},         /* 100 minutes or more: 99:59 */
        {0xFFFFFFFFu, 0xFFFF, 5999, (uint16_t)((0xFFFF - 5999) * 50)},
        {0, 1400, 0, (uint16_t)(1400 * 50)},  /* the bonus is kept in 16 bits */
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level_time);
        const uint16_t seconds = tally_seconds(c.level_time);
        EXPECT_EQ(seconds, c.seconds);
        EXPECT_EQ(time_bonus(seconds, c.par), c.bonus);
    }
    EXPECT_EQ(time_bonus(0, 1400), 4464) << "70000 wraps to 4464";
}

TEST(Tally, RatiosInWholePercent)
{
    struct Case {
        uint16_t found, total, percent;
    };
    const Case cases[] = {
        {0, 10, 0},
        {1, 3, 33},
        {2, 3, 66},
        {10, 10, 100},
        {0, 0, 100},       /* nothing to find: complete, no division */
        {5, 0, 100},
        {12, 10, 120},     /* kills of kinds the total leaves out */
        {50, 1, 999},      /* never more than three digits */
        {65535, 65535, 100},
        {65535, 1, 999},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << c.found << "/" << c.total);
        EXPECT_EQ(tally_percent(c.found, c.total), c.percent);
    }
}

TEST(Tally, CompleteRatiosAreCountedByEquality)
{
    game_state = {};
    EXPECT_EQ(tally_complete_count(), 3) << "a level with nothing to find";
    game_state.treasures_total = 4;
    game_state.treasures_found = 4;
    game_state.kills_total = 3;
    game_state.kills = 4;
    game_state.secrets_total = 2;
    game_state.secrets_found = 1;
    EXPECT_EQ(tally_complete_count(), 1) << "more kills than counted is not complete";
    game_state = {};
}

TEST(Tally, DigitsNeverAboveNine)
{
    struct Case {
        uint32_t value;
        int count;
        std::array<uint8_t, 7> digits;
    };
    const Case cases[] = {
        {0, 3, {0, 0, 0}},
        {7, 3, {0, 0, 7}},
        {100, 3, {1, 0, 0}},
        {999, 3, {9, 9, 9}},
        {1000, 3, {9, 9, 9}},
        {31500, 7, {0, 0, 3, 1, 5, 0, 0}},
        {9999999, 7, {9, 9, 9, 9, 9, 9, 9}},
        {0xFFFFFFFFu, 7, {9, 9, 9, 9, 9, 9, 9}},
        {99, 2, {9, 9}},
        {5, 2, {0, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        std::array<uint8_t, 7> digits = {};
        tally_digits(c.value, c.count, digits.data());
        EXPECT_EQ(digits, c.digits);
    }
}

TEST(Tally, ColumnsByScreenMode)
{
    struct Case {
        uint16_t mode;
        TallyColumns columns;
    };
    const Case cases[] = {
        {0, {8, {353, 361, 389, 397}}},
        {1, {12, {353, 365, 389, 401}}},
        {2, {16, {353, 369, 389, 405}}},
        {3, {16, {353, 369, 389, 405}}},
        {0xFFFF, {8, {353, 361, 389, 397}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        const TallyColumns columns = tally_columns(c.mode);
        EXPECT_EQ(columns.step, c.columns.step);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(columns.time_x[i], c.columns.time_x[i]) << i;
        }
    }
}

}  // namespace
