/* ImageMagick decodes every generated 'PICT' to the pixels we drew. */
#include "dataset/art/palette.h"
#include "dataset/art/screens.h"
#include "dataset/media_fixture.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr const char *CONVERT = "convert-im6.q16";

bool have_convert() { return std::system((std::string("command -v ") + CONVERT + " >/dev/null 2>&1").c_str()) == 0; }

Bytes convert_to_rgb(const TempFolder &folder, const Bytes &pict_resource)
{
    /* A 'PICT' file is the resource after a 512-byte header. */
    Bytes file(512 + pict_resource.size(), 0);
    std::copy(pict_resource.begin(), pict_resource.end(), file.begin() + 512);
    const std::string in = folder.write("x.pict", file);
    const std::string out = folder.path + "x.rgb";
    const std::string command = std::string(CONVERT) + " '" + in + "' -depth 8 'rgb:" + out + "' 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    return read_file_bytes(out);
}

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
    if (!have_convert()) {
        GTEST_SKIP() << CONVERT << " is not installed";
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
        const ForkResource *pict = find_media(*c.list, type_code("PICT"), c.id);
        ASSERT_NE(pict, nullptr);
        const Bytes rgb = convert_to_rgb(folder, pict->bytes);
        ASSERT_EQ(rgb.size(), (size_t)c.picture.width * c.picture.height * 3);
        EXPECT_TRUE(rgb == expected_rgb(c.picture));
    }
}

}  // namespace
