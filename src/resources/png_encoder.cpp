#include "resources/png_encoder.h"

#include <png.h>

struct SinkContext {
    PngSink sink;
    void *context;
};

static void write_to_sink(png_structp png, png_bytep data, size_t size)
{
    const SinkContext *target = static_cast<const SinkContext *>(png_get_io_ptr(png));
    if (!target->sink(target->context, data, size)) {
        png_error(png, "the image's bytes could not be written");
    }
}

static void flush_nothing(png_structp) {}

static void silence_warning(png_structp, png_const_charp) {}

/* libpng's default error handler prints to standard error before it jumps
 * back; the caller reports a failure its own way. */
static void jump_back(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

static int colour_type(PngLayout layout)
{
    switch (layout) {
    case PNG_LAYOUT_INDEXED: return PNG_COLOR_TYPE_PALETTE;
    case PNG_LAYOUT_RGBA: return PNG_COLOR_TYPE_RGB_ALPHA;
    default: return PNG_COLOR_TYPE_RGB;
    }
}

/* libpng reports errors by jumping back to setjmp, so nothing in this
 * frame has a destructor to skip. */
bool png_write(const PngImage &image, PngSink sink, void *context)
{
    if (image.width < 1 || image.height < 1 || (image.layout == PNG_LAYOUT_INDEXED && !image.palette)) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jump_back, silence_warning);
    if (!png) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    /* C allows setjmp only as a whole controlling expression. */
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    SinkContext target = {sink, context};
    png_set_write_fn(png, &target, write_to_sink, flush_nothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 colour_type(image.layout), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    if (image.layout == PNG_LAYOUT_INDEXED) {
        for (int i = 0; i < 256; i++) {
            colours[i] = {image.palette[i * 3], image.palette[i * 3 + 1], image.palette[i * 3 + 2]};
        }
        png_set_PLTE(png, info, colours, 256);
    }
    png_write_info(png, info);
    for (int y = 0; y < image.height; y++) {
        png_write_row(png, image.pixels + static_cast<ptrdiff_t>(y) * image.pitch);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
