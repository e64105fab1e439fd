/* The 'PICT' writer checked by an independent reader, so that our decoder
 * is not merely agreeing with our own encoder. */
#include "support/external_tools.h"
#include "support/temp_folder.h"
#include "writer/encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

Bytes expected_rgb(const IndexedImage &image, const std::vector<Rgb8> &colors)
{
    Bytes out;
    for (uint8_t index : image.pixels) {
        out.push_back(colors[index].r);
        out.push_back(colors[index].g);
        out.push_back(colors[index].b);
    }
    return out;
}

std::vector<Rgb8> distinct_colors()
{
    std::vector<Rgb8> colors(256);
    for (int i = 0; i < 256; i++)
        colors[i] = Rgb8{(uint8_t)i, (uint8_t)(i * 37), (uint8_t)(255 - i * 3)};
    return colors;
}

std::vector<Rgb16> widened(const std::vector<Rgb8> &colors)
{
    std::vector<Rgb16> out;
    for (Rgb8 c : colors)
        out.push_back(rgb16_from_8(c));
    return out;
}

TEST(PictWriter, IndependentReaderSeesTheSamePixels)
{
    if (!have_program(IMAGE_CONVERTER))
        GTEST_SKIP() << IMAGE_CONVERTER << " is not installed (apt-get install imagemagick)";

    struct Case {
        const char *name;
        uint16_t width, height;
        uint16_t row_bytes;
    };
    /* Rows of 201..250 bytes are left out: this reader expects two-byte
     * counts from 201 bytes on, where QuickDraw itself (and our reader)
     * still uses one byte. */
    const Case cases[] = {
        {"odd width, padded row", 37, 13, 0},
        {"narrow rows widened to 8", 3, 4, 0},
        {"200-byte rows, one-byte counts", 200, 6, 0},
        {"252-byte rows, two-byte counts", 251, 6, 0},
        {"wide rows with long runs", 640, 20, 0},
    };
    const std::vector<Rgb8> colors = distinct_colors();
    TempFolder folder;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        IndexedImage image{c.width, c.height, Bytes((size_t)c.width * c.height)};
        for (size_t y = 0; y < c.height; y++)
            for (size_t x = 0; x < c.width; x++)
                image.pixels[y * c.width + x] = (uint8_t)(x < c.width / 2 ? y * 16 + x / 40 : (x * 7 + y * 13) % 256);
        const Bytes rgb = pict_to_rgb(folder, encode_pict(image, widened(colors), c.row_bytes));
        EXPECT_FALSE(rgb.empty()) << "the reader refused the picture";
        EXPECT_EQ(rgb, expected_rgb(image, colors));
    }
}

}  // namespace
