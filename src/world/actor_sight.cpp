#include "world/actors.h"

#include "state/world.h"

/* Lines longer than this on either axis are never followed. */
constexpr int SIGHT_LIMIT = 4095;

/* Follows the line from the actor to the player across the tile boundaries
 * of one axis (`columns`: the boundaries between columns, stepping in x):
 * at every boundary it looks at the tile on the actor's side. `u` is the
 * position along the stepped axis, `v` along the other. */
static bool boundaries_blocked(uint16_t actor_u, uint16_t actor_v, uint16_t player_u, uint16_t player_v, bool columns)
{
    const bool actor_first = actor_u < player_u;
    const int u1 = actor_first ? actor_u : player_u, v1 = actor_first ? actor_v : player_v;
    const int u2 = actor_first ? player_u : actor_u, v2 = actor_first ? player_v : actor_v;
    const int du = u2 - u1, dv = v2 - v1;
    if (du > SIGHT_LIMIT || dv > SIGHT_LIMIT || -dv > SIGHT_LIMIT) {
        return true;
    }
    /* Steep lines overflow the 16-bit slope; the wrapped value is used as
     * it is. */
    const int16_t step = (int16_t)(uint16_t)((dv * 256) / du);
    uint16_t v = (uint16_t)(v1 + ((step * ((256 - (u1 & 255)) & 255)) >> 8));
    const int first = (u1 >> 8) + (actor_first ? 0 : 1);
    const int last = (u2 >> 8) - (actor_first ? 1 : 0);
    for (int u = first; u <= last; u++) {
        const int w = v >> 8;
        if (u >= MAP_SIZE || w >= MAP_SIZE) {
            return true;
        }
        const uint16_t tile = columns ? tile_at(u, w) : tile_at(w, u);
        if (tile & TILE_WALL) {
            return true;
        }
        if ((tile & TILE_DOOR) && world.doors[tile & TILE_AREA_MASK].position < ((v + step / 2) & 255)) {
            return true;
        }
        v = (uint16_t)(v + step);
    }
    return false;
}

bool can_see_player(const Actor &actor)
{
    const Actor &player = world.actors[0];
    if ((actor.x >> 8) != (player.x >> 8) && boundaries_blocked(actor.x, actor.y, player.x, player.y, true)) {
        return false;
    }
    if ((actor.y >> 8) != (player.y >> 8) && boundaries_blocked(actor.y, actor.x, player.y, player.x, false)) {
        return false;
    }
    return true;
}
