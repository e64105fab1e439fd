/* The smallest main resource file the program starts on: the palettes, the
 * start-up picture, the loading plaque and a valid status picture set for
 * every screen mode. Tests build fixtures from it, and the free data set
 * starts from it. */
#pragma once

#include "writer/encoders.h"
#include "writer/fork_writer.h"

#include <vector>

constexpr uint16_t STARTUP_PICTURE_WIDTH = 512;
constexpr uint16_t STARTUP_PICTURE_HEIGHT = 384;

/* Palette indices the start-up picture uses, and their colours, so tests
 * can recognise it on screen. */
constexpr uint8_t STARTUP_SKY = 16;
constexpr uint8_t STARTUP_KEEP = 40;
constexpr uint8_t STARTUP_BANNER = 80;
constexpr Rgb8 STARTUP_SKY_RGB = {24, 40, 96};
constexpr Rgb8 STARTUP_KEEP_RGB = {150, 150, 160};
constexpr Rgb8 STARTUP_BANNER_RGB = {200, 30, 30};

std::vector<Rgb8> startup_palette();
IndexedImage startup_picture();
/* Pictures for one StatusPictureSet of `count` pictures. */
std::vector<StatusPicture> startup_status_pictures(size_t count);

std::vector<ForkResource> startup_resources();
