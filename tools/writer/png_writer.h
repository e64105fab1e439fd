/* PNG images for our tools (the font sheet, render galleries, screenshots).
 * Pixels are stored uncompressed, in stored deflate blocks, so the writer
 * stays small and needs no compression library; the files are larger than
 * a compressing writer's but every PNG reader opens them. Only 8-bit
 * truecolour images are written: RGB, RGBA, and palette images expanded
 * to RGB.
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

/* Indexed pixels looked up in `palette`, 256 red, green, blue triples. */
Bytes png_encode_indexed(const uint8_t *indices, int width, int height, int pitch, const uint8_t *palette);
