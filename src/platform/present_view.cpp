/*
 * Presents the frame either as it is or, with detail or widescreen on, as a composed window
 * texture. render_view draws the frame. If a detail view is wanted, it redraws the 3D view into an
 * 8-bit surface sized by detail_layout. The composed texture holds the frame's status-bar rows
 * scaled into the bar rectangle, with edge strips repeated outward, and the detail texture
 * stretched over the view rectangle. detail_shown records which path was taken, so
 * present_current, also called during fades, repeats it.
 */
#include "platform/video.h"

#include "base/catalogue.h"
#include "base/fatal.h"
#include "renderer/high_detail.h"
#include "renderer/render.h"
#include "state/settings.h"

#include <algorithm>
#include <cmath>

/* Columns of the status bar's own picture repeated outward to fill the
 * window's width beside it. */
static constexpr int BAR_SIDE_STRIP = 8;

DetailLayout detail_layout(int window_w, int window_h, int frame_w, int frame_h, int view_h, int scale_mode,
                           bool high, bool wide)
{
    /* The frame's scale as the window's presentation of it would be. */
    double sx = std::min((double)window_w / frame_w, (double)window_h / frame_h);
    double sy = sx;
    // Mode 2 scales each axis on its own and mode 0 keeps whole scales of at least 1. E.g. a
    // 320x200 frame in a 1000x700 window fits at 3.125, and mode 0 uses 3, giving 960x600 at left
    // 20, top 50.
    if (scale_mode == 2) {
        sx = (double)window_w / frame_w;
        sy = (double)window_h / frame_h;
    } else if (scale_mode == 0) {
        sx = sy = std::max(1.0, std::floor(sx));
    }
    DetailLayout layout;
    const int shown_w = (int)std::lround(frame_w * sx);
    const int shown_h = (int)std::lround(frame_h * sy);
    const int left = (window_w - shown_w) / 2;
    const int top = (window_h - shown_h) / 2;
    // The bar takes the shown rows left below the scaled view; e.g. view_h 160 at scale 3 gives
    // 480 view rows and a 120-row bar.
    const int view_rows = (int)std::lround(view_h * sy);
    layout.bar = {left, top + view_rows, shown_w, shown_h - view_rows};
    // Widescreen spreads the view, and the limits the bar sides fill to, across the whole window
    // width, while the bar picture keeps the frame's width.
    layout.view = wide ? SDL_Rect{0, top, window_w, view_rows} : SDL_Rect{left, top, shown_w, view_rows};
    layout.bar_left = wide ? 0 : left;
    layout.bar_right = wide ? window_w : left + shown_w;
    if (high) {
        /* Larger than the largest detail, the view is drawn at the
         * largest of its shape and scaled up. */
        const double fit = std::min({1.0, (double)DETAIL_MAX_WIDTH / layout.view.w,
                                     (double)DETAIL_MAX_HEIGHT / layout.view.h});
        // The view is scaled down only past the largest detail size, keeping its shape; the max
        // with 1 keeps the surface non-empty.
        layout.detail_w = std::max(1, (int)(layout.view.w * fit));
        layout.detail_h = std::max(1, (int)(layout.view.h * fit));
    } else {
        // Without high detail the rows stay at view_h, and the width is the view's width in frame
        // pixels, so widescreen makes it wider than the frame.
        layout.detail_w = std::max(1, std::min(DETAIL_MAX_WIDTH, (int)std::lround(layout.view.w / sx)));
        layout.detail_h = view_h;
    }
    return layout;
}

static bool detail_wanted()
{
    // A target texture supplies the bar pixels, and the view must be shorter than the frame so
    // there are bar rows to draw.
    return (settings.view_detail || settings.widescreen) && video.renderer && video.target_texture &&
           frame_buffer.screen_mode < SCREEN_MODE_COUNT && frame_buffer.view_height < frame_buffer.frame_height;
}

