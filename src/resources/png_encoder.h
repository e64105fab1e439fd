/* PNG images compressed by libpng, for the screenshot key and our tools.
 * Truecolour images are 8-bit RGB or RGBA; palette images keep their
 * indices and their palette, so a frame of the game takes a few kilobytes.
 * The bytes go to a sink as libpng makes them, so a file need not be held
 * in memory whole. */
#pragma once

#include <cstddef>
#include <cstdint>

/* Bytes per pixel, and what they are. */
enum PngLayout : uint8_t {
    PNG_LAYOUT_INDEXED = 1,  /* one index into 256 red, green, blue triples */
    PNG_LAYOUT_RGB = 3,      /* red, green, blue */
    PNG_LAYOUT_RGBA = 4,     /* red, green, blue, alpha (not premultiplied) */
};

/* `height` rows top to bottom, `pitch` bytes apart, each row `width`
 * pixels of the layout's bytes. */
struct PngImage {
    const uint8_t *pixels;
    int width, height, pitch;
    PngLayout layout;
    const uint8_t *palette;  /* 768 bytes for an indexed image, else none */
};

/* Takes the next `size` bytes of the file; false stops the encoding. */
using PngSink = bool (*)(void *context, const uint8_t *bytes, size_t size);

/* Encodes the image into the sink. False when the image is empty (a width
 * or height below 1), libpng fails or the sink refuses; the sink may then
 * have taken part of a file. */
bool png_write(const PngImage &image, PngSink sink, void *context);
