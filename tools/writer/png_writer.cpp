#include "writer/png_writer.h"

#include <png.h>

#include <cstddef>

struct PngImage {
    const uint8_t *pixels;
    int width, height, pitch;
    int colour_type;         /* PNG_COLOR_TYPE_RGB, _RGB_ALPHA or _PALETTE */
    const uint8_t *palette;  /* 256 triples for a palette image */
};

static void append_to_bytes(png_structp png, png_bytep data, size_t size)
{
    Bytes *out = static_cast<Bytes *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + size);
}

static void flush_nothing(png_structp) {}

/* libpng reports errors by jumping back to setjmp, so nothing in this
 * frame has a destructor to skip; a failure leaves `out` to be dropped. */
static bool write_png(const PngImage &image, Bytes *out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, append_to_bytes, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.colour_type, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    if (image.palette) {
        for (int i = 0; i < 256; i++) {
            colours[i] = {image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
        }
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; y++) {
        png_write_row(png, image.pixels + static_cast<std::ptrdiff_t>(y) * image.pitch);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

static Bytes encode(const PngImage &image)
{
    Bytes out;
    if (image.width < 1 || image.height < 1 || !write_png(image, &out)) {
        return {};
    }
    return out;
}

Bytes png_encode(const uint8_t *pixels, int width, int height, int pitch, PngFormat format)
{
    const int colour_type = format == PNG_RGBA ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
    return encode({pixels, width, height, pitch, colour_type, nullptr});
}

Bytes png_encode_indexed(const uint8_t *indices, int width, int height, int pitch, const uint8_t *palette)
{
    return encode({indices, width, height, pitch, PNG_COLOR_TYPE_PALETTE, palette});
}
