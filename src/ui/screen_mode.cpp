/*
 * Switches the play screen mode and keeps everything tied to it consistent. set_screen_mode
 * reconfigures the video, rebuilds the font texture when it is missing, records the mode in
 * frame_buffer, resets the palette and loads that mode's status pictures; on failure it retries
 * once with the music stopped, then steps down through smaller modes. restore_play_screen clears
 * to the game palette first and stores the mode actually obtained back into the view_size setting.
 */
#include "ui/screens.h"

#include "assets/status_pictures.h"
#include "audio/music.h"
#include "base/fatal.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "state/settings.h"
#include "ui/font.h"
#include "ui/menu_bar.h"

uint16_t set_screen_mode(uint16_t index)
{
    if (index == frame_buffer.screen_mode) {
        return index;
    }
    /* The bar is laid out for the frame; a menu dropped down on another
     * size is not kept. */
    menu_bar.open_menu = MENU_NONE;
    // An index past the table is treated as the largest mode; with SCREEN_MODE_COUNT of 4, an
    // index of 9 becomes 3.
    int size = index < SCREEN_MODE_COUNT ? index : SCREEN_MODE_COUNT - 1;
    bool first_try = true;
    int32_t song_before_retry = NO_SONG;
    for (;;) {
        // Pictures from the previous mode or attempt are released before each reconfigure, so a
        // failed load never leaves stale ones behind.
        status_pictures_release();
        const ScreenMode &mode = SCREEN_MODES[size];
        video_configure(mode.width, mode.height);
        if (!video.font_texture) {
            build_font_texture();
        }
        frame_buffer.screen_mode = (uint16_t)size;
        frame_buffer.view_height = mode.view_height;
        set_palette(GAME_PALETTE_ID);
        clear_frame();
        present_frame();

        if (status_pictures_load(mode)) {
            if (!first_try) {
                // Only a mode reached after the retry sets up the view and restarts the remembered
                // song here.
                view_setup((int16_t)size);
                /* The memory was only lent: the song plays on. */
                if (song_before_retry != NO_SONG) {
                    music_request((uint16_t)song_before_retry);
                }
            }
            return (uint16_t)size;
        }
        // The first failure retries the same size with the music stopped; each later failure drops
        // one size. Requesting 3 can therefore try 3, 3, 2, 1, 0.
        if (first_try) {
            /* One retry with the music's memory given back. */
            song_before_retry = music.current_song_id;
            music_stop();
            first_try = false;
            continue;
        }
        // Once size 0 has failed, nothing is left to try.
        if (--size < 0) {
            fatal_error("Game data is corrupted");
        }
    }
}

void restore_play_screen()
{
    set_palette(GAME_PALETTE_ID);
    clear_frame();
    present_frame();
    frame_inputs.palette_reset_pending = 1;
    // The setting takes the mode obtained, which after a fall-back may be smaller than the one
    // stored.
    settings.view_size = set_screen_mode(settings.view_size);
    if (settings.mouse) {
        SDL_SetWindowRelativeMouseMode(video.window, true);
    }
}
