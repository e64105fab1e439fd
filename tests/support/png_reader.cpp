/*
 * Reads a PNG with libpng's simplified API into RGB pixels and records whether the file stored
 * palette indices.
 */
#include "support/png_reader.h"

#include <png.h>

bool read_png(const std::string &path, PngFile &file)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    file.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    // Asking for RGB makes libpng convert whatever layout is stored, so indexed has to be read
    // from the header's format before this line overwrites it.
    image.format = PNG_FORMAT_RGB;
    file.image.width = (int)image.width;
    file.image.height = (int)image.height;
    file.image.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, file.image.rgb.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    return true;
}