static SDL_Texture *texture_of_size(SDL_Texture *texture, SDL_PixelFormat format, SDL_TextureAccess access, int w,
                                    int h)
{
    // A texture is reused while its size matches and recreated otherwise; failing to create one is
    // fatal.
    if (texture && texture->w == w && texture->h == h) {
        return texture;
    }
    SDL_DestroyTexture(texture);
    texture = SDL_CreateTexture(video.renderer, format, access, w, h);
    if (!texture) {
        fatal_error("SDL_CreateTexture: %s", SDL_GetError());
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

static SDL_Surface *detail_surface_of_size(int w, int h)
{
    SDL_Surface *surface = video.detail_surface;
    if (surface && surface->w == w && surface->h == h) {
        return surface;
    }
    SDL_DestroySurface(surface);
    surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_INDEX8);
    /* One Palette for both, so fades reach the view too. */
    if (!surface || !SDL_SetSurfacePalette(surface, video.frame_palette)) {
        fatal_error("SDL_CreateSurface: %s", SDL_GetError());
    }
    video.detail_surface = surface;
    return surface;
}

/* Copies the status bar's rows of target_texture into `bar`, and strips
 * of its two ends outward into the sides beside it. */
static void draw_status_bar(const DetailLayout &layout)
{
    const FrameBuffer &frame = frame_buffer;
    const float bar_rows = (float)(frame.frame_height - frame.view_height);
    const SDL_FRect source = {0, (float)frame.view_height, (float)frame.view_width, bar_rows};
    const SDL_FRect bar = {(float)layout.bar.x, (float)layout.bar.y, (float)layout.bar.w, (float)layout.bar.h};
    SDL_RenderTexture(video.renderer, video.target_texture, &source, &bar);
    // The strip width follows the bar's scale; e.g. a 960-wide bar from a 320-wide view gives
    // 24-pixel strips. Under one pixel, the sides stay black.
    const float strip_w = BAR_SIDE_STRIP * bar.w / frame.view_width;
    if (strip_w < 1) {
        return;
    }
    const SDL_FRect left_strip = {0, source.y, BAR_SIDE_STRIP, bar_rows};
    const SDL_FRect right_strip = {source.w - BAR_SIDE_STRIP, source.y, BAR_SIDE_STRIP, bar_rows};
    // Strips go outward from the bar's edge until one reaches the fill limit, so the last strip
    // may extend past that limit.
    for (float x = bar.x - strip_w; x + strip_w > layout.bar_left; x -= strip_w) {
        const SDL_FRect to = {x, bar.y, strip_w, bar.h};
        SDL_RenderTexture(video.renderer, video.target_texture, &left_strip, &to);
    }
    for (float x = bar.x + bar.w; x < layout.bar_right; x += strip_w) {
        const SDL_FRect to = {x, bar.y, strip_w, bar.h};
        SDL_RenderTexture(video.renderer, video.target_texture, &right_strip, &to);
    }
}

/* The detail view's pixels through the Palette into its texture. */
static void convert_detail()
{
    SDL_Surface *target = nullptr;
    if (SDL_LockTextureToSurface(video.detail_texture, nullptr, &target)) {
        SDL_BlitSurface(video.detail_surface, nullptr, target, nullptr);
        SDL_UnlockTexture(video.detail_texture);
    }
}

void present_current()
{
    if (!video.detail_shown) {
        present_frame();
        return;
    }
    const FrameBuffer &frame = frame_buffer;
    convert_frame();
    convert_detail();
    int window_w = 0, window_h = 0;
    SDL_GetRenderOutputSize(video.renderer, &window_w, &window_h);
    const DetailLayout layout = detail_layout(window_w, window_h, frame.view_width, frame.frame_height,
                                              frame.view_height, settings.scale_mode, settings.view_detail,
                                              settings.widescreen);
    video.window_texture = texture_of_size(video.window_texture, SDL_PIXELFORMAT_XRGB8888,
                                           SDL_TEXTUREACCESS_TARGET, window_w, window_h);
    const SDL_ScaleMode scaling = settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST;
    SDL_SetTextureScaleMode(video.detail_texture, scaling);
    // Drawing goes into window_texture, which is cleared to black so everything outside the bar
    // and view is black, and is then shown in one step.
    SDL_SetRenderTarget(video.renderer, video.window_texture);
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 255);
    SDL_RenderClear(video.renderer);
    draw_status_bar(layout);
    const SDL_FRect view = {(float)layout.view.x, (float)layout.view.y, (float)layout.view.w, (float)layout.view.h};
    SDL_RenderTexture(video.renderer, video.detail_texture, nullptr, &view);
    SDL_SetRenderTarget(video.renderer, nullptr);
    show_window_texture();
}

/* Draws the view for the eyes at the size the window gives it. */
static void draw_detail_view()
{
    const FrameBuffer &frame = frame_buffer;
    int window_w = 0, window_h = 0;
    SDL_GetRenderOutputSize(video.renderer, &window_w, &window_h);
    // A zero-sized output clears detail_shown, so later present_current calls take the plain path.
    if (window_w <= 0 || window_h <= 0) {
        video.detail_shown = false;
        return;
    }
    const DetailLayout layout = detail_layout(window_w, window_h, frame.view_width, frame.frame_height,
                                              frame.view_height, settings.scale_mode, settings.view_detail,
                                              settings.widescreen);
    SDL_Surface *surface = detail_surface_of_size(layout.detail_w, layout.detail_h);
    video.detail_texture = texture_of_size(video.detail_texture, SDL_PIXELFORMAT_ABGR8888,
                                           SDL_TEXTUREACCESS_STREAMING, layout.detail_w, layout.detail_h);
    render_detail_view({(uint8_t *)surface->pixels, (uint32_t)surface->pitch, (uint16_t)layout.detail_w,
                        (uint16_t)layout.detail_h});
    video.detail_shown = true;
}

void render_view()
{
    render_frame();
    if (detail_wanted()) {
        draw_detail_view();
        present_current();
    } else {
        present_frame();
    }
    // The reset fade starts after this frame is shown, from the colours currently in use.
    if (frame_inputs.palette_reset_pending) {
        fade_to_palette(PLAY_PALETTE_ID);
        frame_inputs.palette_reset_pending = 0;
    }
}
