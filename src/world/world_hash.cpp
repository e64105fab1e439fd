/*
 * Folds everything the world keeps into one 64-bit FNV-1a value. Both public functions start a
 * Hash with the saved block of game_state. world_hash also adds the difficulty and the random
 * table's position, and both then pass the Hash by value to hash_world, which appends the world's
 * arrays and the level map in a fixed order. Because every add feeds the next, changing the order
 * or adding a field changes every hash, so logged values from before and after such a change
 * cannot be compared.
 */
#include "world/world_hash.h"

#include "assets/level_map.h"
#include "state/game_state.h"
#include "state/random.h"
#include "state/world.h"

#include <cstddef>

namespace {

/* FNV-1a over the bytes fed in. */
struct Hash {
    // Starts from the FNV-1a 64-bit offset basis; the multiply below is unsigned, so it wraps
    // modulo 2^64.
    uint64_t value = 0xcbf29ce484222325ull;
    void add(const void *bytes, size_t length)
    {
        const uint8_t *b = (const uint8_t *)bytes;
        for (size_t i = 0; i < length; i++) {
            // The XOR comes before the multiply, which is what makes this FNV-1a rather than
            // FNV-1.
            value = (value ^ b[i]) * 0x100000001b3ull;
        }
    }
};

}  // namespace

/* Field by field, so that no padding counts. The difficulty and the
 * random table's position come first when they count at all. */
static uint64_t hash_world(Hash h)
{
    h.add(world.tiles, sizeof world.tiles);
    h.add(&world.actor_count, sizeof world.actor_count);
    // Only the live entries of each array are hashed, so leftovers past a count never change the
    // result, while the count itself is hashed first so that an extra zeroed entry does.
    h.add(world.actors, sizeof(Actor) * world.actor_count);
    h.add(&world.static_count, sizeof world.static_count);
    h.add(world.statics, sizeof(StaticObject) * world.static_count);
    h.add(&world.door_count, sizeof world.door_count);
    h.add(world.doors, sizeof(Door) * world.door_count);
    h.add(&world.projectile_count, sizeof world.projectile_count);
    h.add(world.projectiles, sizeof(Projectile) * world.projectile_count);
    h.add(&world.pushwall, sizeof world.pushwall);
    h.add(&world.connection_count, sizeof world.connection_count);
    h.add(world.connections, sizeof(AreaPair) * world.connection_count);
    h.add(world.area_awake, sizeof world.area_awake);
    // With no level map loaded, its tile bytes are left out rather than read through null.
    if (level_map.map) {
        h.add(level_map.map, MAP_SIZE * MAP_SIZE);
    }
    return h.value;
}

uint64_t world_hash()
{
    Hash h;
    h.add((const uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, GAME_STATE_SAVED_SIZE);
    h.add(&game_state.difficulty, sizeof game_state.difficulty);
    h.add(&random_state.position, sizeof random_state.position);
    return hash_world(h);
}

uint64_t saved_world_hash()
{
    Hash h;
    h.add((const uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, GAME_STATE_SAVED_SIZE);
    return hash_world(h);
}
