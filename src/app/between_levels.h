/* The screens between periods of play, run by the level loop: the
 * intermission after a finished level (time, par, ratios and bonus, with
 * an animated face), the death sequence (the view turns to the killer,
 * then a refill for the next life or the game-over animation) and the
 * victory animation. Each draws into the FrameBuffer, presents it itself
 * and reads the event queue directly, passing every event through the
 * system filter; a press (platform/events.h) ends or skips a wait. The
 * figures are world/tally.h's, the state changes world/death_victory.h's. */
#pragma once

#include "assets/picture.h"

#include <cstdint>

/* Rows of the intermission's figures, in FrameBuffer pixels. */
constexpr int16_t TALLY_BONUS_Y = 103;
constexpr int16_t TALLY_TIME_Y = 140;
constexpr int16_t TALLY_PAR_Y = 180;
constexpr int16_t TALLY_TREASURE_Y = 217;
constexpr int16_t TALLY_KILLS_Y = 253;
constexpr int16_t TALLY_SECRETS_Y = 291;
constexpr int16_t TALLY_SCORE_Y = 332;
constexpr int16_t TALLY_FACE_X = 73;
constexpr int16_t TALLY_FACE_Y = 48;
/* Ticks between two pictures of the face. */
constexpr uint32_t TALLY_FACE_TICKS = 19;
/* The face picture of a level with all three ratios complete. */
constexpr uint16_t TALLY_PERFECT_FACE = 2;

struct IntermissionState {
    uint32_t bonus;          /* points waiting to be added to the score */
    uint16_t par_seconds;
    PictureSet faces;        /* resource 141, while the intermission runs */
    uint16_t face_step;      /* 0 and 1 alternate; TALLY_PERFECT_FACE stays */
    uint32_t face_changed;   /* 60 Hz count at the last change */
};
extern IntermissionState intermission_state;

/* After a finished level (and after the victory animation): shows the
 * level's figures, counts the bonuses into the score and waits for a
 * press; ends faded to black, in screen mode 1 or the mode it fell back
 * to. Never times out. */
void intermission();

/* Up to 60 ticks with the face animating; a press ends it early. */
void intermission_pause();

/* Counts one ratio at row y up to `percent` with sound; 100 % earns the
 * perfect-ratio bonus. */
void tally_ratio(int16_t y, uint16_t percent);

/* After `lives` was decremented for a death. */
void death_sequence();

/* When the exit leads past the last level; returns on a press. */
void victory_sequence();
