/* The wall textures: 128 x 128 pictures, one light and one dark face per
 * wall pair, the four door faces and the door frame. */
#pragma once

#include "dataset/art/canvas.h"

constexpr int WALL_SIZE = 128;

/* The light face of wall pair `pair` (0..28 of MediaWallPair), row by row. */
Canvas wall_pair_face(int pair);
/* The darker face shown on the other axis. */
Canvas wall_dark_face(const Canvas &light);
/* Door faces 59..62 and the frame 63. */
Canvas door_face(int texture);
Canvas door_frame();

/* Column by column, as the game stores textures. */
Bytes texture_columns(const Canvas &c);
