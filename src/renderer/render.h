/* One frame of the 3D view: ceiling and floor, the wall pass, the sprites
 * of the static objects, actors and projectiles standing in areas where a
 * wall was drawn (far to near, hidden behind nearer walls), the centred
 * shape of the death and victory sequences, and the weapon in hand.
 *
 * The drawing writes the FrameBuffer's bytes through its row_offsets and
 * calls nothing of SDL, so it runs without a window. */
#pragma once

#include "base/catalogue.h"
#include "state/level_view.h"

#include <cstdint>

constexpr uint8_t CEILING_COLOUR = 47;
constexpr uint8_t FLOOR_COLOUR = 42;
constexpr int16_t MIN_SPRITE_DEPTH = 62;
constexpr int MAX_VIS_SPRITES = 511;
constexpr uint16_t CENTRED_SHAPE_TAG = 0xFFFF;

/* Set by other parts of the game before a frame is drawn. */
struct FrameInputs {
    /* Non-zero: no weapon is drawn (before the first level, and during the
     * death and victory sequences). */
    uint16_t weapon_hidden = 1;
    /* A shape drawn scaled in the middle of the view over everything else
     * while overlay_scale is not 0. */
    uint16_t overlay_sprite;
    uint16_t overlay_scale;
    /* Non-zero: after the next frame the palette fades to the play palette
     * and this is cleared. */
    uint16_t palette_reset_pending;
};
extern FrameInputs frame_inputs;

/* One projected, visible object. */
struct VisSprite {
    const Shape *shape;
    uint16_t step;   /* texture columns per screen column, 8.8 */
    int16_t x1;      /* first screen column, may be negative */
    int16_t x2;      /* last screen column, inclusive, may lie past the view */
    uint16_t tag;    /* actor index, 0 for other objects, CENTRED_SHAPE_TAG */
    uint16_t scale;  /* projected half-height in pixels */
};
static_assert(sizeof(VisSprite) == 24);

/* What the last frame left for the weapons to aim with: the visible
 * objects far to near, with walls.wall_heights (renderer/walls.h). */
struct SpriteState {
    VisSprite vis_sprites[MAX_VIS_SPRITES];
    VisSprite *vis_sprite_order[MAX_VIS_SPRITES];
    int count;
};
extern SpriteState sprites;

/* Draws one frame of the 3D view into the FrameBuffer; the window layer's
 * render_view presents it. */
void render_frame();

/* Projects, sorts and draws every static object, actor (but the player)
 * and projectile whose area saw a wall this frame. */
void draw_sprites();

/* Projects one object standing at (x, y) showing shape `shape_number` and
 * appends it to the sprite list if any of it is in view. */
void add_sprite(uint16_t x, uint16_t y, uint16_t shape_number, uint16_t tag);

/* Draws the columns of a sprite that are not behind walls; the centred
 * shape's columns all. */
void draw_vis_sprite(const VisSprite &sprite);

/* The weapon in hand, masked into the FrameBuffer. */
void draw_weapon();

/* The picture of the weapon in hand (x and y offsets, width and height
 * bytes, pixels, mask) and where its top-left corner lies in the current
 * screen mode's frame; none when no weapon shows. */
const uint8_t *weapon_picture(int32_t &left, int32_t &top);
