#include "writer/png_writer.h"

#include "resources/png_encoder.h"

#include <new>

/* Called from inside libpng, whose C frames an exception must not cross:
 * running out of memory ends the encoding as a refusing sink does. */
static bool append_to_bytes(void *context, const uint8_t *bytes, size_t size) noexcept
{
    Bytes *out = static_cast<Bytes *>(context);
    try {
        out->insert(out->end(), bytes, bytes + size);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

static Bytes encode(const PngImage &image)
{
    Bytes out;
    if (!png_write(image, append_to_bytes, &out)) {
        return {};
    }
    return out;
}

Bytes png_encode(const uint8_t *pixels, int width, int height, int pitch, PngFormat format)
{
    const PngLayout layout = format == PNG_RGBA ? PNG_LAYOUT_RGBA : PNG_LAYOUT_RGB;
    return encode({pixels, width, height, pitch, layout, nullptr});
}

Bytes png_encode_indexed(const uint8_t *indices, int width, int height, int pitch, const uint8_t *palette)
{
    return encode({indices, width, height, pitch, PNG_LAYOUT_INDEXED, palette});
}
