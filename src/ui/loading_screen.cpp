/*
 * Shows the loading plaque centred in the view and grows a red bar across it as loading advances.
 * show_loading_screen must run first, since it places the bar that loading_progress widens.
 */
#include "ui/screens.h"

#include "assets/level_map.h"
#include "assets/picture.h"
#include "base/catalogue.h"
#include "platform/video.h"

constexpr int PLAQUE_WIDTH = 224;
constexpr int PLAQUE_HEIGHT = 56;
constexpr int BAR_LENGTH = 184;

void show_loading_screen()
{
    const int x0 = ((int)frame_buffer.view_width - PLAQUE_WIDTH) / 2;
    const int y0 = ((int)frame_buffer.view_height - PLAQUE_HEIGHT) / 2;
    clear_frame();
    present_frame();
    uint8_t *plaque = raw_picture_load(LOADING_PLAQUE_ID);
    if (plaque) {
        raw_picture_blit(plaque, x0, y0);
        present_frame();
    }
    SDL_free(plaque);
    set_palette(PLAY_PALETTE_ID);
    video.loading_bar = {(float)(x0 + 20), (float)(y0 + 46), 0.0f, 5.0f};
}

void loading_progress(int steps)
{
    // Multiplied before dividing, so steps equal to LOADING_STEPS fill all 184 pixels and half of
    // them give 92.
    video.loading_bar.w = (float)(steps * BAR_LENGTH / LOADING_STEPS);
    compose_frame_begin();
    SDL_SetRenderDrawColor(video.renderer, 255, 0, 0, 255);
    SDL_RenderFillRect(video.renderer, &video.loading_bar);
    compose_frame_end();
    show_composed_frame();
}
