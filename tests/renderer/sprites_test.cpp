/*
 * Drives render_frame's sprite pass in screen mode 2. The tests cover which statics, actors and
 * projectiles become visible sprites, their far-to-near order with ties kept in insertion order,
 * occlusion by wall heights, filtering by area, the cap on the sprite count, clipping at the left
 * edge, the centred overlay shape, and survival of corrupt shape bytes. The Sprites fixture builds
 * one walled room and shapes 1–5 before each test. Weapon instead installs weapon pictures in
 * status_pictures and checks their frame choice, mask, placement and clipping. The tests read
 * column 320, row 160 as the view's centre.
 */
#include "assets/status_pictures.h"
#include "renderer/render_fixture.h"

#include <random>

/* A room of tiles 10..29 (area code 1, walls far away) with the viewer at
 * its west end looking east along y = 5120. */
class Sprites : public RenderTest {
protected:
    // 2816 = 11 × 256 and 5120 = 20 × 256, both on tile edges inside the room.
    static constexpr uint16_t VIEW_X = 2816, VIEW_Y = 5120;

    void SetUp() override
    {
        RenderTest::SetUp();
        use_mode(2);
        build_room(20, 60, 0, 1);
        load_tree();
        set_texture(0, 100);
        set_texture(1, 101);
        place_viewer(VIEW_X, VIEW_Y, 0);
        for (int s = 1; s <= 4; s++) {
            // Shapes 1–4 are solid in colours 10, 20, 30 and 40, so a pixel shows which shape was
            // drawn on top.
            set_shape(s, solid_shape(64, 0, 256, (uint8_t)(10 * s)));
        }
        set_shape(5, solid_shape(64, 0, 256, 0));  /* column + 1 */
    }

    void add_static(uint16_t x, uint16_t y, uint16_t shape, uint16_t area = 1)
    {
        world.statics[world.static_count++] = {x, y, shape, area};
    }

    void add_actor(uint16_t x, uint16_t y, uint16_t shape, uint16_t area = 1)
    {
        Actor &a = world.actors[world.actor_count++];
        // The slot is cleared first, because earlier frames or tests may have left fields set.
        a = {};
        a.x = x, a.y = y, a.shape = shape, a.area = area;
    }
};

TEST_F(Sprites, EqualScalesKeepTheOrderTheyWereAddedIn)
{
    // Slot 0 of the actors is the player's and is skipped (see the player test below). Starting at
    // 1 leaves it empty.
    world.actor_count = 1;
    /* Same depth, so the same scale: the later one is drawn over. */
    add_static(VIEW_X + 700, VIEW_Y, 1);
    add_static(VIEW_X + 700, VIEW_Y, 2);
    add_actor(VIEW_X + 700, VIEW_Y, 3);
    // Shape 4 in area 1 at the same depth as the others.
    world.projectiles[world.projectile_count++] = {(uint16_t)(VIEW_X + 700), VIEW_Y, 4, 1, 0, 0, 0, 0};
    render_frame();
    ASSERT_EQ(sprites.count, 4);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(sprites.vis_sprite_order[i], &sprites.vis_sprites[i]) << "statics, actors, projectiles";
    }
    // The tag is 1 because the actor went into slot 1, after the reserved slot 0.
    EXPECT_EQ(sprites.vis_sprite_order[2]->tag, 1) << "the actor's index";
    EXPECT_EQ(pixel(320, 160), 40) << "the projectile, added last";
}

TEST_F(Sprites, SortedFarToNearSoNearerOnesCoverFartherOnes)
{
    world.actor_count = 1;
    // Shapes cycle 1, 2, 3, 4, 1, 2. The nearest pair, indices 1 and 3 at depth 300, have shapes 2
    // and 4, and index 3 comes later, so colour 40 shows. Of the farthest pair at 1500, index 2
    // comes before index 5.
    const int depths[] = {900, 300, 1500, 300, 600, 1500};
    for (int i = 0; i < 6; i++) {
        add_static((uint16_t)(VIEW_X + depths[i]), VIEW_Y, (uint16_t)(1 + i % 4));
    }
    render_frame();
    ASSERT_EQ(sprites.count, 6);
    const VisSprite *const *order = sprites.vis_sprite_order;
    for (int i = 1; i < 6; i++) {
        // Ascending scale means far to near, so nearer sprites are drawn later and cover farther
        // ones.
        EXPECT_LE(order[i - 1]->scale, order[i]->scale);
    }
    /* The two nearest have equal scale; the one added later (index 3) is
     * last and drawn on top. */
    EXPECT_EQ(order[4], &sprites.vis_sprites[1]);
    EXPECT_EQ(order[5], &sprites.vis_sprites[3]);
    EXPECT_EQ(order[0], &sprites.vis_sprites[2]);
    EXPECT_EQ(pixel(320, 160), 40);
}

