/* The status picture sets, one per screen-mode size: faces, keys, the
 * weapon in hand with its mask, digits and the bar's background (and, for
 * the 512 x 384 set, the intermission's digits). */
#pragma once

#include "writer/encoders.h"

#include <vector>

enum StatusSize { STATUS_SMALL, STATUS_MEDIUM, STATUS_LARGE };  /* sets 142, 143, 144 */

/* A face of the player: 0 ahead, 1 eyes left, 2 turned right, 3 turned
 * left, 4 grinning; 5..8 the same hurt; 9 knocked out; FACE_TRIUMPH the
 * grin with a laurel wreath. */
constexpr int FACE_TRIUMPH = 10;
IndexedImage face_image(int width, int height, int n, uint8_t background);

/* All pictures of one set: 47, or 57 for the medium set. */
std::vector<StatusPicture> status_pictures(StatusSize size);
