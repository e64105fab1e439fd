/* Decoding one wall texture of the scenario's wall-texture list. */
#pragma once

#include "base/catalogue.h"

#include <cstdint>

constexpr uint32_t REMAP_TABLE_SIZE = 256;

/* The 128 x 128 texels (column by column, a new SDL heap block) of wall
 * texture t, with the colour remap applied when its list entry asks for it
 * and `remap` (256 bytes) is given. None when the list has no entry t + 1,
 * the entry names id 0, or the packed texture is missing. */
uint8_t *wall_texture_unpack(int t, const uint8_t *remap);
