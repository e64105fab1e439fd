/* The PNG encoder's sink: what it is handed, and what happens when it
 * stops taking bytes or the image cannot be encoded. (The pixels written
 * are checked by an independent reader in the writer's tests.) */
#include "resources/png_encoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Sink {
    std::vector<uint8_t> bytes;
    size_t calls = 0;
    size_t refuse_at_call = SIZE_MAX;  /* the call that returns false */
};

bool take(void *context, const uint8_t *bytes, size_t size)
{
    Sink *sink = static_cast<Sink *>(context);
    if (++sink->calls == sink->refuse_at_call) {
        return false;
    }
    sink->bytes.insert(sink->bytes.end(), bytes, bytes + size);
    return true;
}

const uint8_t PALETTE[768] = {1, 2, 3};
const uint8_t PIXELS[4 * 3 * 3] = {9, 8, 7};

TEST(PngEncoder, SinkGetsAWholeFileFromSignatureToEnd)
{
    Sink sink;
    ASSERT_TRUE(png_write({PIXELS, 4, 3, 12, PNG_LAYOUT_RGB, nullptr}, take, &sink));
    const std::vector<uint8_t> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    ASSERT_GT(sink.bytes.size(), 20u);
    EXPECT_EQ(std::vector<uint8_t>(sink.bytes.begin(), sink.bytes.begin() + 8), signature);
    EXPECT_EQ(std::string(sink.bytes.end() - 8, sink.bytes.end() - 4), "IEND");
}

/* A sink that fails at any point (a full disk) fails the encoding, and is
 * not called again after it said no. */
TEST(PngEncoder, SinkRefusingAtAnyCallFailsTheImage)
{
    Sink whole;
    ASSERT_TRUE(png_write({PIXELS, 4, 3, 4, PNG_LAYOUT_INDEXED, PALETTE}, take, &whole));
    for (size_t call = 1; call <= whole.calls; call++) {
        Sink sink;
        sink.refuse_at_call = call;
        EXPECT_FALSE(png_write({PIXELS, 4, 3, 4, PNG_LAYOUT_INDEXED, PALETTE}, take, &sink)) << "call " << call;
        EXPECT_EQ(sink.calls, call) << "no call after the refusal";
    }
}

TEST(PngEncoder, ImagesThatCannotBeEncodedGiveNothing)
{
    const PngImage cases[] = {
        {PIXELS, 0, 3, 12, PNG_LAYOUT_RGB, nullptr},
        {PIXELS, 4, 0, 12, PNG_LAYOUT_RGB, nullptr},
        {PIXELS, -1, 3, 12, PNG_LAYOUT_RGBA, nullptr},
        {PIXELS, 4, 3, 4, PNG_LAYOUT_INDEXED, nullptr},  /* indices without a palette */
    };
    for (const PngImage &image : cases) {
        Sink sink;
        EXPECT_FALSE(png_write(image, take, &sink)) << image.width << " x " << image.height;
        EXPECT_EQ(sink.calls, 0u);
    }
}

}  // namespace