TEST_F(Sprites, WallsHideSpritesBehindThemButNotOneAsNearAsTheWall)
{
    world.actor_count = 1;
    add_static(VIEW_X + 500, VIEW_Y, 1);
    render_frame();
    const uint16_t wall = walls.wall_heights[320];
    const uint16_t scale = sprites.vis_sprite_order[0]->scale;
    ASSERT_GT(scale, wall);
    EXPECT_EQ(pixel(320, 160), 10);
    /* Pretend the wall stands in front of it, then exactly as near. */
    for (uint16_t wall_height : {(uint16_t)(scale + 1), scale}) {
        std::fill(std::begin(walls.wall_heights), std::end(walls.wall_heights), wall_height);
        for (int y = 0; y < 320; y++) {
            // Column 320 is blanked so that only this redraw can colour it.
            pixels[frame_buffer.row_offsets[y] + 320] = 0;
        }
        // The sprite is drawn directly rather than through render_frame, so the forced wall
        // heights are not recomputed.
        draw_vis_sprite(*sprites.vis_sprite_order[0]);
        EXPECT_EQ(pixel(320, 160), wall_height == scale ? 10 : 0) << "wall half-height " << wall_height;
    }
}

TEST_F(Sprites, ObjectsInAreasWithNoWallDrawnAreSkipped)
{
    world.actor_count = 1;
    add_static(VIEW_X + 500, VIEW_Y, 1, 2);
    add_actor(VIEW_X + 600, VIEW_Y, 2, 2 + 64);  /* area codes use their low six bits */
    world.projectiles[world.projectile_count++] = {(uint16_t)(VIEW_X + 700), VIEW_Y, 3, 5, 0, 0, 0, 0};
    render_frame();
    // Every room segment is in area 1, so no wall of area 2 or 5 is seen and nothing is collected.
    EXPECT_EQ(sprites.count, 0);
    walls.areas_seen[2] = 1;
    // Only the sprite pass runs again. The static and the actor (66 has low bits 2) qualify; the
    // area-5 projectile still does not.
    draw_sprites();
    EXPECT_EQ(sprites.count, 2);
}

TEST_F(Sprites, ThePlayerCloseAndBehindObjectsAndMissingShapesAreNotDrawn)
{
    world.actor_count = 0;
    // actor_count 0 puts this actor in slot 0.
    add_actor(VIEW_X + 500, VIEW_Y, 1);                /* index 0: the player */
    add_static(VIEW_X + 61, VIEW_Y, 1);                /* closer than 62 */
    add_static(VIEW_X - 500, VIEW_Y, 1);               /* behind */
    add_static(VIEW_X + 500, VIEW_Y, 77);              /* no such shape */
    add_static(VIEW_X + 500, VIEW_Y, SHAPE_SLOTS + 3); /* beyond the slots */
    add_static(VIEW_X + 63, VIEW_Y, 2);                /* just far enough: depth 62 */
    render_frame();
    ASSERT_EQ(sprites.count, 1);
    // 320 × 144 / 62 = 743 in integer division. This matches the oracle's focal length × 144 /
    // depth.
    EXPECT_EQ(sprites.vis_sprites[0].scale, 320 * 144 / 62);
}

TEST_F(Sprites, ASpriteOffTheLeftEdgeStartsAtTheRightTextureColumn)
{
    world.actor_count = 1;
    /* 300 units ahead and as far to the left (north): partly off the left. */
    add_static(VIEW_X + 300, VIEW_Y - 300, 5);
    render_frame();
    ASSERT_EQ(sprites.count, 1);
    const VisSprite &s = sprites.vis_sprites[0];
    ASSERT_LT(s.x1, 0);
    ASSERT_GT(s.x2, 0);
    // step holds texture columns per screen column in 8.8 fixed point. Skipping −x1 screen columns
    // therefore advances (−x1 × step) >> 8 texture columns.
    const int first_column = (uint16_t)(-s.x1 * s.step) >> 8;
    // Shape 5's texels are column + 1.
    EXPECT_EQ(pixel(0, 160), first_column + 1);
    EXPECT_EQ(pixel(s.x2, 160), 64) << "the last column";
    // For example a sprite 128 columns wide gets step 128, half a texture column per pixel.
    EXPECT_EQ(s.step, 64 * 256 / (s.x2 - s.x1 + 1));
}

