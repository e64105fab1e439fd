#include "writer/png_writer.h"

#include <algorithm>
#include <array>
#include <cstddef>

static uint32_t crc32(const uint8_t *data, size_t size)
{
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; i++)
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

static uint32_t adler32(const Bytes &data)
{
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

/* Length, type, data, then the CRC of type and data. */
static void put_chunk(Bytes &out, const char *type, const Bytes &data)
{
    put_be32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    put_text(out, type);
    put_bytes(out, data);
    put_be32(out, crc32(out.data() + start, out.size() - start));
}

/* A zlib stream of stored blocks, each at most 65535 bytes. */
static Bytes zlib_store(const Bytes &raw)
{
    Bytes z = {0x78, 0x01};
    size_t pos = 0;
    do {
        const size_t n = std::min<size_t>(65535, raw.size() - pos);
        put_u8(z, pos + n == raw.size() ? 1 : 0);
        put_le16(z, static_cast<uint32_t>(n));
        put_le16(z, static_cast<uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos), raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    put_be32(z, adler32(raw));
    return z;
}

/* raw: the scanlines, each led by filter type 0 (none). */
static Bytes png_from_scanlines(int width, int height, PngFormat format, const Bytes &raw)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    put_be32(header, static_cast<uint32_t>(width));
    put_be32(header, static_cast<uint32_t>(height));
    put_u8(header, 8);                                /* bits per channel */
    put_u8(header, format == PNG_RGBA ? 6 : 2);       /* colour type */
    put_u8(header, 0);                                /* deflate */
    put_u8(header, 0);                                /* adaptive filtering */
    put_u8(header, 0);                                /* not interlaced */
    put_chunk(png, "IHDR", header);
    put_chunk(png, "IDAT", zlib_store(raw));
    put_chunk(png, "IEND", {});
    return png;
}

Bytes png_encode(const uint8_t *pixels, int width, int height, int pitch, PngFormat format)
{
    if (width < 1 || height < 1)
        return {};
    const size_t row_bytes = static_cast<size_t>(width) * format;
    Bytes raw;
    raw.reserve((row_bytes + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        const uint8_t *row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
        raw.push_back(0);
        raw.insert(raw.end(), row, row + row_bytes);
    }
    return png_from_scanlines(width, height, format, raw);
}

Bytes png_encode_indexed(const uint8_t *indices, int width, int height, int pitch, const uint8_t *palette)
{
    if (width < 1 || height < 1)
        return {};
    Bytes raw;
    raw.reserve((static_cast<size_t>(width) * 3 + 1) * static_cast<size_t>(height));
    for (int y = 0; y < height; y++) {
        const uint8_t *row = indices + static_cast<std::ptrdiff_t>(y) * pitch;
        raw.push_back(0);
        for (int x = 0; x < width; x++)
            raw.insert(raw.end(), palette + row[x] * 3, palette + row[x] * 3 + 3);
    }
    return png_from_scanlines(width, height, PNG_RGB, raw);
}
