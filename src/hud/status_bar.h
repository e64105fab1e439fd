/* The status bar below the 3D view: floor number, score, treasure, lives,
 * health, ammunition, keys and the player's face, blitted opaquely from the
 * current screen mode's status pictures into the FrameBuffer. The whole
 * bar is drawn when play is set up and single elements when their value
 * changes; the next presented frame shows them. */
#pragma once

#include <cstdint>

/* Status picture roles. */
constexpr int STATUS_FIRST_KEY = 10;
constexpr int STATUS_SECOND_KEY = 11;
constexpr int STATUS_DIGITS = 36;          /* digits 0..9 */
constexpr int STATUS_BACKGROUND = 46;
constexpr int STATUS_TALLY_DIGITS = 47;    /* mode 1: the intermission's digits */

struct StatusBarState {
    /* Set while the intermission counts its bonuses: the score and the
     * lives digit are then left alone. */
    bool tally_running;
    /* Picture of digit 0. */
    uint16_t digit_base = STATUS_DIGITS;
};
extern StatusBarState status_bar;

void status_bar_draw();
/* The two floor digits of the level's entry in the level table. */
void status_draw_floor(uint16_t level);
void status_draw_score(uint32_t score);
void status_draw_treasure(uint16_t count);
void status_draw_health(uint16_t health);
void status_draw_ammo(uint16_t count);
void status_draw_keys(uint16_t keys);
/* Picture face_frame of the play state. */
void status_draw_face();
/* lives - 1, or 9 when lives is not 1..10. */
void status_draw_lives();
