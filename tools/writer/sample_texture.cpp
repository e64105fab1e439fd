/*
 * Draws a staggered brick wall of palette indices with a Mersenne Twister seeded from `seed`.
 */
#include "writer/sample_texture.h"

#include <random>

Bytes sample_brick_texture(uint32_t seed)
{
    constexpr int BRICK_HEIGHT = 16;
    constexpr int BRICK_WIDTH = 32;
    std::mt19937 rng(seed);
    Bytes texture((size_t)SAMPLE_TEXTURE_SIDE * SAMPLE_TEXTURE_SIDE);
    for (int y = 0; y < SAMPLE_TEXTURE_SIDE; y++) {
        const int course = y / BRICK_HEIGHT;
        // Every second 16-row course shifts by half a brick; for example, row 20, column 16 falls
        // on a mortar joint.
        const int shift = (course & 1) * (BRICK_WIDTH / 2);
        for (int x = 0; x < SAMPLE_TEXTURE_SIDE; x++) {
            const bool mortar = y % BRICK_HEIGHT == 0 || (x + shift) % BRICK_WIDTH == 0;
            const int brick = (x + shift) / BRICK_WIDTH + course;
            // Mortar is index 20 and bricks cycle through 100, 108 and 116. About one pixel in
            // eight gets 0 to 2 added.
            int index = mortar ? 20 : 100 + brick % 3 * 8;
            if (rng() % 8 == 0)
                index += (int)(rng() % 3);
            texture[(size_t)y * SAMPLE_TEXTURE_SIDE + x] = (uint8_t)index;
        }
    }
    return texture;
}
