#include "app/demos.h"
#include "app/play_input.h"
#include "assets/level_map.h"
#include "hud/status_bar.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "world/automap.h"
#include "world/cheats.h"

/* Controls that close the automap when newly pressed. */
static constexpr uint16_t AUTOMAP_CLOSE =
    CMD_ATTACK | CMD_RUN | CMD_NEXT_WEAPON | CMD_AUTOMAP | CMD_ACTION | CMD_STRAFE;
static constexpr int16_t STICK_SCROLL = 8001;

static void clear_to_background()
{
    SDL_Surface *surface = video.frame_surface;
    if (!surface) {
        return;
    }
    float r = 0, g = 0, b = 0;
    SDL_Palette *palette = SDL_GetSurfacePalette(surface);
    if (palette) {
        Uint8 r8, g8, b8;
        SDL_GetRGB(AUTOMAP_BACKGROUND, SDL_GetPixelFormatDetails(SDL_PIXELFORMAT_INDEX8), palette, &r8, &g8, &b8);
        r = r8 / 255.0f;
        g = g8 / 255.0f;
        b = b8 / 255.0f;
    }
    SDL_ClearSurface(surface, r, g, b, 1.0f);
}

static void stick_scroll()
{
    if (input.axes[AXIS_LEFT_Y] <= -STICK_SCROLL) {
        input.player_command |= CMD_FORWARD;
    }
    if (input.axes[AXIS_LEFT_X] <= -STICK_SCROLL) {
        input.player_command |= CMD_TURN_LEFT;
    }
    if (input.axes[AXIS_LEFT_X] >= STICK_SCROLL) {
        input.player_command |= CMD_TURN_RIGHT;
    }
    if (input.axes[AXIS_LEFT_Y] >= STICK_SCROLL) {
        input.player_command |= CMD_BACKWARD;
    }
}

static uint16_t start_corner(uint16_t position, uint16_t extent)
{
    const int corner = (position >> 8) - extent / 32;
    return (uint16_t)(corner < 0 ? 0 : corner);
}

/* Samples the controls until they differ from `held` or the menu was
 * opened; true when the automap must close, with the input pump's result
 * in `result`. */
static bool wait_for_change(uint16_t held, int32_t &result)
{
    for (;;) {
        result = sample_play_input();
        if (result != 0 || game_state.outcome != OUTCOME_AUTOMAP) {
            return true;
        }
        stick_scroll();
        if (input.player_command != held || input.menu_opened) {
            return false;
        }
        wait_next_tick();
    }
}

int32_t automap_run()
{
    automap.miniatures = build_map_miniatures();
    game_state.outcome = OUTCOME_AUTOMAP;
    uint16_t col0 = start_corner(view.view_x, frame_buffer.view_width);
    uint16_t row0 = start_corner(view.view_y, frame_buffer.view_height);
    /* Controls held on opening act only once released and pressed again.
     * The pass that saw the AutoMap key read only the pad. */
    uint16_t held = (uint16_t)(input.player_command | held_play_controls());
    int32_t r = 0;
    for (;;) {
        wait_next_tick();
        clear_to_background();
        automap_draw(col0, row0);
        present_frame();
        if (wait_for_change(held, r)) {
            break;
        }
        const uint16_t pressed = (uint16_t)(input.player_command & ~held);
        if (pressed & AUTOMAP_CLOSE) {
            /* One more frame is drawn; the next input test then ends it. */
            game_state.outcome = OUTCOME_PLAYING;
        }
        if ((pressed & CMD_FORWARD) && row0 > 0) row0--;
        if ((pressed & CMD_TURN_LEFT) && col0 > 0) col0--;
        if ((pressed & CMD_TURN_RIGHT) && col0 < 63) col0++;
        if ((pressed & CMD_BACKWARD) && row0 < 63) row0++;
        held &= input.player_command;
    }
    if (game_state.outcome == OUTCOME_WARP) {
        /* The level skip ended the map and is forgotten with it; a
         * recording that kept the word would skip the level on replay. */
        demo_record_forget_cheat(CHEAT_WARP);
    }
    game_state.outcome = OUTCOME_PLAYING;
    SDL_free(automap.miniatures);
    automap.miniatures = nullptr;
    status_bar_draw();
    if (r == 0) {
        r = sample_play_input();
    }
    /* No motion or held button of the automap's time carries into play. */
    input.strafe_accum = input.forward_accum = input.turn_accum = 0;
    input.mouse_buttons = 0;
    input.pad_command = 0;
    return r;
}
