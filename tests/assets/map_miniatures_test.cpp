/*
 * Checks the block that build_map_miniatures returns after a level loads. The block holds 256
 * bytes per texture, with texture 0 sampled from a loaded 128 by 128 wall texture, and 1280 bytes
 * at offset 64 * 256 taken from the optional 'KDAT' resource 138. Each case loads with its own
 * resource list, then frees the block with SDL_free and calls reset_level_state before the next
 * case.
 */
#include "level_fixture.h"

#include "writer/encoders.h"

#include <SDL3/SDL.h>

namespace {

using MiniaturesTest = LevelFixture;

const uint32_t KDAT = fourcc("KDAT");

/* Texel (column c, row r), stored column by column. */
uint8_t gradient(int c, int r) { return (uint8_t)(c * 3 + r); }

// Texel (c, r) lands at c * 128 + r in the 16384 bytes.
Bytes gradient_texture()
{
    Bytes texels(128 * 128);
    for (int c = 0; c < 128; c++) {
        for (int r = 0; r < 128; r++) {
            texels[c * 128 + r] = gradient(c, r);
        }
    }
    return texels;
}

// Byte i is i * 7 + 1 modulo 256, so a copied stretch shows where in the resource it started.
Bytes counting(size_t size)
{
    Bytes b(size);
    for (size_t i = 0; i < size; i++) {
        b[i] = (uint8_t)(i * 7 + 1);
    }
    return b;
}

TEST_F(MiniaturesTest, SampleLoadedTexturesThenAddTheExtraPictures)
{
    const struct {
        const char *name;
        std::optional<Bytes> extra;
        size_t repeat;  /* bytes of the resource used, repeated to 1280; 0 for zeros */
    } cases[] = {
        {"missing", std::nullopt, 0}, {"255 bytes", counting(255), 0},   {"256 bytes", counting(256), 256},
        {"1000 bytes", counting(1000), 256}, {"1280 bytes", counting(1280), 1280}, {"2000 bytes", counting(2000), 1280},
    };
    // Under 256 bytes the tail is zeros, from 256 to 1279 bytes the first 256 repeat, and from
    // 1280 the first 1280 are copied; with 1000 bytes, tail[300] is byte 300 % 256 = 44.
    for (const auto &c : cases) {
        std::vector<ForkResource> extra = {{KDAT, TEST_TEXTURE_BASE_ID, encode_wall_texture(gradient_texture())}};
        if (c.extra) {
            extra.push_back({KDAT, 138, *c.extra});
        }
        LevelMapPlan plan;
        map_tile(plan, 1, 1) = wall_tile(0);
        ASSERT_TRUE(load(plan, 65, extra));
        uint8_t *block = build_map_miniatures();
        // Miniature pixel (j, k) is texel column 8k, row 8j, so (1, 2) gives gradient(16, 8) = 56.
        for (int j = 0; j < 16; j++) {
            for (int k = 0; k < 16; k++) {
                ASSERT_EQ(block[j * 16 + k], gradient(8 * k, 8 * j)) << j << "," << k;
            }
        }
        EXPECT_EQ(block[256 + 77], 102) << "texture 1: colour 2, remapped";
        for (int t = 2; t < 59; t++) {
            EXPECT_EQ(block[t * 256], 0) << "texture " << t << " is not loaded";
        }
        EXPECT_EQ(block[60 * 256 + 255], 61);
        const uint8_t *tail = block + 64 * 256;
        for (size_t i = 0; i < 1280; i++) {
            const uint8_t expected = c.repeat ? (*c.extra)[i % c.repeat] : 0;
            ASSERT_EQ(tail[i], expected) << c.name << " " << i;
        }
        SDL_free(block);
        reset_level_state();
    }
}

} // namespace
