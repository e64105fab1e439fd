/* The 174 sprite shapes: every frame of every actor kind, the statics and
 * pickups, projectiles and bursts, and the game-over and victory overlays.
 * Each is a 128 x 128 canvas whose opaque pixels are the sprite; the feet
 * of standing things touch the bottom row. */
#pragma once

#include "dataset/art/canvas.h"

constexpr int SPRITE_SIZE = 128;

/* Shape number 1..174. */
Canvas sprite_shape(int number);

/* The Shape bytes of a canvas (before packing): width 128, a column
 * offset per column, post lists of (top, bottom, pixels) words in half
 * texels ending with 0xFFFF, then the pixel bytes. Columns with nothing
 * opaque share one empty list. Post lists start at even offsets, since
 * the reader ignores bit 0 of a column offset. */
Bytes encode_shape(const Canvas &c);
