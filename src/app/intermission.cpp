/*
 * Runs the tally screen between levels: the score, the level's time against its par, and the
 * treasure, kill and secret ratios, each counted up with a sound while a face animates, and the
 * bonus they earn then moved into the score. Every wait goes through tick-paced helpers that also
 * look for presses, so a press cuts a count short. intermission swaps the status bar's digits for
 * the tally set and puts them back at the end, and loads the face pictures that face_step draws
 * from intermission_state.
 */
#include "app/between_levels.h"

#include "assets/game_tables.h"
#include "assets/status_pictures.h"
#include "audio/audio.h"
#include "audio/music.h"
#include "hud/status_bar.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/frame.h"
#include "state/game_state.h"
#include "ui/screens.h"
#include "world/score.h"
#include "world/sound_ids.h"
#include "world/tally.h"

IntermissionState intermission_state;

/* Sound code 16, sound 143, one tick of a count. */
static constexpr uint16_t COUNT_SOUND_CODE = 16 | EXCLUSIVE_SOUND;
static constexpr uint16_t SOUND_PERFECT_FLOOR = 152;
static constexpr int PAUSE_TICKS = 60;
static constexpr int COUNT_STEP_TICKS = 6;
static constexpr int PERFECT_RATIO_TICKS = 30;
static constexpr uint16_t RATIO_COUNT_STEP = 10;
static constexpr int RATIO_DIGITS = 3;
static constexpr int POINTS_DIGITS = 7;
/* The first face change comes at the first face step. */
static constexpr uint32_t FIRST_FACE_AGE = 50;

/* Drains the queue up to the first press, which it reports; the events
 * after it stay queued. */
static bool take_press()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (!filter_system_event(&event) && event_is_press(event)) {
            return true;
        }
    }
    return false;
}

static bool wait_tick_or_press()
{
    wait_next_tick();
    return take_press();
}

static bool wait_ticks_for_press(int ticks)
{
    for (int i = 0; i < ticks; i++) {
        if (wait_tick_or_press()) {
            return true;
        }
    }
    return false;
}

/* Picture sizes come from the game data and the screen may have fallen
 * back to a smaller mode: the blit clips, and a digit past the pictures
 * the mode's set holds is left out. */
static void draw_digit(uint8_t digit, int x, int y)
{
    const uint32_t index = (uint32_t)status_bar.digit_base + digit;
    if (index < MAX_SCREEN_PICTURES && status_pictures.pictures[index]) {
        raw_picture_blit(status_pictures.pictures[index], x, y);
    }
}

static void draw_number(uint32_t value, int count, int16_t y)
{
    uint8_t digits[POINTS_DIGITS];
    tally_digits(value, count, digits);
    const TallyColumns columns = tally_columns(frame_buffer.screen_mode);
    for (int i = 0; i < count; i++) {
        draw_digit(digits[i], TALLY_DIGITS_X + i * columns.step, y);
    }
}

static void draw_time(uint16_t seconds, int16_t y)
{
    uint8_t minutes[2], rest[2];
    tally_digits(seconds / 60u, 2, minutes);
    tally_digits(seconds % 60u, 2, rest);
    const TallyColumns columns = tally_columns(frame_buffer.screen_mode);
    draw_digit(minutes[0], columns.time_x[0], y);
    draw_digit(minutes[1], columns.time_x[1], y);
    draw_digit(rest[0], columns.time_x[2], y);
    draw_digit(rest[1], columns.time_x[3], y);
}

static void draw_bonus() { draw_number(intermission_state.bonus, POINTS_DIGITS, TALLY_BONUS_Y); }
static void draw_score() { draw_number(game_state.score, POINTS_DIGITS, TALLY_SCORE_Y); }

static void face_step()
{
    IntermissionState &s = intermission_state;
    if (!s.faces.block) {
        return;
    }
    const uint32_t now = event_loop.last_tick;
    // Unsigned subtraction stays right across a wrap of the tick count; the face changes only once
    // more than TALLY_FACE_TICKS have gone by.
    if (now - s.face_changed <= TALLY_FACE_TICKS) {
        return;
    }
    s.face_changed = now;
    if (s.face_step < TALLY_PERFECT_FACE) {
        // Below the perfect face the two normal faces alternate; once intermission sets the
        // perfect face it no longer toggles and is redrawn each time.
        s.face_step ^= 1;
    }
    if (const uint8_t *face = s.faces.pictures[s.face_step]) {
        raw_picture_blit(face, TALLY_FACE_X, TALLY_FACE_Y);
    }
    present_frame();
}

void intermission_pause()
{
    // Up to 60 ticks, about a second at 60 Hz, ended early by a press.
    for (int i = 0; i < PAUSE_TICKS; i++) {
        face_step();
        if (wait_tick_or_press()) {
            return;
        }
    }
}

