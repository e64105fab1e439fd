/* A procedurally made 128 x 128 wall texture, for tests, fuzz seeds and
 * benchmarks that need packed data shaped like the real thing: long runs
 * of a few brick colours, mortar lines, a sprinkle of noise, and rows that
 * repeat one row and one brick apart. */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>

constexpr int SAMPLE_TEXTURE_SIDE = 128;

/* 16384 palette indices, row by row; the same seed gives the same bytes. */
Bytes sample_brick_texture(uint32_t seed);
