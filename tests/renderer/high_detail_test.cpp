/* The 3D view drawn at the window's own size and shape, in a room made by
 * hand: held against the floating-point ray caster (heights, texture
 * columns, no gaps), against the screen mode's own picture scaled up,
 * against itself turning slowly and widened, and shown to leave what the
 * game aims with as the screen mode's frame left it. */
#include "renderer/high_detail.h"
#include "renderer/oracle_raycast.h"
#include "renderer/render_fixture.h"

#include "assets/status_pictures.h"

#include <cmath>
#include <cstring>

namespace {

/* Tiles 10..17 on both axes are the room: half tiles 20..36. */
constexpr uint8_t ROOM_LO = 20;
constexpr uint8_t ROOM_HI = 36;
constexpr uint8_t SPRITE_COLOUR = 200;
constexpr int SPRITE_SHAPE = 5;

struct Size {
    int mode, width, height;
};
/* The screen modes' shapes at 1080 rows, and 16:9 at 1080 and 2160. */
constexpr Size MODE_SHAPE_1080 = {1, 1728, 1080};
constexpr Size WIDE_1080 = {3, 1920, 1080};
constexpr Size WIDE_2160 = {3, 3840, 2160};

struct Scene {
    uint16_t x, y, heading;
};
const Scene SCENES[] = {
    {3584, 3584, 0}, {2700, 2650, 37}, {4500, 3000, 128}, {3000, 4470, 301}, {2600, 4500, 449}, {4010, 3333, 77},
};

class HighDetail : public RenderTest {
protected:
    OracleMap map{};
    std::vector<uint8_t> picture;
    int width = 0, height = 0;

    void SetUp() override
    {
        RenderTest::SetUp();
        for (int y = 0; y < ORACLE_MAP_SIDE; y++) {
            for (int x = 0; x < ORACLE_MAP_SIDE; x++) {
                const bool inside = x >= ROOM_LO / 2 && x < ROOM_HI / 2 && y >= ROOM_LO / 2 && y < ROOM_HI / 2;
                map.cells[y][x] = inside ? ORACLE_OPEN : ORACLE_WALL;
            }
        }
        build_room(ROOM_LO, ROOM_HI, 0, 1);
        load_tree();
        /* Texel (c, r) = c + 1: a pixel tells its texture column. */
        set_texture(0, 0);
        set_texture(1, 0);
    }

    void draw(const Size &size, const Scene &scene)
    {
        use_mode(size.mode);
        place_viewer(scene.x, scene.y, scene.heading);
        width = size.width;
        height = size.height;
        picture.assign((size_t)width * height, 0xEE);
        render_detail_view({picture.data(), (uint32_t)width, (uint16_t)width, (uint16_t)height});
    }

    uint8_t at(int x, int y) const { return picture[(size_t)y * width + x]; }

    OracleView eye(const Scene &scene) const
    {
        OracleView v = oracle_view(scene.x, scene.y, scene.heading, 2);
        v.half_width = height * frame_buffer.view_width / (2.0 * frame_buffer.view_height);
        return v;
    }

    /* The ray caster's screen coordinate of column x's centre. */
    double screen_of(const OracleView &v, int x) const { return v.half_width + x + 0.5 - width / 2.0; }

