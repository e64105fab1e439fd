/*
 * Owns the window, the renderer and the path the 8-bit frame takes to the screen. video_configure
 * creates the window on first use. After that it destroys and rebuilds the frame objects for each
 * new size. These are an INDEX8 surface that frame_buffer points into, a streaming texture the
 * surface is blitted into through its palette, and target_texture. The streamed frame is drawn
 * onto target_texture, and overlays are drawn over it before show_composed_frame scales it into
 * the window. A failure to create any of these is fatal. detail_shown tells whether window_texture
 * is on screen instead, and it is cleared whenever the frame is composed, cleared or reconfigured.
 */
#include "platform/video.h"

#include "assets/picture.h"
#include "assets/status_pictures.h"
#include "base/fatal.h"
#include "resources/game_data.h"
#include "state/settings.h"

VideoState video;

static SDL_RendererLogicalPresentation presentation_mode()
{
    // Any scale_mode other than 1 or 2 gives integer scaling.
    switch (settings.scale_mode) {
    case 1: return SDL_LOGICAL_PRESENTATION_LETTERBOX;
    case 2: return SDL_LOGICAL_PRESENTATION_STRETCH;
    default: return SDL_LOGICAL_PRESENTATION_INTEGER_SCALE;
    }
}

static void create_window(int width, int height)
{
    video.window = SDL_CreateWindow("Stahlgard Keep", width, height, SDL_WINDOW_RESIZABLE);
    if (!video.window) {
        fatal_error("SDL_CreateWindow: %s", SDL_GetError());
    }
    video.renderer = SDL_CreateRenderer(video.window, nullptr);
    if (!video.renderer) {
        fatal_error("SDL_CreateRenderer: %s", SDL_GetError());
    }
}

static void destroy_frame_objects()
{
    // frame_palette is not destroyed on its own because it was created for frame_surface, which
    // SDL frees it with. frame_buffer.pixels is cleared because it pointed into that surface.
    SDL_DestroySurface(video.detail_surface);
    SDL_DestroyTexture(video.detail_texture);
    SDL_DestroyTexture(video.window_texture);
    video.detail_surface = nullptr;
    video.detail_texture = video.window_texture = nullptr;
    video.detail_shown = false;
    SDL_DestroySurface(video.frame_surface);
    SDL_DestroyTexture(video.stream_texture);
    SDL_DestroyTexture(video.target_texture);
    video.frame_surface = nullptr;
    video.frame_palette = nullptr;
    frame_buffer.pixels = nullptr;
    video.stream_texture = video.target_texture = nullptr;
    video.surface_locked = false;
}

