/* The 'PICT' decoder on arbitrary resource bytes. */
#include "assets/picture.h"

#include <SDL3/SDL.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0xFFFFFFFFu)
        return 0;
    SDL_Surface *surface = picture_decode(data, (uint32_t)size);
    if (surface) {
        /* Touch every pixel the surface claims, padding included. */
        const uint8_t *pixels = (const uint8_t *)surface->pixels;
        unsigned sum = 0;
        for (size_t i = 0; i < (size_t)surface->h * (size_t)surface->pitch; i++)
            sum += pixels[i];
        volatile unsigned sink = sum;
        (void)sink;
        SDL_DestroySurface(surface);
    }
    return 0;
}
