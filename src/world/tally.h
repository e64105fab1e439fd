/* The figures of the intermission after a finished level: the time shown
 * and its bonus, the three ratios, the bonus handed over to the score,
 * and where the digits go on the intermission's picture in each screen
 * mode. The screen itself, which draws, waits and plays the sounds, is the
 * application's. */
#pragma once

#include <cstdint>

/* The longest time shown, 99:59, for 100 minutes (360000 ticks) or more. */
constexpr uint16_t TALLY_MAX_SECONDS = 5999;
constexpr uint32_t TALLY_LONG_TICKS = 360000;
constexpr uint16_t TIME_BONUS_PER_SECOND = 50;
/* A ratio at 100 % earns this bonus. */
constexpr uint32_t PERFECT_RATIO_BONUS = 10000;
/* The bonus goes to the score in steps of at most this much. */
constexpr uint32_t BONUS_TRANSFER_STEP = 1000;
/* The largest percentage shown: three digits. */
constexpr uint16_t TALLY_MAX_PERCENT = 999;

/* Whole seconds of a level time in ticks, TALLY_MAX_SECONDS from
 * TALLY_LONG_TICKS on. */
uint16_t tally_seconds(uint32_t level_time);

/* 50 points for each second under par, computed in 16 bits as the game
 * always has; nothing at or over par. */
uint16_t time_bonus(uint16_t seconds, uint16_t par_seconds);

/* found x 100 / total in whole percent. A level without any of a kind
 * (total 0) has found them all: 100. More found than counted (kills of
 * kinds the total leaves out) shows above 100, at most
 * TALLY_MAX_PERCENT. */
uint16_t tally_percent(uint16_t found, uint16_t total);

/* How many of the level's treasure, kill and secret counts are complete
 * (found equal to total). */
int tally_complete_count();

/* Where digits go in a screen mode: a number's digits lie `step` apart
 * from x = TALLY_DIGITS_X; the two-plus-two time digits at `time_x`. */
struct TallyColumns {
    int16_t step;
    int16_t time_x[4];
};
constexpr int16_t TALLY_DIGITS_X = 353;
TallyColumns tally_columns(uint16_t screen_mode);

/* The `count` decimal digits of `value`, most significant first, leading
 * zeros included; a value too large for them shows as all nines, so that
 * no digit is above 9. */
void tally_digits(uint32_t value, int count, uint8_t *digits);
