#include "platform/video.h"

#include "app/app.h"
#include "assets/picture.h"
#include "persist/config.h"
#include "resources/game_data.h"
#include "renderer/view.h"

VideoState video;

const ScreenMode SCREEN_MODES[SCREEN_MODE_COUNT] = {
    {320, 200, 160, 142, 47},
    {512, 384, 320, 143, 57},
    {640, 400, 320, 144, 47},
    {640, 480, 400, 144, 47},
};

static SDL_RendererLogicalPresentation presentation_mode()
{
    switch (settings.scale_mode) {
    case 1: return SDL_LOGICAL_PRESENTATION_LETTERBOX;
    case 2: return SDL_LOGICAL_PRESENTATION_STRETCH;
    default: return SDL_LOGICAL_PRESENTATION_INTEGER_SCALE;
    }
}

static void fill_row_offsets(uint16_t pitch)
{
    video.frame.pitch = pitch;
    for (uint32_t y = 0; y < FRAME_MAX_HEIGHT; y++) {
        video.frame.row_offsets[y] = y * pitch;
    }
}

void frame_buffer_use_memory(uint8_t *pixels, uint16_t pitch, uint16_t width, uint16_t frame_height,
                             uint16_t view_height, uint16_t screen_mode)
{
    FrameBuffer &frame = video.frame;
    frame.pixels = pixels;
    frame.view_width = width;
    frame.frame_height = frame_height;
    frame.view_height = view_height;
    frame.screen_mode = screen_mode;
    fill_row_offsets(pitch);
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
    if (video.font_texture) {
        SDL_DestroyTexture(video.font_texture);
        video.font_texture = nullptr;
    }
    build_font_texture();
}

static void destroy_frame_objects()
{
    SDL_DestroySurface(video.frame.surface);
    SDL_DestroyTexture(video.stream_texture);
    SDL_DestroyTexture(video.target_texture);
    video.frame.surface = nullptr;
    video.frame.palette = nullptr;
    video.frame.pixels = nullptr;
    video.stream_texture = video.target_texture = nullptr;
    video.surface_locked = false;
}

