/* The 3D view drawn for the eyes at any size up to 3840 x 2160 and any
 * shape: the same scene the screen mode's frame shows, at the same
 * vertical field of view, so a view wider than the mode's shape shows more
 * of the world at the sides.
 *
 * The game's aiming reads what the last frame of the screen mode left
 * (walls.wall_heights, the sprite list, the SEG_SEEN marks the automap
 * shows): this view reads the level, the world and the view position and
 * writes none of them, so it may be drawn or not without changing a game.
 *
 * Geometry is floating point, per column: column x stands for the ray
 * through its centre, screen coordinate x + 0.5, and the focal length is
 * the one that gives the screen mode's view its shape at this height. */
#pragma once

#include <cstdint>

constexpr int DETAIL_MAX_WIDTH = 3840;
constexpr int DETAIL_MAX_HEIGHT = 2160;

struct DetailTarget {
    uint8_t *pixels;
    uint32_t pitch;
    uint16_t width, height; /* at most DETAIL_MAX_WIDTH x DETAIL_MAX_HEIGHT */
};

/* Pixels of this view per pixel of the screen mode's view. */
double detail_scale(const DetailTarget &target);

/* Draws ceiling and floor, walls, sprites, the centred shape of the death
 * and victory sequences and the weapon in hand, as render_frame does for
 * the FrameBuffer's screen mode, into the target. A target larger than the
 * maximum is drawn in its top-left part. */
void render_detail_view(const DetailTarget &target);

/* What the last detail view drew in column x (tests read them): the wall's
 * projected half-height in pixels, 0 where none. */
float detail_wall_height(int x);
