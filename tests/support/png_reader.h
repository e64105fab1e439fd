/* PNG files read back through libpng, for the tests of what the game
 * writes: the image as 8-bit RGB, whatever its own layout. */
#pragma once

#include "support/screenshot.h"

#include <string>

struct PngFile {
    Screenshot image;  /* the pixels as red, green, blue */
    bool indexed;      /* stored as palette indices */
};

/* False when libpng cannot read the file whole. */
bool read_png(const std::string &path, PngFile &file);
