/* The independent programs some tests hold our writers against. */
#pragma once

#include "support/temp_folder.h"

#include <cstdint>
#include <string>
#include <vector>

/* ImageMagick's converter under its Debian name (plain "convert" may be a
 * stand-in). */
constexpr const char *IMAGE_CONVERTER = "convert-im6.q16";

/* True when the program is on the search path. */
bool have_program(const std::string &name);

/* Decodes a 'PICT' resource (a picture file without its 512-byte header)
 * with ImageMagick into 8-bit RGB triples, row by row; empty when the
 * reader fails. */
std::vector<uint8_t> pict_to_rgb(const TempFolder &folder, const std::vector<uint8_t> &pict_resource);
