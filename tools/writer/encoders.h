/* Encoders for the packed and picture forms the game reads: the
 * back-reference packer and its four framings, RawPictures and the tables
 * of them, palettes and 'PICT' pictures.
 *
 * Every function returns the resource's bytes as they would lie in a
 * resource fork (no length prefix, no 512-byte 'PICT' file header). Inputs
 * that do not fit a format (a sprite over 65535 bytes, a sound over
 * 16 MiB, a picture whose pixels do not match its size) are the caller's
 * mistake: the result is then cut or padded with zero bytes, never an
 * error. */
#pragma once

#include "base/catalogue.h"
#include "writer/byte_writer.h"

#include <cstdint>

enum PackOrder {
    PACK_LOW_FIRST,   /* reference word little-endian: game data, sprites, walls */
    PACK_HIGH_FIRST,  /* reference word big-endian: compressed sounds */
};

/* ---- Back-reference packing ---------------------------------------- */

/* Packs with lazy matching over the last 4096 bytes, copies of 3..18
 * bytes (overlapping copies included). Unused flag bits of the last group
 * are references, so a decoder stops there for want of input. */
Bytes lzss_pack(const uint8_t *data, size_t size, PackOrder order);
Bytes lzss_pack(const Bytes &data, PackOrder order);

/* Inverse of the running sum: each byte minus the original byte before it. */
Bytes delta_encode(const Bytes &data);

/* 4-byte big-endian size, then the low-first stream. */
Bytes encode_packed_game_data(const Bytes &plain);
/* 2-byte little-endian size, then the low-first stream. */
Bytes encode_sprite_shape(const Bytes &plain);
/* The low-first stream alone; plain should be 16384 bytes (128 x 128). */
Bytes encode_wall_texture(const Bytes &plain);
/* first_byte, 24-bit big-endian size, then the high-first stream of the
 * delta-encoded sound image, so that unpacking and the running sum give
 * back `sound_image` ('snd ' resource bytes). */
Bytes encode_sound(const Bytes &sound_image, uint8_t first_byte = 0);

/* ---- Pictures made of palette indices ------------------------------- */

struct IndexedImage {
    uint16_t width = 0;
    uint16_t height = 0;
    Bytes pixels;  /* width * height indices, row by row */
};

/* Big-endian width and height, then the pixels. */
Bytes encode_raw_picture(const IndexedImage &image);

/* One picture of a status set. Pictures 12..35 (the weapon in hand) also
 * carry x and y and a mask of width * height bytes: the destination
 * becomes (destination AND mask) OR pixel, so 0xFF keeps the background
 * and 0x00 shows the pixel. An empty mask means fully opaque. */
struct StatusPicture {
    IndexedImage image;
    int16_t x = 0;
    int16_t y = 0;
    Bytes mask;
};

/* N big-endian offsets, then the pictures in order. */
Bytes build_status_picture_set(const std::vector<StatusPicture> &pictures);

/* The intermission's set: three offsets, then the three RawPictures. */
Bytes build_picture_set(const IndexedImage &first, const IndexedImage &second, const IndexedImage &third);

struct Rgb8 {
    uint8_t r, g, b;
};
/* 768 bytes: 256 red, green, blue triples; missing entries are black. */
Bytes encode_palette(const std::vector<Rgb8> &colors);

/* ---- 'PICT' ---------------------------------------------------------- */

struct Rgb16 {
    uint16_t r, g, b;
};
/* An 8-bit colour scaled to 16 bits the way QuickDraw does (x 257). */
Rgb16 rgb16_from_8(Rgb8 color);

/* PackBits: runs of 3 or more equal bytes become repeat items (up to 128
 * bytes each), everything else literal items of up to 128 bytes. */
Bytes packbits_encode(const uint8_t *data, size_t size);

/* Frame and pixel-map settings of a picture whose rows are given already
 * packed, for building pictures that are wrong on purpose. */
struct PictFrame {
    int16_t top = 0;
    int16_t left = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint16_t row_bytes = 0;  /* at most 0x7FFF */
};
/* A version-2 picture: header, clip region, one packed 8-bit pixel map
 * (opcode 0x0098 at byte 52) with a 256-entry colour table at byte 108,
 * the rows starting at byte 2174, each a count (one byte when row_bytes
 * is at most 250, else two) and its PackBits items, then the end opcode. */
Bytes encode_pict_rows(const PictFrame &frame, const std::vector<Rgb16> &colors, const std::vector<Bytes> &packed_rows);

/* Packs image into a 'PICT' a standalone QuickDraw reader accepts. With
 * row_bytes 0 the rows are the width rounded up to even and at least 8
 * bytes (narrower pixel maps are stored unpacked, which our reader does
 * not take); padding bytes are index 0. */
Bytes encode_pict(const IndexedImage &image, const std::vector<Rgb16> &colors, uint16_t row_bytes = 0,
                  int16_t top = 0, int16_t left = 0);
