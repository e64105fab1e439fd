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
    /* The 3D view drawn for the eyes (present_view.cpp): its pixels,
     * through frame_palette, and the texture they go through... */
    SDL_Surface *detail_surface;
    SDL_Texture *detail_texture;
    /* ...and the window's picture composed from it and the FrameBuffer's
     * status bar, at the window's own size. */
    SDL_Texture *window_texture;
    /* The window shows window_texture: set by render_view, cleared by
     * anything else that presents the FrameBuffer. */
    bool detail_shown;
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

/* Shows what the window shows again, through the current Palette: the
 * detailed view when render_view left it on screen, else the FrameBuffer. */
void present_current();

/* Shows window_texture filling the window. */
void show_window_texture();

/* Converts the FrameBuffer through the Palette into target_texture, as
 * compose_frame_begin does, without leaving it the render target. */
void convert_frame();

/* Applies 768 colour bytes to the Palette: entry 0 is white, blue 0 is 1. */
void apply_colors(const uint8_t *colors);


/* Draws one frame of the 3D view into the FrameBuffer, presents it and
 * runs a pending palette fade. With the "View Detail" or "Widescreen"
 * setting on, the FrameBuffer's frame is still drawn the same, for the
 * game's aiming, and the window shows the view drawn again at its own
 * pixels or shape with the FrameBuffer's status bar below. */
void render_view();

/* Where the pieces of the detailed picture go in a window of
 * window_w x window_h pixels, for a screen mode frame of frame_w x frame_h
 * whose 3D view is the top view_h rows, scaled as scale_mode says. */
struct DetailLayout {
    SDL_Rect view;     /* the 3D view, in window pixels */
    SDL_Rect bar;      /* the status bar, kept in proportion */
    int bar_left, bar_right; /* window columns the bar's sides fill */
    int detail_w, detail_h;  /* pixels the view is drawn at */
};
DetailLayout detail_layout(int window_w, int window_h, int frame_w, int frame_h, int view_h, int scale_mode,
                           bool high, bool wide);
