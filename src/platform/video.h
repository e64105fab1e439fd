/* The window, renderer and the 8-bit FrameBuffer with its Palette. All game
 * drawing writes bytes into the FrameBuffer through its row_offsets table,
 * then calls present_frame. */
#pragma once

#include "platform/status_picture_layout.h"

#include <SDL3/SDL.h>
#include <cstdint>

constexpr int SCREEN_MODE_COUNT = 4;
constexpr uint16_t SCREEN_MODE_NONE = 0xFFFF;
constexpr int MAX_SCREEN_PICTURES = 57;
constexpr int FRAME_MAX_HEIGHT = 480;
constexpr uint16_t GAME_PALETTE_ID = 132;

struct ScreenMode {
    uint16_t width, height, view_height;
    uint16_t picture_set_id;  /* 'KDAT' StatusPictureSet */
    uint16_t picture_count;
};
extern const ScreenMode SCREEN_MODES[SCREEN_MODE_COUNT];

struct FrameBuffer {
    SDL_Surface *surface;
    SDL_Palette *palette;
    uint8_t *pixels;
    uint16_t pitch;
    uint32_t row_offsets[FRAME_MAX_HEIGHT];
    uint16_t view_width;
    uint16_t frame_height;
    uint16_t view_height;
    uint16_t screen_mode = SCREEN_MODE_NONE;  /* none until the first mode is set */
};

struct VideoState {
    SDL_Window *window;
    SDL_Renderer *renderer;
    SDL_Texture *font_texture;
    SDL_Texture *stream_texture;
    SDL_Texture *target_texture;
    FrameBuffer frame;
    bool surface_locked;      /* locked for its whole life when SDL needs it */
    uint8_t current_colors[768];
    uint8_t *picture_set_block;  /* the loaded StatusPictureSet, unpacked */
    const uint8_t *screen_pictures[MAX_SCREEN_PICTURES];
    SDL_FRect loading_bar;
};
extern VideoState video;

void video_configure(int width, int height);
/* Points the FrameBuffer at caller-owned memory of pitch x 480 bytes, with
 * no window or palette: for drawing in tools, tests and benchmarks. */
void frame_buffer_use_memory(uint8_t *pixels, uint16_t pitch, uint16_t width, uint16_t frame_height,
                             uint16_t view_height, uint16_t screen_mode);
/* Destroys the FrameBuffer, textures, renderer and window, whichever
 * exist, and forgets them. */
void video_close();
uint16_t set_screen_mode(uint16_t index);

/* Checks a StatusPictureSet of `count` pictures and fills `pictures` with
 * their addresses; false when any picture lies outside the block. */
bool status_pictures_index(const uint8_t *block, uint32_t length, int count, const uint8_t **pictures);
void present_frame();
void present_again();
void clear_frame();
void set_palette(uint16_t id);
void fade_to_palette(uint16_t id);
void fade_to_colors(const uint8_t *colors);
void fade_to_black();
void toggle_fullscreen();
void show_loading_screen();
void loading_progress(int steps);
void restore_play_screen();

/* present_frame in three steps, for callers that draw vector overlays
 * (menus, the loading bar) on target_texture: begin converts the
 * FrameBuffer and leaves target_texture as the render target, end leaves
 * it, and show_composed_frame scales the result into the window. */
void compose_frame_begin();
void compose_frame_end();
void show_composed_frame();

/* Applies 768 colour bytes to the Palette: entry 0 is white, blue 0 is 1. */
void apply_colors(const uint8_t *colors);

/* 'KDAT' id unpacked when it is a RawPicture that fits its block (free
 * with SDL_free), else none. */
uint8_t *raw_picture_load(uint16_t id);

/* Copies a RawPicture (already checked with raw_picture_fits) into the
 * FrameBuffer with its top-left corner at (x, y), clipped to the frame. */
void raw_picture_blit(const uint8_t *picture, int x, int y);

/* Creates font_texture from the built-in glyph image; failures leave none. */
void build_font_texture();
