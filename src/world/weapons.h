/* The player's weapons: choosing the next one, the timed attack sequence
 * with its firing frames, the knife and the guns that hit what lies under
 * the middle of the view, and the flames and rockets they launch. */
#pragma once

#include "state/actor.h"

#include <cstdint>

enum Weapon : uint32_t {
    WEAPON_KNIFE, WEAPON_PISTOL, WEAPON_MACHINE_GUN, WEAPON_CHAIN_GUN, WEAPON_FLAMETHROWER,
    WEAPON_ROCKET_LAUNCHER,
};
constexpr int WEAPON_COUNT = 6;
/* Ticks each frame of the attack sequence lasts. */
constexpr uint16_t ATTACK_FRAME_TICKS = 6;
constexpr uint16_t ATTACK_FRAME_END = 5;
/* The knife reaches this far on the larger axis; bullets go on for ever
 * but hurt more within BULLET_CLOSE_RANGE. */
constexpr int KNIFE_REACH = 480;
constexpr int BULLET_CLOSE_RANGE = 512;
/* How far from the view's centre column a sprite may start or end and
 * still be aimed at. */
constexpr int AIM_SLACK = 8;

/* Sound codes, each requested exclusively. */
constexpr uint16_t SOUND_CODE_KNIFE_HIT = 14;
constexpr uint16_t SOUND_CODE_KNIFE_MISS = 31;
constexpr uint16_t SOUND_CODE_PISTOL = 15;
constexpr uint16_t SOUND_CODE_MACHINE_GUN = 16;
constexpr uint16_t SOUND_CODE_CHAIN_GUN = 17;
constexpr uint16_t SOUND_CODE_FLAME = 18;
constexpr uint16_t SOUND_CODE_ROCKET = 19;

struct WeaponState {
    /* The next-weapon and attack controls act once per press; kept from
     * level to level. */
    uint8_t weapon_latch;
    uint8_t attack_latch;
    /* The view's centre column, where the guns aim: set by whoever sets
     * up the view the last frame was drawn with. */
    uint16_t aim_column;
};
extern WeaponState weapons;

/* Once per pass after the use control: weapon choice, the attack sequence
 * and its shots, by play.controls and play.tics. */
void update_weapons();

/* Whether weapon `weapon` can be taken in hand: knife always, the others
 * when owned and loaded. */
bool weapon_available(uint32_t weapon);

/* pending_weapon = the best loaded weapon, for a weapon that ran dry. */
void choose_best_weapon();

/* The actor the last frame shows under the middle of the view, shootable
 * and alive, or none; `distance` is its larger axis distance. */
Actor *find_target(int &distance);

void fire_bullet();
void stab();
void fire_flame();
void fire_rocket();