static SDL_Texture *create_frame_texture(SDL_PixelFormat format, SDL_TextureAccess access, int width, int height)
{
    SDL_Texture *texture = SDL_CreateTexture(video.renderer, format, access, width, height);
    if (!texture) {
        fatal_error("SDL_CreateTexture: %s", SDL_GetError());
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return texture;
}

static void create_frame_objects(int width, int height)
{
    FrameBuffer &frame = video.frame;
    frame.surface = SDL_CreateSurface(width, height, SDL_PIXELFORMAT_INDEX8);
    if (!frame.surface) {
        fatal_error("SDL_CreateSurface: %s", SDL_GetError());
    }
    frame.palette = SDL_CreateSurfacePalette(frame.surface);
    if (!frame.palette) {
        fatal_error("SDL_CreateSurfacePalette: %s", SDL_GetError());
    }
    video.stream_texture = create_frame_texture(SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
    video.target_texture = create_frame_texture(SDL_PIXELFORMAT_XRGB8888, SDL_TEXTUREACCESS_TARGET, width, height);

    if (SDL_MUSTLOCK(frame.surface)) {
        SDL_LockSurface(frame.surface);
        video.surface_locked = true;
    }
    frame.pixels = (uint8_t *)frame.surface->pixels;
    fill_row_offsets((uint16_t)frame.surface->pitch);
}

void video_configure(int width, int height)
{
    FrameBuffer &frame = video.frame;
    if (width == frame.view_width && height == frame.frame_height) {
        return;
    }
    if (view_tables.built_mode != VIEW_NOTHING_BUILT) {
        view_tables.built_mode = VIEW_MUST_REBUILD;
    }
    frame.view_width = (uint16_t)width;
    frame.frame_height = frame.view_height = (uint16_t)height;
    frame.screen_mode = SCREEN_MODE_NONE;

    if (!video.window) {
        create_window(width, height);
    } else {
        destroy_frame_objects();
    }
    SDL_SetWindowMinimumSize(video.window, width, height);
    SDL_SetWindowFullscreen(video.window, settings.fullscreen);
    SDL_SetRenderTarget(video.renderer, nullptr);
    SDL_SetRenderLogicalPresentation(video.renderer, width, height, presentation_mode());
    create_frame_objects(width, height);
    SDL_SetTextureScaleMode(video.target_texture, settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
}

void compose_frame_begin()
{
    SDL_Surface *target = nullptr;
    if (SDL_LockTextureToSurface(video.stream_texture, nullptr, &target)) {
        if (video.surface_locked) {
            SDL_UnlockSurface(video.frame.surface);
            SDL_BlitSurface(video.frame.surface, nullptr, target, nullptr);
            SDL_LockSurface(video.frame.surface);
        } else {
            SDL_BlitSurface(video.frame.surface, nullptr, target, nullptr);
        }
        SDL_UnlockTexture(video.stream_texture);
    }
    SDL_SetRenderTarget(video.renderer, video.target_texture);
    SDL_RenderTexture(video.renderer, video.stream_texture, nullptr, nullptr);
}

void compose_frame_end()
{
    SDL_SetRenderTarget(video.renderer, nullptr);
}

void show_composed_frame()
{
    SDL_SetRenderLogicalPresentation(video.renderer, video.frame.view_width, video.frame.frame_height,
                                     presentation_mode());
    SDL_RenderTexture(video.renderer, video.target_texture, nullptr, nullptr);
    SDL_RenderPresent(video.renderer);
    SDL_SetRenderDrawColor(video.renderer, 0, 0, 0, 0);
    SDL_RenderClear(video.renderer);
}

void present_frame()
{
    compose_frame_begin();
    compose_frame_end();
    show_composed_frame();
}

void present_again()
{
    if (video.renderer && video.target_texture) {
        show_composed_frame();
    }
}

void clear_frame()
{
    Uint8 r = 0, g = 0, b = 0;
    if (video.frame.palette) {
        SDL_GetRGB(255, SDL_GetPixelFormatDetails(SDL_PIXELFORMAT_INDEX8), video.frame.palette, &r, &g, &b);
    }
    if (video.surface_locked) {
        SDL_UnlockSurface(video.frame.surface);
    }
    SDL_ClearSurface(video.frame.surface, r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    if (video.surface_locked) {
        SDL_LockSurface(video.frame.surface);
    }
}

void toggle_fullscreen()
{
    settings.fullscreen = !settings.fullscreen;
    SDL_SetWindowFullscreen(video.window, settings.fullscreen);
    SDL_SetTextureScaleMode(video.target_texture, settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
    present_again();
}

uint8_t *raw_picture_load(uint16_t id)
{
    uint32_t size = 0;
    uint8_t *picture = game_data_load_unpacked(id, &size);
    if (picture && !raw_picture_fits(picture, size)) {
        SDL_free(picture);
        return nullptr;
    }
    return picture;
}

void raw_picture_blit(const uint8_t *picture, int x, int y)
{
    const FrameBuffer &frame = video.frame;
    const int width = (picture[0] << 8) | picture[1];
    const int height = (picture[2] << 8) | picture[3];
    const uint8_t *pixels = picture + 4;
    /* Clipped so a picture larger than the frame cannot write past it. */
    const int left = SDL_max(x, 0), right = SDL_min(x + width, (int)frame.view_width);
    const int top = SDL_max(y, 0), bottom = SDL_min(y + height, (int)frame.frame_height);
    if (left >= right) {
        return;
    }
    for (int row = top; row < bottom; row++) {
        SDL_memcpy(frame.pixels + frame.row_offsets[row] + left, pixels + (size_t)(row - y) * width + (left - x),
                   (size_t)(right - left));
    }
}

void video_close()
{
    SDL_DestroySurface(video.frame.surface);
    SDL_DestroyTexture(video.stream_texture);
    SDL_DestroyTexture(video.target_texture);
    SDL_DestroyTexture(video.font_texture);
    SDL_DestroyRenderer(video.renderer);
    SDL_DestroyWindow(video.window);
    SDL_free(video.picture_set_block);
    video = {};
}
