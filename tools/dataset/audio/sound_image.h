/* The 'snd ' resource image: a format-1 sound with one buffer command and
 * a standard sampled-sound header, unsigned 8-bit mono samples after byte
 * 42. */
#pragma once

#include "writer/byte_writer.h"

#include <cstdint>
#include <vector>

constexpr uint32_t SOUND_RATE = 22254;  /* the classic 22.254 kHz, whole hertz */
constexpr uint32_t SOUND_IMAGE_HEADER = 42;

/* Signed samples in -1..1, clipped, rounded to 8 bits with the least DC. */
Bytes pcm_to_u8(const std::vector<float> &samples, size_t mean_from = 0);

/* rate in whole hertz; loop points in samples (0, 0 for none); base note
 * the MIDI key the sample sounds at its own rate. */
Bytes sound_image(const Bytes &u8_samples, uint32_t rate, uint32_t loop_start = 0, uint32_t loop_end = 0,
                  uint8_t base_note = 60);
