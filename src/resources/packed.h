/* The framings around the packed stream. Every result is a new buffer
 * (free with SDL_free) of the announced size. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t UNPACKED_WALL_TEXTURE_SIZE = 16384;  /* 128 x 128 texels */
constexpr uint32_t SOUND_HEADER_SIZE = 42;

/* 4-byte big-endian size, then the stream. None when shorter than 4 bytes
 * or when the size is more than the stream could ever produce (nine bytes
 * per stream byte, plus 64 KiB). */
uint8_t *unpack_game_data(const uint8_t *packed, size_t length, uint32_t *out_size);
/* 2-byte little-endian size (at least 2), then the stream. None to skip. */
uint8_t *unpack_sprite_shape(const uint8_t *packed, size_t length, uint32_t *out_size);
/* No header; always 16384 bytes. */
uint8_t *unpack_wall_texture(const uint8_t *packed, size_t length);
/* Byte 0 ignored, bytes 1..3 a big-endian size; high-first pairs, then the
 * running sum. None when the result could not be a sound. */
uint8_t *unpack_sound(const uint8_t *packed, size_t length, uint32_t *out_size);
