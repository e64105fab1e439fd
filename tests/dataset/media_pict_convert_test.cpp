/* ImageMagick decodes every generated 'PICT' to the pixels we drew. */
#include "dataset/art/palette.h"
#include "dataset/art/screens.h"
#include "dataset/media_fixture.h"
#include "support/external_tools.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Turns each palette index into its r, g and b bytes, in pixel order, for a byte-for-byte
// comparison with the decoded image.
Bytes expected_rgb(const Canvas &c)
{
    const std::vector<Rgb8> colors = game_palette();
    Bytes out;
    for (uint8_t index : c.pixels) {
        out.insert(out.end(), {colors[index].r, colors[index].g, colors[index].b});
    }
    return out;
}

TEST(MediaPictConvert, EveryPictDecodesToThePixelsMeant)
{
    if (!have_program(IMAGE_CONVERTER)) {
        GTEST_SKIP() << IMAGE_CONVERTER << " is not installed";
    }
    const MediaFiles &files = media_files();
    const struct {
        const std::vector<ForkResource> *list;
        uint16_t id;
        Canvas picture;
    } cases[] = {
        {&files.main, 128, difficulty_picture()},
        {&files.main, 129, scenario_list_picture()},
        {&files.scenario, 1, scenario_preview("Test Keep", 1)},
    };
    TempFolder folder;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const ForkResource *pict = find_media(*c.list, fourcc("PICT"), c.id);
        ASSERT_NE(pict, nullptr);
        const Bytes rgb = pict_to_rgb(folder, pict->bytes);
        // Three bytes per pixel, so a 10 by 2 picture must decode to 60 bytes.
        ASSERT_EQ(rgb.size(), (size_t)c.picture.width * c.picture.height * 3);
        EXPECT_TRUE(rgb == expected_rgb(c.picture));
    }
}

}  // namespace
