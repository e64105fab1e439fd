/* The flying things: the player's flames and rockets and the enemies'
 * missiles, and the bursts they leave, in one list of at most
 * MAX_PROJECTILES. */
#pragma once

#include "state/world.h"

#include <cstdint>

/* Projectile.kind while flying. */
enum ProjectileKind : uint16_t {
    PROJECTILE_ROCKET, PROJECTILE_FLAME, PROJECTILE_FIREBALL, PROJECTILE_MISSILE,
};
/* Projectile.flags; 0 is a burst. */
enum ProjectileFlag : uint16_t {
    PROJECTILE_HURTS_PLAYER = 0x01,
    PROJECTILE_HURTS_ACTORS = 0x02,
    PROJECTILE_FLYING = 0x04,
};

constexpr uint16_t SOUND_CODE_BURST = 40;
/* How close, on both axes, a projectile must come to hurt. */
constexpr int PROJECTILE_REACH = 119;

/* Grows the list by one, unless it is full, and returns its last entry to
 * be filled: with 32 flying, the last is overwritten. */
Projectile &add_projectile();

/* Moves every flying projectile tics steps, hurting what it reaches and
 * bursting against walls; counts bursts down and removes them. */
void update_projectiles();
