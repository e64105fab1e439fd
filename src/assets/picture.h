/* 'PICT' pictures in the accepted layout, RawPictures, the intermission's
 * picture set and palette resources. */
#pragma once

#include "resources/resource_file.h"

#include <SDL3/SDL.h>
#include <cstdint>

constexpr uint32_t PICT_MIN_LENGTH = 2174;
constexpr uint32_t PALETTE_BYTES = 768;

/* Decodes 'PICT' id of that file alone into an 8-bit surface that owns its
 * pixels (property "Stahl.pixels") and has the picture's 256 colours. */
SDL_Surface *picture_load(ResourceFile *file, uint16_t id);

/* Decodes a whole 'PICT' resource image already in memory. */
SDL_Surface *picture_decode(const uint8_t *bytes, uint32_t length);

/* A RawPicture that fits its block: at least 4 bytes and width * height + 4. */
bool raw_picture_fits(const uint8_t *block, uint32_t length);

/* 'KDAT' id unpacked when it is a RawPicture that fits its block (free
 * with SDL_free), else none. */
uint8_t *raw_picture_load(uint16_t id);

struct PictureSet {
    uint8_t *block;                 /* owned, free with picture_set_free */
    const uint8_t *pictures[3];     /* RawPictures inside block, or none */
};
/* Loads 'KDAT' 141 unpacked; false when missing or shorter than 12 bytes. */
bool picture_set_load(PictureSet *set);
void picture_set_free(PictureSet *set);
