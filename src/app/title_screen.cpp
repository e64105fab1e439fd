/*
 * Runs the title screen. title_screen loads and shows the picture, starts the song and fades in,
 * then hands the picture to title_wait, and frees it afterwards. title_wait ends on any non-menu
 * press, and menu keys open the in-game menu. A result of 0 makes title_screen start the title
 * over. Any other result clears the frame, sets the game palette and becomes the caller's outcome.
 */
#include "app/title_screen.h"

#include "assets/picture.h"
#include "base/catalogue.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "ui/import_box.h"
#include "ui/intro.h"
#include "ui/menu.h"
#include "ui/screens.h"

bool is_title_menu_press(int32_t code)
{
    // Keys arrive as keycodes, mouse buttons as their negated number, and gamepad buttons as -256
    // minus the button, so the four codes never collide.
    return code == SDLK_ESCAPE || code == -SDL_BUTTON_RIGHT || code == -256 - SDL_GAMEPAD_BUTTON_GUIDE ||
           code == -256 - SDL_GAMEPAD_BUTTON_MISC1;
}

int32_t title_wait(const uint8_t *picture)
{
    for (;;) {
        present_frame();
        const int32_t press = wait_for_press(0);
        if (press == DROP_PRESS) {
            // Dropped files are imported in place and the wait goes on without leaving the title.
            import_dropped_files();
            continue;
        }
        if (!is_title_menu_press(press)) {
            return OUTCOME_EXIT;
        }
        const int32_t result = menu_run(false);
        if (result == MENU_BACK_TO_TITLE) {
            return 0;
        }
        if (result > 0) {
            return result;
        }
        /* The menu drew over the picture. */
        if (picture) {
            raw_picture_blit(picture, 0, 0);
        }
    }
}

int32_t title_screen()
{
    for (;;) {
        // Cleared on every round, so a title that starts over carries no earlier outcome.
        game_state.outcome = OUTCOME_NONE;
        set_screen_mode(1);
        fade_to_black();

        uint8_t *picture = raw_picture_load(STARTUP_PICTURE_ID);
        if (picture) {
            raw_picture_blit(picture, 0, 0);
            present_frame();
        }
        request_title_song();
        fade_to_palette(STARTUP_PALETTE_ID);

        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "title");
        const int32_t result = title_wait(picture);
        // The picture is owned here and freed once the wait is over, whether or not it loaded.
        SDL_free(picture);
        if (result == 0) {
            continue;
        }
        request_title_song();
        clear_frame();
        present_frame();
        set_palette(GAME_PALETTE_ID);
        return result;
    }
}