void tally_ratio(int16_t y, uint16_t percent)
{
    bool skipped = false;
    // Counts up in tens below percent: 35 shows 0, 10, 20 and 30 before the final 35 is drawn
    // below. A press stops the counting; with 0 nothing is counted.
    for (uint16_t v = 0; v < percent && !skipped; v = (uint16_t)(v + RATIO_COUNT_STEP)) {
        draw_number(v, RATIO_DIGITS, y);
        present_frame();
        request_sound(COUNT_SOUND_CODE);
        face_step();
        skipped = wait_ticks_for_press(COUNT_STEP_TICKS);
    }
    draw_number(percent, RATIO_DIGITS, y);
    present_frame();
    if (percent != 100) {
        return;
    }
    // A perfect ratio reached without a press gets its sound and a half-second wait that presses
    // cannot cut short, since events are only filtered there.
    if (!skipped) {
        play_sound(SOUND_EXTRA_LIFE);
        for (int i = 0; i < PERFECT_RATIO_TICKS; i++) {
            wait_next_tick();
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
                filter_system_event(&event);
            }
        }
    }
    // The perfect-ratio bonus is granted even when the count was skipped; only the pause after it
    // is left out.
    intermission_state.bonus += PERFECT_RATIO_BONUS;
    draw_bonus();
    present_frame();
    if (!skipped) {
        intermission_pause();
    }
}

/* The bonus goes to the score a thousand at a time, each with a sound; a
 * press hands over the rest at once. Extra lives are granted on the way,
 * their digit left alone while the tally runs. */
static void transfer_bonus()
{
    IntermissionState &s = intermission_state;
    while (s.bonus > 0) {
        // The last step takes what is left: a bonus of 2500 with a step of 1000 moves 1000, 1000,
        // then 500.
        const uint32_t step = s.bonus < BONUS_TRANSFER_STEP ? s.bonus : BONUS_TRANSFER_STEP;
        s.bonus -= step;
        add_points(step);
        face_step();
        draw_score();
        draw_bonus();
        present_frame();
        request_sound(COUNT_SOUND_CODE);
        if (wait_ticks_for_press(COUNT_STEP_TICKS)) {
            // A press moves the whole remainder at once, so the score ends the same either way.
            add_points(s.bonus);
            s.bonus = 0;
            draw_score();
            draw_bonus();
            present_frame();
            break;
        }
    }
    intermission_pause();
}

void intermission()
{
    IntermissionState &s = intermission_state;
    GameState &g = game_state;
    const LevelEntry *entry = level_entry(g.level);
    // A level the table does not hold gets par 0, which no time can beat, so it earns no time
    // bonus.
    s.par_seconds = entry ? entry->par : 0;
    s.bonus = 0;
    status_bar.tally_running = true;
    status_bar.digit_base = STATUS_TALLY_DIGITS;
    if (video.window) {
        SDL_SetWindowRelativeMouseMode(video.window, false);
    }
    set_screen_mode(1);

    if (uint8_t *background = raw_picture_load(INTERMISSION_PICTURE_ID)) {
        raw_picture_blit(background, 0, 0);
        SDL_free(background);
    }
    picture_set_load(&s.faces);
    s.face_step = 0;
    s.face_changed = event_loop.last_tick - FIRST_FACE_AGE;
    present_frame();
    face_step();
    music_request(game_tables.song_count >= 2 ? game_tables.song_list[1] : 0);
    set_palette(INTERMISSION_PALETTE_ID);

    draw_score();
    present_frame();
    intermission_pause();

    const uint16_t seconds = tally_seconds(g.level_time);
    // Seconds are shown as minutes and seconds: 125 shows 02 and 05.
    draw_time(seconds, TALLY_TIME_Y);
    present_frame();
    draw_time(s.par_seconds, TALLY_PAR_Y);
    present_frame();
    // Only a time strictly under par earns a bonus; equalling par earns nothing.
    if (seconds < s.par_seconds) {
        s.bonus += time_bonus(seconds, s.par_seconds);
        draw_bonus();
        present_frame();
        play_sound(SOUND_EXTRA_LIFE);
        intermission_pause();
    }

    tally_ratio(TALLY_TREASURE_Y, tally_percent(g.treasures_found, g.treasures_total));
    tally_ratio(TALLY_KILLS_Y, tally_percent(g.kills, g.kills_total));
    tally_ratio(TALLY_SECRETS_Y, tally_percent(g.secrets_found, g.secrets_total));
    // The perfect face and sound follow only when tally_complete_count reports all three counts
    // complete.
    const bool perfect = tally_complete_count() == 3;

    if (s.bonus > 0) {
        transfer_bonus();
    }
    if (perfect) {
        s.face_step = TALLY_PERFECT_FACE;
        play_sound(SOUND_PERFECT_FLOOR);
    }
    // The last face keeps animating until a press ends the screen.
    do {
        face_step();
    } while (!wait_tick_or_press());

    picture_set_free(&s.faces);
    fade_to_black();
    // Hands the status bar its own digits back for play.
    status_bar.tally_running = false;
    status_bar.digit_base = STATUS_DIGITS;
}
