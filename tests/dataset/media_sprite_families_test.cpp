/* The sprite families share the shape numbers out between them: every
 * actor frame is drawn by exactly one of the people and the animals, every
 * static by exactly one of the items and the decorations, and the items
 * are just the things the game lets a player pick up. */
#include "dataset/art/sprites_drawing.h"
#include "world/items.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Family = bool (*)(Canvas &, int);

/* Whether the family claims the shape; one that claims it draws
 * something, one that does not leaves the canvas as it was. */
bool claims(Family family, int number)
{
    Canvas c(SPRITE_SIZE, SPRITE_SIZE, 0, false);
    const bool claimed = family(c, number);
    const bool drawn = std::find(c.opaque.begin(), c.opaque.end(), 1) != c.opaque.end();
    EXPECT_EQ(claimed, drawn) << "shape or static " << number;
    return claimed;
}

bool is_pickup(uint16_t type)
{
    return type == ITEM_FIRST_AID || (type >= ITEM_FIRST_KEY && type <= ITEM_EXTRA_LIFE) ||
           (type >= ITEM_FLAMETHROWER && type <= ITEM_ROCKETS);
}

TEST(MediaSpriteFamilies, EveryActorFrameBelongsToOneFamily)
{
    /* Frames of the actor kinds, then the four wandering hazards. */
    const int ranges[][2] = {{9, 134}, {171, 174}};
    for (const auto &range : ranges) {
        for (int n = range[0]; n <= range[1]; n++) {
            const int families = claims(draw_person, n) + claims(draw_animal, n);
            EXPECT_EQ(families, 1) << "shape " << n;
        }
    }
    /* The projectiles and overlays are neither. */
    for (int n = 1; n <= 8; n++) {
        EXPECT_FALSE(claims(draw_person, n) || claims(draw_animal, n)) << "shape " << n;
    }
}

TEST(MediaSpriteFamilies, ItemsAreThePickupsAndTheOtherStaticsDecorations)
{
    for (int k = 0; k <= 35; k++) {
        const bool item = claims(draw_item, k), decoration = claims(draw_decoration, k);
        EXPECT_NE(item, decoration) << "static " << k;
        EXPECT_EQ(item, is_pickup((uint16_t)(135 + k))) << "static " << k;
    }
    EXPECT_FALSE(claims(draw_item, 36) || claims(draw_decoration, 36));
}

}  // namespace
