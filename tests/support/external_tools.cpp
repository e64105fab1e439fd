/*
 * Looks for external programs through the shell and decodes a picture resource with ImageMagick by
 * writing it to a temporary file, converting it and reading back raw RGB bytes.
 */
#include "support/external_tools.h"

#include <algorithm>
#include <cstdlib>

bool have_program(const std::string &name)
{
    const std::string command = "command -v '" + name + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

std::vector<uint8_t> pict_to_rgb(const TempFolder &folder, const std::vector<uint8_t> &pict_resource)
{
    // The resource goes after 512 zero bytes, which stand in for the header a picture file has and
    // a resource lacks.
    std::vector<uint8_t> file(512 + pict_resource.size(), 0);
    std::copy(pict_resource.begin(), pict_resource.end(), file.begin() + 512);
    const std::string in = folder.write("x.pict", file);
    const std::string out = folder.path + "x.rgb";
    const std::string command = std::string(IMAGE_CONVERTER) + " '" + in + "' -depth 8 'rgb:" + out + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return read_file_bytes(out);
}
