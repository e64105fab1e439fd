/* Wall textures and sprite shapes as the map loader reads them: the
 * texture list resolves, every texture unpacks to what was drawn, and
 * every shape passes the loader's check and draws back to its picture. */
#include "dataset/art/sprites.h"
#include "dataset/art/walls.h"
#include "dataset/media_fixture.h"
#include "resources/packed.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <set>

namespace {

// Reads a big-endian 16-bit word, the byte order of the unpacked textures and shapes.
uint16_t be16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }

TEST_F(MediaTest, WallListResolvesToTexturesOfTheScenario)
{
    const std::vector<uint16_t> list = media_wall_texture_list();
    ASSERT_GE(list.size(), 65u);
    int never_mirrored = 0, remapped = 0;
    for (int t = 0; t < WALL_TEXTURE_COUNT; t++) {
        // Entry 0 of the list is never read as a texture; texture t sits at index 1 + t.
        const uint16_t entry = list[1 + (size_t)t];
        // The low 14 bits are the resource id. The two top bits are flags, counted below, and each
        // must be set on at least one texture.
        const uint16_t id = entry & 0x3FFF;
        SCOPED_TRACE(t);
        ASSERT_GE(id, MEDIA_WALL_ID_FIRST);
        ASSERT_LE(id, MEDIA_WALL_ID_LAST);
        never_mirrored += (entry & 0x4000) != 0;
        remapped += (entry & 0x8000) != 0;
        ResourceEntry *resource = game_data_load(id);
        ASSERT_NE(resource, nullptr);
        // The loaded entry must be the very one found under KDAT in the scenario file, so the id
        // resolves to the scenario's own texture.
        ASSERT_EQ(resource_find(resources.scenario_file, fourcc("KDAT"), id), resource);
        uint8_t *texels = unpack_wall_texture(resource->data, resource->length);
        // The resource is released once it is unpacked; the texels are a separate buffer, freed
        // with SDL_free below.
        game_data_release(id);
        ASSERT_NE(texels, nullptr);
        /* The texture is exactly the one drawn for its pair (column by column). */
        Bytes expected;
        if (t == 58) {
            expected = texture_columns(wall_pair_face(0));
        } else if (t >= MEDIA_TEXTURE_DOOR && t < MEDIA_TEXTURE_DOOR_FRAME) {
            expected = texture_columns(door_face(t));
        } else if (t == MEDIA_TEXTURE_DOOR_FRAME) {
            expected = texture_columns(door_frame());
        } else {
            // Ids come in light and dark pairs counted from MEDIA_WALL_ID_FIRST: offset 5 gives
            // pair 2, side 1, the dark face of pair 2.
            const int pair = (id - MEDIA_WALL_ID_FIRST) / 2, side = (id - MEDIA_WALL_ID_FIRST) % 2;
            const Canvas light = wall_pair_face(pair);
            expected = texture_columns(side ? wall_dark_face(light) : light);
        }
        // 16384 bytes is the whole 128 x 128 texture.
        EXPECT_TRUE(Bytes(texels, texels + 16384) == expected);
        SDL_free(texels);
    }
    EXPECT_GT(never_mirrored, 0);
    EXPECT_GT(remapped, 0);
}

/* The loader's shape check, then the posts drawn into a 128 x 128 picture
 * with a mask. */