    void add_object(uint16_t x, uint16_t y)
    {
        set_shape(SPRITE_SHAPE, solid_shape(64, 0, 256, SPRITE_COLOUR));
        world.statics[world.static_count++] = {x, y, SPRITE_SHAPE, 1};
    }
};

/* Every column of the room's walls: the height of the ray caster's depth,
 * the texture column its hit shows, the rows a wall of that height covers,
 * and no column left without a wall. */
TEST_F(HighDetail, WallsMatchTheRayCasterColumnByColumn)
{
    for (const Size &size : {MODE_SHAPE_1080, WIDE_1080, WIDE_2160}) {
        for (const Scene &scene : SCENES) {
            draw(size, scene);
            const OracleView v = eye(scene);
            int failures = 0;
            for (int x = 0; x < width && failures < 5; x++) {
                const OracleHit hit = oracle_cast_screen(map, v, screen_of(v, x));
                ASSERT_TRUE(hit.found);
                const double expected = oracle_half_height(v, hit.t);
                const double got = detail_wall_height(x);
                /* Rows whose centres lie within the wall's projection. */
                const int top = std::max(0, (int)std::ceil(height / 2 - expected - 0.5));
                const int bottom = std::min(height, (int)std::ceil(height / 2 + expected - 0.5));
                int column = ((int)std::floor(hit.along) & 0xFF) >> 1;
                if (hit.side == SIDE_EAST || hit.side == SIDE_NORTH) {
                    column = WALL_TEXTURE_SIZE - 1 - column;
                }
                /* The column's texels all show its texture column; two of
                 * them have the colours of ceiling and floor. */
                const uint8_t shown = at(x, height / 2);
                int rows = bottom - top;
                if (shown != CEILING_COLOUR && shown != FLOOR_COLOUR) {
                    rows = 0;
                    for (int y = 0; y < height; y++) {
                        rows += at(x, y) == shown;
                    }
                }
                /* A hit on a texel's edge may fall either side of it. */
                const double in_texel = std::fmod(hit.along, 2.0);
                const bool on_edge = in_texel < 1e-6 || in_texel > 2 - 1e-6;
                const bool ok = std::fabs(got - expected) <= 1e-4 * expected && std::abs(rows - (bottom - top)) <= 1 &&
                                (on_edge || at(x, height / 2) == column + 1);
                if (!ok) {
                    failures++;
                    ADD_FAILURE() << size.width << " x " << size.height << " at " << scene.x << "," << scene.y
                                  << " heading " << scene.heading << ", column " << x << ": half-height " << got
                                  << " (ray caster " << expected << "), " << rows << " rows (" << bottom - top
                                  << "), texture column " << at(x, height / 2) - 1 << " (" << column << ")";
                }
            }
        }
    }
}

/* Turning one heading at a time, the room's corners move across the
 * screen exactly where they project: no column jumps back or ahead. */
TEST_F(HighDetail, CornersFollowTheirProjectionOnASlowTurn)
{
    set_texture(0, 100);
    set_texture(1, 101);
    const Scene start = {3100, 3900, 20};
    const double corner_x = ROOM_HI * 128.0, corner_y = ROOM_LO * 128.0;
    for (int step = 0; step < 48; step++) {
        const Scene scene = {start.x, start.y, (uint16_t)(start.heading + step)};
        draw(WIDE_2160, scene);
        double s;
        ASSERT_TRUE(oracle_project(eye(scene), corner_x, corner_y, s));
        const int expected = (int)std::ceil(s - eye(scene).half_width + width / 2.0 - 0.5);
        if (expected <= 0 || expected >= width) {
            continue;
        }
        /* The corner on the left; the next one is further right. */
        int found = -1;
        for (int x = 1; x < width && found < 0; x++) {
            if (at(x - 1, height / 2) != at(x, height / 2)) {
                found = x;
            }
        }
        EXPECT_NEAR(found, expected, 1) << "heading " << scene.heading;
    }
}

/* The middle of a 16:9 view is the view of the mode's shape, byte for
 * byte, walls, objects and the weapon in hand alike. */
TEST_F(HighDetail, TheMiddleOfAWideViewIsTheViewOfTheModesShape)
{
    std::vector<std::vector<uint8_t>> weapon_entries;
    for (int index = STATUS_WEAPON_FIRST; index < STATUS_WEAPON_FIRST + 24; index++) {
        std::vector<uint8_t> e = {0, 20, 0, 30, 0, 40, 0, 24};
        for (int i = 0; i < 40 * 24; i++) {
            e.push_back(i % 3 ? 150 : 0);
        }
        for (int i = 0; i < 40 * 24; i++) {
            e.push_back(i % 3 ? 0 : 0xFF);
        }
        weapon_entries.push_back(e);
    }
    for (int i = 0; i < 24; i++) {
        status_pictures.pictures[STATUS_WEAPON_FIRST + i] = weapon_entries[(size_t)i].data();
    }
    frame_inputs.weapon_hidden = 0;
    add_object(3300, 3000);
    add_object(3900, 3700);
    for (const Scene &scene : SCENES) {
        const Size narrow = {3, 1728, 1080};
        draw(narrow, scene);
        const std::vector<uint8_t> middle = picture;
        for (const Size &wide : {WIDE_1080, Size{3, 2304, 1080}}) {
            draw(wide, scene);
            const int offset = (wide.width - narrow.width) / 2;
            for (int y = 0; y < height; y++) {
                ASSERT_EQ(std::memcmp(&picture[(size_t)y * width + offset], &middle[(size_t)y * narrow.width],
                                      (size_t)narrow.width),
                          0)
                    << wide.width << " wide, heading " << scene.heading << ", row " << y;
            }
        }
    }
    for (int i = 0; i < 24; i++) {
        status_pictures.pictures[STATUS_WEAPON_FIRST + i] = nullptr;
    }
}

/* Scaled up, the screen mode's picture and the detailed one agree: wall
 * heights column by column and where an object stands and how tall. */
TEST_F(HighDetail, TheModesPictureScaledUpAgrees)
{
    add_object(3400, 3300);
    const Scene scenes[] = {{2700, 3300, 0}, {2800, 3900, 40}, {4300, 3600, 256}, {2900, 2900, 500}};
    for (const Scene &scene : scenes) {
        use_mode(3);
        place_viewer(scene.x, scene.y, scene.heading);
        render_frame();
        std::vector<uint16_t> heights(walls.wall_heights, walls.wall_heights + frame_buffer.view_width);
        ASSERT_EQ(sprites.count, 1) << "heading " << scene.heading;
        const VisSprite sprite = sprites.vis_sprites[0];
        draw(WIDE_1080, scene);
        const double k = 1080.0 / 400, offset = (1920 - 1728) / 2.0;
        for (int x = 2; x + 2 < 640; x++) {
            const double got = detail_wall_height((int)(offset + (x - 0.5) * k));
            EXPECT_NEAR(got, heights[(size_t)x] * k, 0.02 * got + 3 * k) << "mode column " << x;
        }
        int first = -1, last = -1, rows = 0;
        for (int x = 0; x < width; x++) {
            if (at(x, height / 2) == SPRITE_COLOUR) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        ASSERT_GE(first, 0);
        for (int y = 0; y < height; y++) {
            rows += at((first + last) / 2, y) == SPRITE_COLOUR;
        }
        EXPECT_NEAR(first, offset + sprite.x1 * k, 2 * k + 2) << "heading " << scene.heading;
        EXPECT_NEAR(last + 1, offset + (sprite.x2 + 1) * k, 2 * k + 2) << "heading " << scene.heading;
        EXPECT_NEAR(rows, 2 * sprite.scale * k, 0.02 * rows + 2 * k) << "heading " << scene.heading;
        /* Exactly as tall as its depth projects. */
        double s;
        const OracleView v = eye(scene);
        ASSERT_TRUE(oracle_project(v, 3400, 3300, s));
        const double depth = (3400 - v.x) * v.forward_x + (3300 - v.y) * v.forward_y;
        EXPECT_NEAR(rows, 2 * oracle_half_height(v, depth), 1.5);
    }
}

template <typename T> std::vector<uint8_t> bytes_of(const T &value)
{
    std::vector<uint8_t> bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

/* What the game aims with (the wall heights, the sprite list, the marks
 * the automap shows) and the screen mode's frame stay as the mode's frame
 * left them, whatever the detailed view draws. */
TEST_F(HighDetail, LeavesWhatTheGameAimsWithAlone)
{
    add_object(3400, 3300);
    add_object(4200, 4200);
    for (const Scene &scene : SCENES) {
        use_mode(2);
        place_viewer(scene.x, scene.y, scene.heading);
        render_frame();
        const std::vector<uint8_t> frame = pixels;
        const std::vector<uint8_t> walls_before = bytes_of(walls);
        const std::vector<uint8_t> sprites_before = bytes_of(sprites);
        const std::vector<uint8_t> view_before = bytes_of(view);
        const std::vector<BspRecord> tree_before = tree;
        for (const Size &size : {WIDE_2160, Size{2, 3000, 700}}) {
            picture.assign((size_t)size.width * size.height, 0);
            render_detail_view({picture.data(), (uint32_t)size.width, (uint16_t)size.width, (uint16_t)size.height});
        }
        EXPECT_EQ(bytes_of(walls), walls_before);
        EXPECT_EQ(bytes_of(sprites), sprites_before);
        EXPECT_EQ(bytes_of(view), view_before);
        EXPECT_EQ(std::memcmp(tree.data(), tree_before.data(), tree.size() * sizeof(BspRecord)), 0);
        EXPECT_EQ(pixels, frame);
        render_frame();
        EXPECT_EQ(pixels, frame) << "the next frame of the mode draws into the FrameBuffer again";
    }
}

}  // namespace
