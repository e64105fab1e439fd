/* WAV files for our audio tools: 32-bit float frames (what the music
 * stream is fed) or unsigned 8-bit mono (what an effect channel queues). */
#pragma once

#include "writer/byte_writer.h"

#include <cstddef>
#include <cstdint>

/* frame_count frames of `channels` interleaved floats. */
Bytes wav_encode_float(const float *samples, size_t frame_count, int channels, uint32_t rate);
Bytes wav_encode_u8(const uint8_t *samples, size_t count, uint32_t rate);
