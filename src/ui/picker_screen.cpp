/*
 * Helpers shared by the new-game screens: opening the picker's frame with its background picture,
 * drawing a surface, reading the pointer with move detection, and a gate that lets a mouse press
 * act only on the screen it began on.
 */
#include "ui/picker_screen.h"

#include "assets/picture.h"
#include "platform/input.h"
#include "platform/video.h"
#include "resources/game_data.h"

SDL_Surface *picker_screen_open(uint16_t picture_id)
{
    video_configure(PICKER_WIDTH, PICKER_HEIGHT);
    const FrameBuffer &frame = frame_buffer;
    // Every frame row is cleared through its row offset, and then the render target is cleared to
    // black as well.
    for (int y = 0; y < frame.frame_height; y++) {
        SDL_memset(frame.pixels + frame.row_offsets[y], 0, frame.view_width);
    }
    SDL_SetRenderTarget(video.renderer, video.target_texture);
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    SDL_SetRenderTarget(video.renderer, nullptr);
    return picture_load(resources.main_file, picture_id);
}

void picker_draw_surface(SDL_Surface *surface, int x, int y, int w, int h)
{
    if (!surface) {
        return;
    }
    // A texture is created and destroyed on every call, and the draw is skipped when creation
    // fails.
    SDL_Texture *texture = SDL_CreateTextureFromSurface(video.renderer, surface);
    if (!texture) {
        return;
    }
    const SDL_FRect source = {0, 0, (float)SDL_min(w, surface->w), (float)SDL_min(h, surface->h)};
    const SDL_FRect target = {(float)x, (float)y, source.w, source.h};
    SDL_RenderTexture(video.renderer, texture, &source, &target);
    SDL_DestroyTexture(texture);
}

PickerPointer picker_pointer(int *last_x, int *last_y)
{
    // The pointer position comes from the strafe and forward accumulators.
    PickerPointer pointer{(int)input.strafe_accum, (int)input.forward_accum, false};
    pointer.moved = pointer.x != *last_x || pointer.y != *last_y;
    *last_x = pointer.x;
    *last_y = pointer.y;
    return pointer;
}

ClickGate click_gate_open()
{
    return {SDL_GetTicksNS(), false};
}

bool click_gate_takes(ClickGate *gate)
{
    /* A later press of a run of clicks belongs to the click its first
     * press began. */
    if (input.press_clicks <= 1) {
        // Only the first press of a run decides; later presses keep that answer, so a double-click
        // begun on the previous screen stays refused.
        gate->click_began_here = input.press_ns >= gate->shown_ns;
    }
    return gate->click_began_here;
}
