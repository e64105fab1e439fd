/* The one place the weapons read what the last frame left behind: the
 * visible objects far to near and the wall heights of each column. */
#include "world/weapons.h"

#include "renderer/render.h"
#include "renderer/walls.h"
#include "state/world.h"
#include "world/actors.h"

Actor *find_target(int &distance)
{
    const int c = weapons.aim_column;
    if (c >= VIEW_MAX_WIDTH) {
        return nullptr;
    }
    for (int i = sprites.count - 1; i >= 0; i--) {
        const VisSprite &sprite = *sprites.vis_sprite_order[i];
        if (sprite.tag == 0 || sprite.tag == CENTRED_SHAPE_TAG || sprite.tag >= world.actor_count) {
            continue;
        }
        if (sprite.scale < walls.wall_heights[c] || sprite.x1 > c + AIM_SLACK || sprite.x2 < c - AIM_SLACK) {
            continue;
        }
        Actor &actor = world.actors[sprite.tag];
        if ((actor.flags & (ACTOR_DEAD | ACTOR_SHOOTABLE)) != ACTOR_SHOOTABLE) {
            continue;
        }
        distance = distance_to_player(actor);
        return &actor;
    }
    return nullptr;
}
