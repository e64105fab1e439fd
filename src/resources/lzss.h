/* The back-reference decompressor used by all packed resources: groups of
 * a flag byte and eight items, literals or two-byte references into the
 * last 4096 bytes of output. The window is the output itself. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t PACKED_WINDOW = 4096;

enum PairOrder {
    PAIR_LOW_FIRST,   /* game data, sprite shapes, wall textures */
    PAIR_HIGH_FIRST,  /* compressed sounds */
};

/* Decodes into exactly output_size bytes at most and returns the number
 * written. Truncated input stops early; bytes never produced keep what the
 * buffer held. References before the start of the output stop decoding. */
size_t lzss_unpack(const uint8_t *input, size_t input_length, uint8_t *output, size_t output_size, PairOrder order);

/* Running sum modulo 256 from the second byte on. */
void delta_decode(uint8_t *buffer, size_t size);
