/* The full-screen pictures, plaques, palettes and tables of the main file
 * and the pictures the scenario picker reads, through our own readers. */
#include "assets/picture.h"
#include "dataset/media_fixture.h"

#include <SDL3/SDL.h>

#include <cstring>

namespace {

// The width and height expected of one unpacked 'KDAT' block.
struct RawCase {
    uint16_t id;
    int width, height;
};

// Names a case in gtest's failure output.
void PrintTo(const RawCase &c, std::ostream *os) { *os << "'KDAT' " << c.id; }

class MediaRawPictureTest : public MediaTest, public ::testing::WithParamInterface<RawCase> {};

TEST_P(MediaRawPictureTest, UnpacksToAPictureOfItsSize)
{
    const RawCase &c = GetParam();
    uint32_t size = 0;
    // The unpacked block belongs to the caller, who frees it below.
    uint8_t *block = game_data_load_unpacked(c.id, &size);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(raw_picture_fits(block, size));
    EXPECT_EQ(block[0] << 8 | block[1], c.width);
    EXPECT_EQ(block[2] << 8 | block[3], c.height);
    // A two-byte width, a two-byte height, then one byte per pixel: 224 by 56 gives 4 + 12544 =
    // 12548 bytes.
    EXPECT_EQ(size, 4u + (uint32_t)(c.width * c.height));
    SDL_free(block);
}

INSTANTIATE_TEST_SUITE_P(Pictures, MediaRawPictureTest,
                         ::testing::Values(RawCase{129, 512, 384}, RawCase{133, 512, 384}, RawCase{139, 512, 384},
                                           RawCase{148, 224, 56}, RawCase{149, 320, 200}, RawCase{199, 224, 56}),
                         [](const auto &info) { return "kdat" + std::to_string(info.param.id); });

TEST_F(MediaTest, PalettesAreCompleteAndTheTitleLightsUp)
{
    std::vector<std::vector<uint8_t>> palettes;
    // Each palette must hold at least 768 bytes, 256 entries of three; only the first 768 are
    // kept, and the entry is released once copied.
    for (uint16_t id : {130, 131, 132, 134, 140, 145, 150}) {
        ResourceEntry *entry = game_data_load(id);
        ASSERT_NE(entry, nullptr) << id;
        ASSERT_GE(entry->length, 768u) << id;
        palettes.emplace_back(entry->data, entry->data + 768);
        game_data_release(id);
    }
    /* 131, 134, 140 and 145 are the game palette; the title starts unlit
     * (130) and the play screen fades in from the dimmed 132. */
    EXPECT_EQ(palettes[1], palettes[3]);
    EXPECT_EQ(palettes[1], palettes[4]);
    EXPECT_EQ(palettes[1], palettes[5]);
    EXPECT_NE(palettes[0], palettes[1]);
    EXPECT_NE(palettes[2], palettes[5]);
    // Palette 150 must also differ from the game palette.
    EXPECT_NE(palettes[6], palettes[5]);
    /* The frame is cleared with entry 255: black in the game palette. */
    EXPECT_EQ(palettes[5][765] | palettes[5][766] | palettes[5][767], 0);
}

TEST_F(MediaTest, IntermissionFacesAllLoad)
{
    PictureSet set = {};
    // Every loaded face must be 112 by 144, read from the big-endian header.
    ASSERT_TRUE(picture_set_load(&set));
    for (const uint8_t *picture : set.pictures) {
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture[0] << 8 | picture[1], 112);
        EXPECT_EQ(picture[2] << 8 | picture[3], 144);
    }
    /* The three faces differ, so the animation shows. */
    EXPECT_NE(std::memcmp(set.pictures[0], set.pictures[1], 4 + 112 * 144), 0);
    // Each comparison covers the 4 header bytes plus 112 * 144 = 16128 pixel bytes.
    EXPECT_NE(std::memcmp(set.pictures[1], set.pictures[2], 4 + 112 * 144), 0);
    picture_set_free(&set);
}

TEST_F(MediaTest, RemapAndMiniatureTablesHaveTheirSizes)
{
    ResourceEntry *remap = game_data_find(136);
    ASSERT_NE(remap, nullptr);
    EXPECT_EQ(remap->length, 256u);
    ResourceEntry *miniatures = game_data_find(138);
    ASSERT_NE(miniatures, nullptr);
    EXPECT_EQ(miniatures->length, 1280u);
}

struct PictCase {
    bool scenario;
    uint16_t id;
    int width, height;
};

void PrintTo(const PictCase &c, std::ostream *os) { *os << "'PICT' " << c.id; }

class MediaPictTest : public MediaTest, public ::testing::WithParamInterface<PictCase> {};

TEST_P(MediaPictTest, DecodesFromItsOwnFileOnly)
{
    const PictCase &c = GetParam();
    // own is the file the case says holds the picture, and other is the file that must not hold
    // it.
    ResourceFile *own = c.scenario ? resources.scenario_file : resources.main_file;
    ResourceFile *other = c.scenario ? resources.main_file : resources.scenario_file;
    SDL_Surface *surface = picture_load(own, c.id);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, c.width);
    EXPECT_EQ(surface->h, c.height);
    SDL_DestroySurface(surface);
    // The lookup in the other file must find nothing, so each picture lives in one file only.
    EXPECT_EQ(resource_find(other, fourcc("PICT"), c.id), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Picker, MediaPictTest,
                         ::testing::Values(PictCase{false, 128, 369, 331}, PictCase{false, 129, 369, 331},
                                           PictCase{true, 1, 96, 64}),
                         [](const auto &info) { return "pict" + std::to_string(info.param.id); });

}  // namespace