static SDL_Texture *create_frame_texture(SDL_PixelFormat format, SDL_TextureAccess access, int width, int height)
{
    SDL_Texture *texture = SDL_CreateTexture(video.renderer, format, access, width, height);
    if (!texture) {
        fatal_error("SDL_CreateTexture: %s", SDL_GetError());
    }
    // No blending, so drawing the stream texture onto target_texture replaces every pixel instead
    // of mixing in alpha.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

static void create_frame_objects(int width, int height)
{
    video.frame_surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_INDEX8);
    if (!video.frame_surface) {
        fatal_error("SDL_CreateSurface: %s", SDL_GetError());
    }
    video.frame_palette = SDL_CreateSurfacePalette(video.frame_surface);
    if (!video.frame_palette) {
        fatal_error("SDL_CreateSurfacePalette: %s", SDL_GetError());
    }
    // The streaming texture receives the blit from the indexed surface already turned into
    // colours. target_texture is what overlays are drawn on.
    video.stream_texture = create_frame_texture(SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    video.target_texture = create_frame_texture(SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, width, height);

    // A surface that SDL needs locked is kept locked for its whole life so its pixels pointer
    // stays valid. Blits and clears unlock it around their work.
    if (SDL_MUSTLOCK(video.frame_surface)) {
        SDL_LockSurface(video.frame_surface);
        video.surface_locked = true;
    }
    frame_buffer_point_at((uint8_t *)video.frame_surface->pixels, (uint16_t)video.frame_surface->pitch);
}

void video_configure(int width, int height)
{
    FrameBuffer &frame = frame_buffer;
    video.detail_shown = false;
    // Same size: the frame objects and screen_mode are kept, and only detail_shown is cleared.
    if (width == frame.view_width && height == frame.frame_height) {
        return;
    }
    frame.view_width = (uint16_t)width;
    frame.frame_height = frame.view_height = (uint16_t)height;
    frame.screen_mode = SCREEN_MODE_NONE;

    if (!video.window) {
        create_window(width, height);
    } else {
        destroy_frame_objects();
    }
    // The window cannot be made smaller than the frame itself.
    SDL_SetWindowMinimumSize(video.window, width, height);
    SDL_SetWindowFullscreen(video.window, settings.fullscreen);
    SDL_SetRenderTarget(video.renderer, nullptr);
    SDL_SetRenderLogicalPresentation(video.renderer, width, height, presentation_mode());
    create_frame_objects(width, height);
    SDL_SetTextureScaleMode(video.target_texture, settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
}

void convert_frame()
{
    SDL_Surface *target = nullptr;
    // If the texture cannot be locked it keeps its last contents, which are still drawn onto
    // target_texture.
    if (SDL_LockTextureToSurface(video.stream_texture, nullptr, &target)) {
        if (video.surface_locked) {
            SDL_UnlockSurface(video.frame_surface);
            SDL_BlitSurface(video.frame_surface, nullptr, target, nullptr);
            SDL_LockSurface(video.frame_surface);
        } else {
            SDL_BlitSurface(video.frame_surface, nullptr, target, nullptr);
        }
        SDL_UnlockTexture(video.stream_texture);
    }
    SDL_Texture *previous = SDL_GetRenderTarget(video.renderer);
    SDL_SetRenderTarget(video.renderer, video.target_texture);
    SDL_RenderTexture(video.renderer, video.stream_texture, nullptr, nullptr);
    SDL_SetRenderTarget(video.renderer, previous);
}

void compose_frame_begin()
{
    video.detail_shown = false;
    convert_frame();
    SDL_SetRenderTarget(video.renderer, video.target_texture);
}

void compose_frame_end()
{
    SDL_SetRenderTarget(video.renderer, nullptr);
}

void show_composed_frame()
{
    SDL_SetRenderLogicalPresentation(video.renderer, frame_buffer.view_width, frame_buffer.frame_height,
                                     presentation_mode());
    SDL_RenderTexture(video.renderer, video.target_texture, nullptr, nullptr);
    SDL_RenderPresent(video.renderer);
    // The window is cleared to black after presenting, so letterbox bars start black in the next
    // frame.
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 0);
    SDL_RenderClear(video.renderer);
}

void show_window_texture()
{
    /* Pixel for pixel; the logical size stays for the pointer's sake. */
    SDL_SetRenderLogicalPresentation(video.renderer, 0, 0, SDL_LOGICAL_PRESENTATION_DISABLED);
    SDL_RenderTexture(video.renderer, video.window_texture, nullptr, nullptr);
    SDL_RenderPresent(video.renderer);
    SDL_SetRenderLogicalPresentation(video.renderer, frame_buffer.view_width, frame_buffer.frame_height,
                                     presentation_mode());
}

void present_frame()
{
    compose_frame_begin();
    compose_frame_end();
    show_composed_frame();
}

void present_again()
{
    // Does nothing before the first video_configure has made a renderer and target.
    if (video.renderer && video.target_texture) {
        if (video.detail_shown) {
            present_current();
        } else {
            show_composed_frame();
        }
    }
}

void clear_frame()
{
    Uint8 r = 0, g = 0, b = 0;
    video.detail_shown = false;
    if (video.frame_palette) {
        // Palette entry 255's colour, or black before a palette exists, is the colour the surface
        // is cleared to.
        SDL_GetRGB(255, SDL_GetPixelFormatDetails(SDL_PIXELFORMAT_INDEX8), video.frame_palette, &r, &g, &b);
    }
    if (video.surface_locked) {
        SDL_UnlockSurface(video.frame_surface);
    }
    SDL_ClearSurface(video.frame_surface, r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    if (video.surface_locked) {
        SDL_LockSurface(video.frame_surface);
    }
}

void toggle_fullscreen()
{
    settings.fullscreen = !settings.fullscreen;
    SDL_SetWindowFullscreen(video.window, settings.fullscreen);
    // The scale mode is set again and the last frame shown again after the window changes.
    SDL_SetTextureScaleMode(video.target_texture, settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
    present_again();
}

void video_close()
{
    destroy_frame_objects();
    SDL_DestroyTexture(video.font_texture);
    SDL_DestroyRenderer(video.renderer);
    SDL_DestroyWindow(video.window);
    status_pictures_release();
    // Both states are zeroed so a later video_configure sees no window and a 0 x 0 frame, and
    // rebuilds everything.
    video = {};
    frame_buffer = {};
}