TEST_F(Sprites, AtMost511AreDrawnTheFirstFound)
{
    world.actor_count = 1;
    // 400 statics fill vis_sprites 0–399, then actors from slot 1 onward. Entry 510 therefore
    // holds actor 111, and the nearer projectiles never fit.
    for (int i = 0; i < 400; i++) {
        add_static((uint16_t)(VIEW_X + 1000 + i), VIEW_Y, 1);
    }
    for (int i = 1; i < MAX_ACTORS; i++) {
        add_actor(VIEW_X + 900, VIEW_Y, 2);
    }
    for (int i = 0; i < MAX_PROJECTILES; i++) {
        world.projectiles[world.projectile_count++] = {(uint16_t)(VIEW_X + 800), VIEW_Y, 3, 1, 0, 0, 0, 0};
    }
    render_frame();
    ASSERT_EQ(sprites.count, MAX_VIS_SPRITES);
    EXPECT_EQ(sprites.vis_sprites[MAX_VIS_SPRITES - 1].tag, MAX_VIS_SPRITES - 400) << "the last actor that fits";
    // Actors at depth 900 are the nearest collected, ahead of the statics at 1000 or more.
    EXPECT_EQ(pixel(320, 160), 20) << "the nearest drawn are the actors; no projectile made it";
}

TEST_F(Sprites, TheCentredShapeCoversEverythingAndLeavesNoWallHeights)
{
    world.actor_count = 1;
    add_static(VIEW_X + 300, VIEW_Y, 1);
    render_frame();
    const std::vector<uint8_t> without = pixels;
    frame_inputs.overlay_sprite = 4;
    frame_inputs.overlay_scale = 120;
    render_frame();
    // 64 × 120 >> 7 = 60 columns, centred as 290–349.
    const int width = (64 * 120) >> 7;
    for (int x = 0; x < 640; x++) {
        ASSERT_EQ(walls.wall_heights[x], 0) << x;
        bool inside = x >= 320 - width / 2 && x < 320 - width / 2 + width;
        // Rows 40 and 279 lie 120 rows above and below row 160.
        for (int y : {40, 160, 279}) {
            ASSERT_EQ(pixel(x, y), inside ? 40 : without[frame_buffer.row_offsets[y] + x]) << x << "," << y;
        }
    }
    EXPECT_EQ(pixel(320, 39), 10) << "the static's column above the shape";
}

/* Shapes whose offsets point anywhere: nothing outside them is read. */
TEST_F(Sprites, HostileShapesAreReadOnlyInsideTheirBytes)
{
    world.actor_count = 1;
    // A fixed seed makes all 300 trials repeat identically.
    std::mt19937 random(5);
    for (int trial = 0; trial < 300; trial++) {
        const int top = (int)(random() % 300);
        std::vector<uint8_t> bytes = solid_shape(8 + trial % 50, top, top + (int)(random() % 200), 0);
        int corrupt = 1 + trial % 6;
        for (int i = 0; i < corrupt; i++) {
            bytes[random() % bytes.size()] = (uint8_t)random();
        }
        // One trial in three truncates the bytes to a random shorter length, possibly zero.
        bytes.resize(random() % 3 == 0 ? random() % bytes.size() : bytes.size());
        set_shape(6, bytes);
        world.static_count = 0;
        add_static((uint16_t)(VIEW_X + 70 + random() % 900), (uint16_t)(VIEW_Y - 400 + random() % 800), 6);
        frame_inputs.overlay_sprite = 6;
        // Two trials in three use overlay scale 0; the rest use a random 16-bit scale.
        frame_inputs.overlay_scale = (uint16_t)(random() % 3 ? 0 : random());
        // Nothing is asserted. The test passes when every frame renders without crashing.
        render_frame();
    }
}

class Weapon : public RenderTest {
protected:
    std::vector<std::vector<uint8_t>> entries;

