/*
 * Plays the intro: the title picture and song under two palette fades, each followed by a wait a
 * press can cut short. When the second wait ends on the hidden-picture key, the hidden picture is
 * shown centred. press_code turns an SDL event into one signed code that keeps keys, mouse buttons
 * and gamepad buttons apart, and wait_for_press polls for such codes tick by tick.
 */
#include "ui/intro.h"

#include "assets/game_tables.h"
#include "assets/picture.h"
#include "audio/music.h"
#include "base/catalogue.h"
#include "platform/events.h"
#include "platform/video.h"
#include "ui/new_game.h"
#include "ui/screens.h"

constexpr uint32_t INTRO_WAIT_TICKS = 240;
constexpr uint32_t HIDDEN_PICTURE_WAIT_TICKS = 600;
/* The hidden picture's size in the game data, for centring it. */
constexpr int HIDDEN_PICTURE_WIDTH = 320;
constexpr int HIDDEN_PICTURE_HEIGHT = 200;

int32_t press_code(const SDL_Event &event)
{
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN: return (int32_t)event.key.key;
    case SDL_EVENT_MOUSE_BUTTON_DOWN: return -(int32_t)event.button.button;
    // Gamepad codes start at -256, below the mouse range of -1 to -255, so the two never collide.
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN: return -256 - (int32_t)event.gbutton.button;
    default: return 0;
    }
}

int32_t wait_for_press(uint32_t max_ticks)
{
    // With max_ticks 0 the loop has no end and returns only on a press or a drop.
    for (uint32_t tick = 0; max_ticks == 0 || tick < max_ticks; tick++) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Events that filter_system_event handles are consumed and never count as presses.
            if (filter_system_event(&event)) {
                continue;
            }
            const int32_t code = press_code(event);
            if (code != 0) {
                return code;
            }
        }
        // The drop is looked at only after the queue is empty, so a press in the same tick wins
        // over it.
        if (drop_waiting()) {
            return DROP_PRESS;
        }
        wait_next_tick();
    }
    return 0;
}

void request_title_song()
{
    music_request(game_tables.song_count > 0 ? game_tables.song_list[0] : 0);
}

/* Shows a game-data picture with its top-left corner at (x, y), when the
 * game data holds one that fits its block; otherwise the frame stays. */
static void show_picture(uint16_t id, int x, int y)
{
    uint8_t *picture = raw_picture_load(id);
    if (picture) {
        raw_picture_blit(picture, x, y);
        present_frame();
        SDL_free(picture);
    }
}

static bool is_hidden_picture_key(int32_t code)
{
    // code > 0 leaves out mouse, gamepad and DROP_PRESS codes; SDL_tolower makes both cases of the
    // letter match.
    return code > 0 && SDL_tolower(code) == (int)HIDDEN_PICTURE_KEY;
}

void intro_run()
{
    set_screen_mode(1);
    fade_to_black();
    show_picture(TITLE_PICTURE_ID, 0, 0);
    request_title_song();
    fade_to_palette(INTRO_FIRST_PALETTE_ID);
    wait_for_press(INTRO_WAIT_TICKS);
    fade_to_palette(INTRO_SECOND_PALETTE_ID);
    // A timeout gives 0, which fails the test and ends the intro.
    if (!is_hidden_picture_key(wait_for_press(INTRO_WAIT_TICKS))) {
        return;
    }
    fade_to_black();
    clear_frame();
    present_frame();
    show_picture(HIDDEN_PICTURE_ID, (frame_buffer.view_width - HIDDEN_PICTURE_WIDTH) / 2,
                 (frame_buffer.frame_height - HIDDEN_PICTURE_HEIGHT) / 2);
    fade_to_palette(HIDDEN_PALETTE_ID);
    wait_for_press(HIDDEN_PICTURE_WAIT_TICKS);
}
