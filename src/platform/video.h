/* The window, renderer and the 8-bit FrameBuffer with its Palette. All game
 * drawing writes bytes into the FrameBuffer through its row_offsets table,
 * then calls present_frame. */
#pragma once

#include "renderer/frame.h"

#include <SDL3/SDL.h>
#include <cstdint>

struct VideoState {
    SDL_Window *window;
    SDL_Renderer *renderer;
    SDL_Texture *font_texture;
    SDL_Texture *stream_texture;
    SDL_Texture *target_texture;
    /* The surface frame_buffer's pixels lie in, and its Palette. */
    SDL_Surface *frame_surface;
    SDL_Palette *frame_palette;
    bool surface_locked;      /* locked for its whole life when SDL needs it */
    uint8_t current_colors[768];
    SDL_FRect loading_bar;
};
extern VideoState video;

void video_configure(int width, int height);
/* Destroys the FrameBuffer, textures, renderer and window, whichever
 * exist, and forgets them. */
void video_close();

void present_frame();
void present_again();
void clear_frame();
void set_palette(uint16_t id);
void fade_to_palette(uint16_t id);
void fade_to_colors(const uint8_t *colors);
void fade_to_black();
void toggle_fullscreen();

/* present_frame in three steps, for callers that draw vector overlays
 * (menus, the loading bar) on target_texture: begin converts the
 * FrameBuffer and leaves target_texture as the render target, end leaves
 * it, and show_composed_frame scales the result into the window. */
void compose_frame_begin();
void compose_frame_end();
void show_composed_frame();

/* Applies 768 colour bytes to the Palette: entry 0 is white, blue 0 is 1. */
void apply_colors(const uint8_t *colors);


/* Draws one frame of the 3D view into the FrameBuffer, presents it and
 * runs a pending palette fade. */
void render_view();
