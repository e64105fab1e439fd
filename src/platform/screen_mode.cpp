/*
 * Switches the game between screen modes and loads the status pictures each mode needs.
 * set_screen_mode resizes the video for the mode, blanks the screen in the game palette, then
 * loads the mode's picture set, which status_pictures_index checks before any pointer into it is
 * kept in video. The previous block is released before every attempt. A failed load is retried
 * once after the music is stopped, then with each lower-numbered mode in turn, and below mode 0 it
 * is fatal. restore_play_screen brings the play screen back through the same path.
 */
#include "app/app.h"
#include "audio/music.h"
#include "persist/config.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/byte_order.h"
#include "resources/game_data.h"

// Fills pictures[0..count) with pointers to each picture, or returns false when the offset table
// or any picture would reach past length. Offsets are big-endian 32-bit values and each picture
// starts with a 16-bit width and height. Weapon pictures carry 4 bytes of x and y offsets first
// and need 2 * area bytes for pixels plus mask. Example: a 10 x 8 weapon picture at offset 100
// needs 100 + 8 + 160 = 268 bytes.
bool status_pictures_index(const uint8_t *block, uint32_t length, int count, const uint8_t **pictures)
{
    // Sizes are held in 64 bits so that offset + 8 + 2 * area cannot wrap around for any 32-bit
    // length.
    const uint64_t size = length;
    if (!block || size < 4ull * (uint64_t)count) {
        return false;
    }
    for (int i = 0; i < count; i++) {
        const uint64_t offset = read_be32(block + 4 * i);
        const bool weapon = i >= STATUS_WEAPON_FIRST && i <= STATUS_WEAPON_LAST;
        if (offset + 4 > size || (weapon && offset + 8 > size)) {
            return false;
        }
        const uint8_t *picture = block + offset + (weapon ? 4 : 0);
        const uint64_t area = (uint64_t)read_be16(picture) * read_be16(picture + 2);
        const uint64_t needed = weapon ? offset + 8 + 2 * area : offset + 4 + area;
        if (needed > size) {
            return false;
        }
        // The pointer kept is the picture's start, offsets included, not the header that the local
        // picture points at.
        pictures[i] = block + offset;
    }
    return true;
}

static void release_status_pictures()
{
    SDL_free(video.picture_set_block);
    video.picture_set_block = nullptr;
    SDL_zeroa(video.screen_pictures);
}

static bool load_status_pictures(const ScreenMode &mode)
{
    uint32_t length = 0;
    // A null block is rejected by status_pictures_index. On failure the block is freed and video
    // stays released.
    uint8_t *block = game_data_load_unpacked(mode.picture_set_id, &length);
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    if (!status_pictures_index(block, length, mode.picture_count, pictures)) {
        SDL_free(block);
        return false;
    }
    video.picture_set_block = block;
    SDL_memcpy(video.screen_pictures, pictures, sizeof pictures);
    return true;
}

uint16_t set_screen_mode(uint16_t index)
{
    if (index == video.frame.screen_mode) {
        return index;
    }
    /* The open menu is forgotten here once menus exist. */
    int size = index < SCREEN_MODE_COUNT ? index : SCREEN_MODE_COUNT - 1;
    bool first_try = true;
    for (;;) {
        release_status_pictures();
        const ScreenMode &mode = SCREEN_MODES[size];
        video_configure(mode.width, mode.height);
        // Set after video_configure, which resets screen_mode to SCREEN_MODE_NONE whenever the
        // size changes.
        video.frame.screen_mode = (uint16_t)size;
        video.frame.view_height = mode.view_height;
        set_palette(GAME_PALETTE_ID);
        clear_frame();
        present_frame();

        if (load_status_pictures(mode)) {
            if (!first_try) {
                view_setup((int16_t)size);
            }
            return (uint16_t)size;
        }
        if (first_try) {
            /* One retry with the music's memory given back. */
            music_stop();
            music.current_song_id = NO_SONG;
            first_try = false;
            continue;
        }
        // After the retry has failed, each further failure moves down one mode.
        if (--size < 0) {
            fatal_error("Game data is corrupted");
        }
    }
}

// The mode actually set, which may be lower than asked for, is stored back into
// settings.view_size.
void restore_play_screen()
{
    set_palette(GAME_PALETTE_ID);
    clear_frame();
    present_frame();
    frame_inputs.palette_reset_pending = 1;
    settings.view_size = set_screen_mode(settings.view_size);
    if (settings.mouse) {
        SDL_SetWindowRelativeMouseMode(video.window, true);
    }
}
