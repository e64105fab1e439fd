/* PNG images for our tools (the font sheet, render galleries, screenshots,
 * the desktop icon) as byte vectors, encoded by the game's own libpng
 * encoder. Truecolour images are written as 8-bit RGB or RGBA; palette
 * images keep their indices and palette, so a 640 x 400 frame of the game
 * takes a few kilobytes.
 *
 * pixels: `height` rows top to bottom, `pitch` bytes apart, each row
 * `width` pixels of 3 (RGB) or 4 (RGBA) bytes, or of one palette index.
 * A width or height below 1 gives no bytes at all. */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>

enum PngFormat {
    PNG_RGB = 3,   /* red, green, blue */
    PNG_RGBA = 4,  /* red, green, blue, alpha (not premultiplied) */
};

Bytes png_encode(const uint8_t *pixels, int width, int height, int pitch, PngFormat format);

/* Indexed pixels with their palette of 256 red, green, blue triples. */
Bytes png_encode_indexed(const uint8_t *indices, int width, int height, int pitch, const uint8_t *palette);
