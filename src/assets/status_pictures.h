/* The StatusPictureSet of the current screen mode: the status bar's
 * pictures and the weapon in hand, unpacked and indexed. A set is used
 * only when every picture lies inside it. */
#pragma once

#include "base/catalogue.h"

#include <cstdint>

struct StatusPictures {
    uint8_t *block;  /* the unpacked set, an SDL heap block, or none */
    /* Picture i's address in block, or none. Pictures
     * STATUS_WEAPON_FIRST..STATUS_WEAPON_LAST carry big-endian x and y
     * offsets before the picture and width x height mask bytes after it. */
    const uint8_t *pictures[MAX_SCREEN_PICTURES];
};
extern StatusPictures status_pictures;

/* Checks a StatusPictureSet of `count` pictures and fills `pictures` with
 * their addresses; false when any picture lies outside the block. */
bool status_pictures_index(const uint8_t *block, uint32_t length, int count, const uint8_t **pictures);

/* Loads and indexes the set of `mode`; false, holding none, when it is
 * missing or fails the check. */
bool status_pictures_load(const ScreenMode &mode);

/* Frees the held set and forgets its pictures. */
void status_pictures_release();
