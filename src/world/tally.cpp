/*
 * Figures for the intermission: the time and its bonus, the percentages, how many counts are
 * complete, digit positions for each screen mode, and the digits of a number. Only
 * tally_complete_count reads game state.
 */
#include "world/tally.h"

#include "state/game_state.h"

uint16_t tally_seconds(uint32_t level_time)
{
    // 60 ticks to a second: 3725 ticks shows 62 seconds.
    return level_time >= TALLY_LONG_TICKS ? TALLY_MAX_SECONDS : (uint16_t)(level_time / 60);
}

uint16_t time_bonus(uint16_t seconds, uint16_t par_seconds)
{
    if (seconds >= par_seconds) {
        return 0;
    }
    // For example, par 120 with a time of 90 gives (120 - 90) × 50 = 1500.
    return (uint16_t)((par_seconds - seconds) * TIME_BONUS_PER_SECOND);
}

uint16_t tally_percent(uint16_t found, uint16_t total)
{
    if (total == 0) {
        return 100;
    }
    // Computed in 32 bits, so found × 100 cannot overflow: 3 of 7 gives 42.
    const uint32_t percent = (uint32_t)found * 100 / total;
    return percent > TALLY_MAX_PERCENT ? TALLY_MAX_PERCENT : (uint16_t)percent;
}

int tally_complete_count()
{
    const GameState &g = game_state;
    return (g.treasures_found == g.treasures_total) + (g.kills == g.kills_total) +
           (g.secrets_found == g.secrets_total);
}

TallyColumns tally_columns(uint16_t screen_mode)
{
    switch (screen_mode) {
    case 1: return {12, {353, 365, 389, 401}};
    case 2:
    case 3: return {16, {353, 369, 389, 405}};
    default: return {8, {353, 361, 389, 397}};
    }
}

void tally_digits(uint32_t value, int count, uint8_t *digits)
{
    uint32_t limit = 1;
    for (int i = 0; i < count; i++) {
        limit *= 10;
    }
    // For count 3 the limit is 1000, so 1234 shows as 999.
    if (value >= limit) {
        value = limit - 1;
    }
    for (int i = count - 1; i >= 0; i--) {
        digits[i] = (uint8_t)(value % 10);
        value /= 10;
    }
}
