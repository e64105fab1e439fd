/* The game's sound effects, one recipe per sound id. */
#pragma once

#include "dataset/audio/synth_tools.h"

#include <cstdint>
#include <vector>

constexpr uint16_t EFFECT_FIRST_ID = 128;
constexpr uint16_t EFFECT_LAST_ID = 169;

std::vector<uint16_t> effect_ids();
/* The sound for `id` at SOUND_RATE, finished: faded in and out, without
 * DC, at its kind's loudness. */
Wave effect_wave(uint16_t id);
