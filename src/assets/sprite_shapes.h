/* Sprite shapes: the check that makes an unpacked shape safe to draw, and
 * loading the shapes a level needs. */
#pragma once

#include "base/catalogue.h"

#include <cstdint>

/* The unpacked size is a 16-bit word. */
constexpr uint32_t SHAPE_MAX_SIZE = 0xFFFF;

/* Whether an unpacked shape of `size` bytes can be drawn without reading
 * outside it: big-endian width w with 2 + 2w <= size; for every column an
 * offset o with o + 6 <= size to a post list (from o with bit 0 cleared,
 * 6 bytes a post: top, bottom, pixels) that ends with a first word of
 * 0xFFFF inside the shape; and for every post
 * pixels + bottom / 2 - top / 2 <= size and, when it has rows,
 * pixels + bottom / 2 <= size, so the texels of rows top / 2 up to
 * bottom / 2 - 1 at pixels + row lie inside. A width of 0 is valid. */
bool shape_valid(const uint8_t *shape, uint32_t size);

/* Sprite shape s unpacked (a new SDL heap block) and its size, or none
 * when it is missing, too short to unpack or fails the check. */
uint8_t *sprite_shape_unpack(int s, uint32_t *size);
