/*
 * Keeps projectiles packed in the first world.projectile_count entries of world.projectiles.
 * add_projectile hands out a zeroed entry to fill. update_projectiles flies each entry with
 * nonzero flags one step per tick through fly, which hurts the player or actors within reach and
 * turns the entry into a burst on a hit or a wall. A burst has flags 0 and uses kind as its
 * remaining tick count. When it runs out, the last entry is moved into its slot.
 */
#include "world/projectiles.h"

#include "state/play_state.h"
#include "state/random.h"
#include "world/actors.h"
#include "world/sound_ids.h"
#include "world/object_layer.h"

Projectile &add_projectile()
{
    if (world.projectile_count < MAX_PROJECTILES) {
        world.projectile_count++;
    } else {
        world.projectile_count = MAX_PROJECTILES;
    }
    Projectile &entry = world.projectiles[world.projectile_count - 1];
    // Cleared so that a reused slot keeps nothing of the projectile that held it.
    entry = {};
    return entry;
}

static void burst(Projectile &p)
{
    const bool rocket = p.kind == PROJECTILE_ROCKET;
    // flags 0 marks a burst and kind counts ticks: 16 after a rocket, 8 otherwise. The position
    // steps back by one move, so the burst sits where the projectile was before it reached the
    // wall or target.
    p.flags = 0;
    p.shape = rocket ? 2 : 6;
    /* Now the ticks the burst stays. */
    p.kind = rocket ? 16 : 8;
    request_sound(SOUND_CODE_BURST | EXCLUSIVE_SOUND);
    p.x = (uint16_t)(p.x - p.dx);
    p.y = (uint16_t)(p.y - p.dy);
    p.dx = p.dy = 0;
}

static bool within_reach(const Projectile &p, uint16_t x, uint16_t y)
{
    // Absolute differences are taken in int, so reach is a square 2 × 119 units wide around the
    // projectile.
    const int dx = p.x > x ? p.x - x : x - p.x, dy = p.y > y ? p.y - y : y - p.y;
    return dx <= PROJECTILE_REACH && dy <= PROJECTILE_REACH;
}

static int clip_tile(int t)
{
    // Keeps the 3 × 3 scan on the map: at column 0 it covers columns 0 to 1.
    return t < 0 ? 0 : t >= MAP_SIZE ? MAP_SIZE - 1 : t;
}

/* Hurts every actor on the 3 × 3 tiles around the projectile within
 * reach; true when one of them survived, which stops the projectile. */
static bool hurt_actors(const Projectile &p)
{
    const int column = p.x >> 8, row = p.y >> 8;
    bool survivor = false;
    for (int r = clip_tile(row - 1); r <= clip_tile(row + 1); r++) {
        for (int c = clip_tile(column - 1); c <= clip_tile(column + 1); c++) {
            if (!(tile_at(c, r) & TILE_ACTOR)) {
                continue;
            }
            const uint8_t index = object_at(c, r);
            // Index 0 is the player, who is hurt only through PROJECTILE_HURTS_PLAYER in fly.
            if (index == 0 || index >= world.actor_count) {
                continue;
            }
            Actor &actor = world.actors[index];
            if (!within_reach(p, actor.x, actor.y)) {
                continue;
            }
            // Rocket damage is 16, 32, 48 or 64, from (byte & 0x30) + 16. Other kinds do 1 to 16.
            const uint16_t amount = p.kind == PROJECTILE_ROCKET ? (uint16_t)((take_random_byte() & 0x30) + 16)
                                                                : (uint16_t)((take_random_byte() & 15) + 1);
            damage_actor(amount, actor);
            if (!(actor.flags & ACTOR_DEAD)) {
                survivor = true;
            }
        }
    }
    return survivor;
}

/* One tick of flight; false once it has burst. */
static bool fly(Projectile &p)
{
    // Moves first, then tests. The player is checked before actors and walls, so a projectile that
    // reaches both stops at the player.
    p.x = (uint16_t)(p.x + p.dx);
    p.y = (uint16_t)(p.y + p.dy);
    const Actor &player = world.actors[0];
    if ((p.flags & PROJECTILE_HURTS_PLAYER) && within_reach(p, player.x, player.y)) {
        damage_player((uint16_t)((take_random_byte() & 0x38) + 8), p.x, p.y);
        burst(p);
        return false;
    }
    if ((p.flags & PROJECTILE_HURTS_ACTORS) && hurt_actors(p)) {
        burst(p);
        return false;
    }
    const int column = p.x >> 8, row = p.y >> 8;
    // p.x and p.y are unsigned, so the tile indices cannot be negative and only the upper bound is
    // tested.
    if (column >= MAP_SIZE || row >= MAP_SIZE || (tile_at(column, row) & TILE_SOLID)) {
        burst(p);
        return false;
    }
    const uint16_t tile = tile_at(column, row);
    // On a door tile the projectile keeps its last area, as the player does.
    if (!(tile & TILE_DOOR)) {
        p.area = tile & TILE_AREA_MASK;
    }
    return true;
}

void update_projectiles()
{
    // A count above capacity is clamped before it bounds the loop.
    if (world.projectile_count > MAX_PROJECTILES) {
        world.projectile_count = MAX_PROJECTILES;
    }
    // Nothing flies or counts down in a pass with zero ticks.
    if (world.projectile_count == 0 || play.tics == 0) {
        return;
    }
    int i = 0;
    while (i < world.projectile_count) {
        Projectile &p = world.projectiles[i];
        if (p.flags == 0) {
            // The test is strictly greater: kind 8 with 3 tics leaves 5, while kind 3 with 3 tics
            // removes the burst.
            if (p.kind > play.tics) {
                p.kind -= play.tics;
                i++;
            } else {
                /* The last entry takes the slot and is handled next. */
                p = world.projectiles[--world.projectile_count];
            }
            continue;
        }
        // Flies up to tics steps and stops at the first burst. The burst starts counting down on
        // the next pass.
        for (int t = 0; t < play.tics && fly(p); t++) {
        }
        i++;
    }
}