bool decode_shape(const uint8_t *s, uint32_t size, Canvas &out)
{
    if (size < 2) {
        return false;
    }
    const uint32_t w = be16(s);
    // The first word is the column count, followed by one 2-byte offset per column.
    if (2 + 2 * w > size) {
        return false;
    }
    for (uint32_t col = 0; col < w; col++) {
        // The low bit of a column offset is dropped, so offsets are always read as even.
        uint32_t o = be16(s + 2 + 2 * col) & ~1u;
        if (o + 6 > size) {
            return false;
        }
        while (true) {
            if (o + 2 > size) {
                return false;
            }
            const uint16_t top = be16(s + o);
            // Each post is six bytes (top, bottom and pixel base); a top of 0xFFFF ends the
            // column.
            if (top == 0xFFFF) {
                break;
            }
            if (o + 6 > size) {
                return false;
            }
            const int bottom = be16(s + o + 2), pixels = be16(s + o + 4);
            if (pixels + bottom / 2 - top / 2 > (int)size) {
                return false;
            }
            // Top and bottom are stored doubled: top 20 and bottom 40 draw rows 10 to 19, each
            // byte taken at the pixel base plus the row number. A bottom not above the top draws
            // nothing.
            for (int r = top / 2; r < bottom / 2; r++) {
                // The canvas is 128 x 128, so a post reaching past it fails the check instead of
                // writing outside.
                if (r >= 128 || col >= 128) {
                    return false;
                }
                out.put((int)col, r, s[pixels + r]);
            }
            o += 6;
        }
    }
    return true;
}

TEST_F(MediaTest, EveryShapePassesTheCheckAndDrawsItsPicture)
{
    for (int n = 1; n <= MEDIA_SHAPE_COUNT; n++) {
        SCOPED_TRACE(n);
        // Shapes are numbered from 1 and stored at SHAPE_BASE_ID plus their number.
        const uint16_t id = (uint16_t)(SHAPE_BASE_ID + n);
        ResourceEntry *resource = game_data_load(id);
        ASSERT_NE(resource, nullptr);
        uint32_t size = 0;
        uint8_t *shape = unpack_sprite_shape(resource->data, resource->length, &size);
        game_data_release(id);
        ASSERT_NE(shape, nullptr);
        Canvas drawn(128, 128, 0, false);
        ASSERT_TRUE(decode_shape(shape, size, drawn));
        // Every shape has 128 columns.
        EXPECT_EQ(be16(shape), 128);
        SDL_free(shape);
        const Canvas meant = sprite_shape(n);
        // The opaque masks must match exactly. Pixel values are compared only where the intended
        // picture is opaque, and only the first differing texel is reported.
        EXPECT_TRUE(drawn.opaque == meant.opaque);
        for (size_t k = 0; k < meant.pixels.size(); k++) {
            if (meant.opaque[k] && drawn.pixels[k] != meant.pixels[k]) {
                ADD_FAILURE() << "texel " << k;
                break;
            }
        }
        // More than 50 opaque texels keeps two empty pictures from matching trivially.
        EXPECT_GT(std::count(meant.opaque.begin(), meant.opaque.end(), 1), 50) << "an empty shape";
    }
}

/* Each actor kind looks unlike the others: their standing frames differ,
 * and a kind's walking frames differ from one another. */
TEST(MediaShapes, KindsAndTheirFramesAreTellApart)
{
    /* Standing shapes of kinds 0..11 (kind 12 shares kind 4's) and 13..16. */
    const int standing[] = {36, 100, 120, 26, 89, 47, 110, 131, 68, 16, 82, 57, 171, 172, 173, 174};
    std::set<Bytes> looks;
    for (int s : standing) {
        // The set keeps one copy of each distinct pixel array, so its size equals the number of
        // standing shapes only when all of them differ; opacity is not compared.
        looks.insert(sprite_shape(s).pixels);
    }
    EXPECT_EQ(looks.size(), std::size(standing));
    const int walks[][4] = {{33, 34, 35, 36}, {97, 98, 99, 100}, {117, 118, 119, 120}, {23, 24, 25, 26},
                            {86, 87, 88, 89}, {44, 45, 46, 47}, {107, 108, 109, 110}, {128, 129, 130, 131},
                            {65, 66, 67, 68}, {13, 14, 15, 16}, {79, 80, 81, 82}, {54, 55, 56, 57}};
    for (const auto &frames : walks) {
        std::set<Bytes> seen;
        for (int s : frames) {
            seen.insert(sprite_shape(s).pixels);
        }
        // Three distinct frames out of four lets one pair of walking frames repeat.
        EXPECT_GE(seen.size(), 3u) << "kind walking from shape " << frames[0];
    }
}

}  // namespace
