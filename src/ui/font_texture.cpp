#include "ui/font.h"

#include "platform/video.h"

/* White glyphs on transparent black, so menus can tint text with a colour
 * modulation. Any failure leaves the program without a font. */
void build_font_texture()
{
    SDL_Surface *bits = SDL_CreateSurfaceFrom(FONT_IMAGE_WIDTH, FONT_IMAGE_HEIGHT, SDL_PIXELFORMAT_INDEX1LSB,
                                              (void *)font_glyph_image, FONT_IMAGE_PITCH);
    if (!bits) {
        return;
    }
    const SDL_Color colors[2] = {{0, 0, 0, 0}, {255, 255, 255, 255}};
    SDL_Palette *palette = SDL_CreateSurfacePalette(bits);
    SDL_Surface *converted = nullptr;
    if (palette && SDL_SetPaletteColors(palette, colors, 0, 2)) {
        converted = SDL_ConvertSurface(bits, SDL_PIXELFORMAT_ABGR8888);
    }
    SDL_DestroySurface(bits);
    if (converted) {
        video.font_texture = SDL_CreateTextureFromSurface(video.renderer, converted);
        SDL_DestroySurface(converted);
    }
}
