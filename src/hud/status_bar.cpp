/*
 * Draws the status bar element by element into the frame buffer. Each element looks up its corner
 * in the current screen mode's layout and blits pictures from the loaded status picture set. A
 * number becomes one digit picture per decimal place, stepping right by the layout's digit_step.
 * status_bar.digit_base chooses which run of pictures serves as digits, and tally_running makes
 * the score and lives calls draw nothing. status_bar_draw paints the background first, so every
 * element lands on top of it.
 */
#include "hud/status_bar.h"

#include "assets/game_tables.h"
#include "assets/status_pictures.h"
#include "renderer/frame.h"
#include "state/game_state.h"
#include "state/play_state.h"

StatusBarState status_bar;

struct Point {
    int16_t x, y;
};

/* Top-left corners of each element for one screen mode; digits of one
 * number lie digit_step apart. */
struct StatusLayout {
    Point background, floor_a, floor_b, score, treasure, face, lives, health, ammo, first_key, second_key;
    int16_t digit_step;
};

static const StatusLayout LAYOUTS[SCREEN_MODE_COUNT] = {
    {{0, 160}, {8, 176}, {32, 176}, {56, 176}, {128, 176}, {160, 164}, {188, 176}, {210, 176}, {268, 176},
     {310, 164}, {310, 184}, 8},
    {{0, 320}, {12, 345}, {51, 345}, {89, 345}, {204, 345}, {256, 326}, {300, 345}, {336, 345}, {428, 345},
     {496, 326}, {496, 358}, 12},
    {{0, 320}, {16, 352}, {64, 352}, {112, 352}, {256, 352}, {320, 328}, {376, 352}, {420, 352}, {536, 352},
     {620, 328}, {620, 368}, 16},
    {{0, 400}, {16, 432}, {64, 432}, {112, 432}, {256, 432}, {320, 408}, {376, 432}, {420, 432}, {536, 432},
     {620, 408}, {620, 448}, 16},
};

static const StatusLayout &layout()
{
    // An unknown screen mode falls back to mode 0's layout.
    const uint16_t mode = frame_buffer.screen_mode;
    return LAYOUTS[mode < SCREEN_MODE_COUNT ? mode : 0];
}

/* Out-of-range values select pictures past the digits; those the set does
 * not hold, and the weapon pictures (which carry offsets before their
 * picture), are not drawn. The blit clips to the frame. */
static void draw_picture(uint32_t index, Point at)
{
    if (index >= MAX_SCREEN_PICTURES || (index >= STATUS_WEAPON_FIRST && index <= STATUS_WEAPON_LAST)) {
        return;
    }
    const uint8_t *picture = status_pictures.pictures[index];
    if (picture) {
        raw_picture_blit(picture, at.x, at.y);
    }
}

/* Most significant digit first; a value too large for its digits gives a
 * first quotient above 9. */
static void draw_number(uint32_t value, uint32_t divisor, Point at)
{
    // One picture per power of ten in divisor. For example, health 250 with divisor 100 draws 2,
    // 5, 0, and treasure 7 with divisor 10 draws 0, 7. Ammo 1000 with divisor 100 gives a first
    // digit of 10, picture digit_base + 10.
    for (; divisor; divisor /= 10) {
        const uint32_t digit = value / divisor;
        value -= digit * divisor;
        draw_picture(status_bar.digit_base + digit, at);
        at.x = (int16_t)(at.x + layout().digit_step);
    }
}

void status_draw_floor(uint16_t level)
{
    const LevelEntry *entry = level_entry(level);
    if (!entry) {
        return;
    }
    draw_picture(status_bar.digit_base + (uint32_t)entry->floor_digit_a, layout().floor_a);
    draw_picture(status_bar.digit_base + (uint32_t)entry->floor_digit_b, layout().floor_b);
}

void status_draw_score(uint32_t score)
{
    if (!status_bar.tally_running) {
        draw_number(score, 1000000, layout().score);
    }
}

void status_draw_treasure(uint16_t count) { draw_number(count, 10, layout().treasure); }

void status_draw_health(uint16_t health) { draw_number(health, 100, layout().health); }

void status_draw_ammo(uint16_t count) { draw_number(count, 100, layout().ammo); }

void status_draw_keys(uint16_t keys)
{
    // Bit 0 is the first key and bit 1 the second. A cleared bit draws nothing, so a key drawn
    // earlier stays until the background is redrawn.
    if (keys & 1) {
        draw_picture(STATUS_FIRST_KEY, layout().first_key);
    }
    if (keys & 2) {
        draw_picture(STATUS_SECOND_KEY, layout().second_key);
    }
}

void status_draw_face() { draw_picture(play.face_frame, layout().face); }

void status_draw_lives()
{
    // Lives 3 shows 2. Lives 0 wraps to 65535 and shows 9.
    const uint16_t shown = (uint16_t)(game_state.lives - 1);
    draw_picture(status_bar.digit_base + (uint32_t)(shown <= 9 ? shown : 9), layout().lives);
}

static uint16_t ammo_in_hand()
{
    // Weapon 4 shows fuel, weapon 5 shows rockets, and every other weapon shows the shared ammo
    // count.
    switch (game_state.weapon) {
    case 4: return game_state.fuel;
    case 5: return game_state.rockets;
    default: return game_state.ammo;
    }
}

void status_bar_draw()
{
    // The background goes first because the element pictures are blitted over it.
    draw_picture(STATUS_BACKGROUND, layout().background);
    status_draw_floor(game_state.level);
    status_draw_score(game_state.score);
    status_draw_treasure(game_state.treasure);
    if (!status_bar.tally_running) {
        status_draw_lives();
    }
    status_draw_health(game_state.health);
    status_draw_ammo(ammo_in_hand());
    status_draw_keys(game_state.keys);
    status_draw_face();
}