    /* Weapon picture: {x, y, width, height}, pixels `colour`, and a mask
     * that keeps the destination on the left half. */
    void set_weapon_picture(int index, int x, int y, int w, int h, uint8_t colour)
    {
        // x and y are big-endian 16-bit values. Width and height each take one byte after a filler
        // byte, 0xAB and 0xCD.
        std::vector<uint8_t> e = {(uint8_t)(x >> 8), (uint8_t)x, (uint8_t)(y >> 8), (uint8_t)y, 0xAB, (uint8_t)w,
                                  0xCD, (uint8_t)h};
        for (int i = 0; i < w * h; i++) {
            // Left-half pixels are 0 and right-half pixels are `colour`. The mask below is 0xFF on
            // the left half and 0 on the right.
            e.push_back(i % w < w / 2 ? 0 : colour);
        }
        for (int i = 0; i < w * h; i++) {
            e.push_back(i % w < w / 2 ? 0xFF : 0x00);
        }
        entries.push_back(e);
        status_pictures.pictures[index] = entries.back().data();
    }

    void SetUp() override
    {
        RenderTest::SetUp();
        // The outer vector is reserved for 64 pictures, so it does not reallocate while they are
        // added.
        entries.reserve(64);
        use_mode(0);
        for (int weapon = 0; weapon < 6; weapon++) {
            for (int f = 0; f < 4; f++) {
                // Pictures 12–35 hold four frames for each of weapons 0–5, in colour 100 + 10 ×
                // weapon + frame.
                set_weapon_picture(12 + f + 4 * weapon, 0, 0, 16, 8, (uint8_t)(100 + 10 * weapon + f));
            }
        }
        frame_inputs.weapon_hidden = 0;
    }
};

TEST_F(Weapon, FramesPlacementAndMask)
{
    struct Case {
        int mode, weapon, attack_frame;
        uint8_t colour;
        int base_x, base_y;
    };
    const Case cases[] = {
        {0, 0, 0, 100, 128, 96}, {0, 2, 3, 123, 128, 96}, {0, 5, 4, 151, 128, 96},
        {1, 1, 2, 112, 204, 218}, {2, 3, 1, 131, 256, 192}, {3, 4, 0, 140, 256, 272},
    };
    for (const Case &c : cases) {
        use_mode(c.mode);
        game_state.weapon = (uint32_t)c.weapon;
        game_state.attack_frame = (uint16_t)c.attack_frame;
        render_frame();
        // Column base + 3 is in the masked left half, so the view beneath shows through: ceiling
        // above the view's middle row, floor below it.
        const uint8_t left_half = pixel(c.base_x + 3, c.base_y + 5);
        EXPECT_EQ(left_half, c.base_y + 5 < frame_buffer.view_height / 2 ? CEILING_COLOUR : FLOOR_COLOUR)
            << "mask keeps the view";
        EXPECT_EQ(pixel(c.base_x + 12, c.base_y + 5), c.colour) << "mode " << c.mode << " weapon " << c.weapon;
        // Column base + 16 is one past the 16-column picture.
        EXPECT_NE(pixel(c.base_x + 16, c.base_y + 5), c.colour) << "16 wide";
    }
}

TEST_F(Weapon, HiddenOrUnknownWeaponsDrawNothingAndPicturesAreClipped)
{
    game_state.weapon = 1;
    frame_inputs.weapon_hidden = 1;
    render_frame();
    EXPECT_EQ(pixel(128 + 12, 96 + 5), FLOOR_COLOUR);
    frame_inputs.weapon_hidden = 0;
    game_state.weapon = 6;
    render_frame();
    EXPECT_EQ(pixel(128 + 12, 96 + 5), FLOOR_COLOUR);
    game_state.weapon = 1;
    game_state.attack_frame = 9;
    render_frame();
    // Colour 110 is weapon 1's frame 0.
    EXPECT_EQ(pixel(128 + 12, 96 + 5), 110) << "an attack frame out of range shows the idle weapon";
    /* Offsets that would run off the frame on every side. */
    /* Pictures running off the frame's right and bottom, or wholly past
     * them: clipped, not written beyond the frame. */
    set_weapon_picture(16, 0, 50, 255, 255, 7);
    // A position of 0xFFF0 on both axes puts this picture wholly past the frame.
    set_weapon_picture(17, 0xFFF0, 0xFFF0, 40, 40, 8);
    game_state.attack_frame = 0;
    render_frame();
    // The picture at (0, 50) sized 255 × 255 reaches the frame's last pixel, (319, 199), in this
    // mode.
    EXPECT_EQ(pixel(319, 199), 7);
    EXPECT_EQ(pixels[frame_buffer.row_offsets[199] + 320], 0xEE) << "nothing past the width";
    EXPECT_EQ(pixel(0, 200), 0xEE) << "nothing past the height";
    game_state.attack_frame = 1;
    // Frame 1 draws the off-frame picture. The test asserts nothing here; the frame must simply
    // render.
    render_frame();
}
