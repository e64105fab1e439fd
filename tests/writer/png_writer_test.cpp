/* The PNG writer checked by an independent reader: ImageMagick must decode
 * what we write back to the very pixels we gave it. */
#include "support/external_tools.h"
#include "support/temp_folder.h"
#include "writer/png_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

/* Decodes a PNG to raw 8-bit samples in `layout` ("rgb" or "rgba"); empty
 * when the reader complains in any way. */
Bytes decode(const TempFolder &folder, const Bytes &png, const std::string &layout)
{
    const std::string in = folder.write("image.png", png);
    const std::string out = folder.path + "image." + layout;
    const std::string err = folder.path + "reader.err";
    const std::string command =
        std::string(IMAGE_CONVERTER) + " '" + in + "' -depth 8 '" + layout + ":" + out + "' 2>'" + err + "'";
    const int status = std::system(command.c_str());
    const Bytes complaint = read_file_bytes(err);
    if (status != 0 || !complaint.empty()) {
        ADD_FAILURE() << "reader failed: " << std::string(complaint.begin(), complaint.end());
        return {};
    }
    return read_file_bytes(out);
}

/* Pixels that differ in every channel and from row to row, with `pitch`
 * beyond the row filled with a marker that must never reach the file. */
Bytes test_pattern(int width, int height, int channels, int pitch)
{
    Bytes pixels(static_cast<size_t>(pitch) * height, 0xEE);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width * channels; x++)
            pixels[static_cast<size_t>(y) * pitch + x] = static_cast<uint8_t>(x * 7 + y * 13 + x * y);
    return pixels;
}

Bytes without_padding(const Bytes &pixels, int row_bytes, int height, int pitch)
{
    Bytes out;
    for (int y = 0; y < height; y++)
        out.insert(out.end(), pixels.begin() + y * pitch, pixels.begin() + y * pitch + row_bytes);
    return out;
}

struct TrueColourCase {
    const char *name;
    int width, height, pitch;
    PngFormat format;
};

class PngTrueColour : public ::testing::TestWithParam<TrueColourCase> {};

TEST_P(PngTrueColour, ReaderSeesTheSamePixels)
{
    if (!have_program(IMAGE_CONVERTER))
        GTEST_SKIP() << IMAGE_CONVERTER << " is not installed";
    const TrueColourCase &c = GetParam();
    const Bytes pixels = test_pattern(c.width, c.height, c.format, c.pitch);
    TempFolder folder;
    const Bytes decoded = decode(folder, png_encode(pixels.data(), c.width, c.height, c.pitch, c.format),
                                 c.format == PNG_RGBA ? "rgba" : "rgb");
    EXPECT_EQ(decoded, without_padding(pixels, c.width * c.format, c.height, c.pitch));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PngTrueColour,
    ::testing::Values(TrueColourCase{"one_pixel_rgb", 1, 1, 3, PNG_RGB},
                      TrueColourCase{"rgb_with_row_padding", 37, 23, 120, PNG_RGB},
                      TrueColourCase{"rgba_with_row_padding", 29, 17, 130, PNG_RGBA},
                      /* more data than one IDAT chunk holds */
                      TrueColourCase{"rgb_over_several_chunks", 400, 120, 1200, PNG_RGB},
                      TrueColourCase{"rgba_over_several_chunks", 300, 200, 1200, PNG_RGBA}),
    [](const ::testing::TestParamInfo<TrueColourCase> &info) { return std::string(info.param.name); });

TEST(PngIndexed, ReaderSeesThePaletteColours)
{
    if (!have_program(IMAGE_CONVERTER))
        GTEST_SKIP() << IMAGE_CONVERTER << " is not installed";
    uint8_t palette[768];
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = static_cast<uint8_t>(i);
        palette[i * 3 + 1] = static_cast<uint8_t>(i * 37);
        palette[i * 3 + 2] = static_cast<uint8_t>(255 - i * 3);
    }
    const int width = 64, height = 9, pitch = 70;
    const Bytes indices = test_pattern(width, height, 1, pitch);
    Bytes expected;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            for (int k = 0; k < 3; k++)
                expected.push_back(palette[indices[y * pitch + x] * 3 + k]);
    TempFolder folder;
    EXPECT_EQ(decode(folder, png_encode_indexed(indices.data(), width, height, pitch, palette), "rgb"), expected);
}

/* A frame of the game is written as a palette image, compressed: the
 * screenshots and galleries are small enough to keep. */
TEST(PngIndexed, AGameFrameIsAPaletteImageOfAFewKilobytes)
{
    const int width = 640, height = 400;
    Bytes frame(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            frame[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(y < 200 ? 30 : 40 + (x / 16 + y / 16) % 8);
    uint8_t palette[768] = {};
    const Bytes png = png_encode_indexed(frame.data(), width, height, width, palette);
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], 8);  /* bits per index */
    EXPECT_EQ(png[25], 3);  /* colour type: palette */
    EXPECT_LT(png.size(), 16u * 1024);
}

TEST(PngLayout, SignatureHeaderAndEndChunk)
{
    const uint8_t pixel[4] = {1, 2, 3, 4};
    const Bytes png = png_encode(pixel, 1, 1, 4, PNG_RGBA);
    const Bytes start = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                         0, 0, 0, 13, 'I', 'H', 'D', 'R', 0, 0, 0, 1, 0, 0, 0, 1, 8, 6, 0, 0, 0};
    ASSERT_GT(png.size(), start.size() + 12);
    EXPECT_EQ(Bytes(png.begin(), png.begin() + start.size()), start);
    /* The empty IEND chunk is the same in every PNG, its CRC included. */
    const Bytes end = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
    EXPECT_EQ(Bytes(png.end() - 12, png.end()), end);
}

TEST(PngLayout, EmptyImageGivesNoBytes)
{
    const uint8_t pixel[3] = {};
    EXPECT_TRUE(png_encode(pixel, 0, 5, 3, PNG_RGB).empty());
    EXPECT_TRUE(png_encode(pixel, 5, 0, 15, PNG_RGB).empty());
    EXPECT_TRUE(png_encode_indexed(pixel, 0, 0, 0, pixel).empty());
}

}  // namespace
