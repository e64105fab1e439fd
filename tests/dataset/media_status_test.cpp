/* The status picture sets: valid as the game checks them, and every
 * element placed where the bar layout and the weapon bases put it stays
 * inside the frame. */
#include "assets/status_pictures.h"
#include "dataset/art/palette.h"
#include "dataset/media.h"
#include "dataset/media_fixture.h"
#include "platform/video.h"

#include <SDL3/SDL.h>

#include <set>

namespace {

uint16_t be16(const uint8_t *p) { return (uint16_t)(p[0] << 8 | p[1]); }

struct ModeCase {
    int mode;
    uint16_t id;
    int count;
    int width, height, view_height;
    int weapon_base_x, weapon_base_y;
    /* face x, face y, key x, second key y, ammo x, digit y, digit step */
    int face_x, face_y, key_x, key2_y, ammo_x, digit_y, step;
};

const ModeCase MODES[] = {
    {0, 142, 47, 320, 200, 160, 128, 96, 160, 164, 310, 184, 268, 176, 8},
    {1, 143, 57, 512, 384, 320, 204, 218, 256, 326, 496, 358, 428, 345, 12},
    {2, 144, 47, 640, 400, 320, 256, 192, 320, 328, 620, 368, 536, 352, 16},
    {3, 144, 47, 640, 480, 400, 256, 272, 320, 408, 620, 448, 536, 432, 16},
};

void PrintTo(const ModeCase &m, std::ostream *os) { *os << "mode " << m.mode; }

class MediaStatusTest : public MediaTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(MediaStatusTest, SetIsValidAndEveryElementFitsTheFrame)
{
    const ModeCase &m = GetParam();
    uint32_t size = 0;
    uint8_t *block = game_data_load_unpacked(m.id, &size);
    ASSERT_NE(block, nullptr);
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    ASSERT_TRUE(status_pictures_index(block, size, m.count, pictures));
    /* Every set also has exactly its count: a longer table would hide an
     * offset mistake. */
    EXPECT_EQ((uint32_t)(block[0] << 24 | block[1] << 16 | block[2] << 8 | block[3]), 4u * (uint32_t)m.count);

    auto w = [&](int i) { return (int)be16(pictures[i] + (i >= 12 && i <= 35 ? 4 : 0)); };
    auto h = [&](int i) { return (int)be16(pictures[i] + (i >= 12 && i <= 35 ? 6 : 2)); };

    EXPECT_EQ(w(46), m.width);
    EXPECT_EQ(h(46), m.height - m.view_height);
    for (int face = 0; face < 10; face++) {
        EXPECT_LE(m.face_x + w(face), m.width);
        EXPECT_LE(m.face_y + h(face), m.height);
    }
    for (int key : {10, 11}) {
        EXPECT_LE(m.key_x + w(key), m.width);
        EXPECT_LE(m.key2_y + h(key), m.height);
    }
    const int digit_last = m.count == 57 ? 56 : 45;
    for (int d = 36; d <= digit_last; d++) {
        if (d == 46) {
            continue;  /* the bar between the two digit rows */
        }
        EXPECT_EQ(w(d), w(36));
        EXPECT_EQ(h(d), h(36));
    }
    EXPECT_LE(w(36), m.step);
    EXPECT_LE(m.ammo_x + 3 * m.step, m.width);
    EXPECT_LE(m.digit_y + h(36), m.height);

    /* The weapon is drawn unclipped: it must lie in the view, above the bar. */
    for (int i = 12; i <= 35; i++) {
        const uint8_t *p = pictures[i];
        const int x = be16(p) + m.weapon_base_x, y = be16(p + 2) + m.weapon_base_y;
        SCOPED_TRACE(i);
        EXPECT_LT(w(i), 256);
        EXPECT_LT(h(i), 256);
        EXPECT_LE(x + w(i), m.width);
        EXPECT_LE(y + h(i), m.view_height);
        /* A transparent pixel keeps the background only when its pixel is 0. */
        const size_t n = (size_t)w(i) * h(i);
        const uint8_t *pixels = p + 8, *mask = p + 8 + n;
        for (size_t k = 0; k < n; k++) {
            ASSERT_TRUE(mask[k] == 0x00 || (mask[k] == 0xFF && pixels[k] == 0)) << "pixel " << k;
        }
    }
    SDL_free(block);
}

/* Each key lies on its recess in the bar, and the recess with its frame
 * stays clear of the bar's right edge and of its dark bottom border. */
TEST_P(MediaStatusTest, KeySlotsLieInsideTheBar)
{
    const ModeCase &m = GetParam();
    uint32_t size = 0;
    uint8_t *block = game_data_load_unpacked(m.id, &size);
    ASSERT_NE(block, nullptr);
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    ASSERT_TRUE(status_pictures_index(block, size, m.count, pictures));
    const uint8_t *bar = pictures[46];
    const int bar_w = be16(bar), bar_h = be16(bar + 2);
    auto pixel = [&](int x, int y) { return bar[4 + y * bar_w + x]; };
    const uint8_t recess = pixel(m.key_x, m.key2_y - m.view_height);
    const uint8_t border = shade(RAMP_STONE, 3);
    for (int y = 2; y < bar_h - 2; y++) {
        for (int x = bar_w - 2; x < bar_w; x++) {
            const int level = level_of(pixel(x, y));
            ASSERT_TRUE(ramp_of(pixel(x, y)) == RAMP_STONE && level >= 5 && level <= 9)
                << "the bar's own stone at the right edge, " << x << "," << y << " is level " << level;
        }
    }
    for (const int key : {10, 11}) {
        SCOPED_TRACE(key == 10 ? "first key" : "second key");
        const int w = be16(pictures[key]), h = be16(pictures[key] + 2);
        const int top = (key == 10 ? m.face_y : m.key2_y) - m.view_height;
        for (int y = top; y < top + h; y++) {
            for (int x = m.key_x; x < m.key_x + w; x++) {
                ASSERT_EQ(pixel(x, y), recess) << "the recess under the key at " << x << "," << y;
            }
        }
        for (int y = bar_h - 2; y < bar_h; y++) {
            for (int x = m.key_x - 2; x < m.key_x + w + 2; x++) {
                ASSERT_EQ(pixel(x, y), border) << "the bar's bottom border under the key, " << x << "," << y;
            }
        }
    }
    SDL_free(block);
}

INSTANTIATE_TEST_SUITE_P(Modes, MediaStatusTest, ::testing::ValuesIn(MODES),
                         [](const auto &info) { return "mode" + std::to_string(info.param.mode); });

/* The ten faces all differ: the hurt ones from the healthy ones, the dead
 * one from all. */
TEST_F(MediaTest, FacesAreAllDifferent)
{
    uint32_t size = 0;
    uint8_t *block = game_data_load_unpacked(144, &size);
    ASSERT_NE(block, nullptr);
    const uint8_t *pictures[MAX_SCREEN_PICTURES] = {};
    ASSERT_TRUE(status_pictures_index(block, size, 47, pictures));
    std::set<std::vector<uint8_t>> faces;
    for (int i = 0; i < 10; i++) {
        const size_t n = 4 + (size_t)be16(pictures[i]) * be16(pictures[i] + 2);
        faces.insert(std::vector<uint8_t>(pictures[i], pictures[i] + n));
    }
    EXPECT_EQ(faces.size(), 10u);
    SDL_free(block);
}

}  // namespace
