/*
 * Runs the player's weapon switching and attack sequence each pass. update_weapons handles the
 * next-weapon and attack presses through latches, changes the weapon in hand only between attacks,
 * and advances attack_frame every ATTACK_FRAME_TICKS. enter_attack_frame fires on frames 2 and 3,
 * loops automatic weapons at 4, and ends the sequence at ATTACK_FRAME_END. The fire functions
 * spend ammunition unless god mode is on, set play.noise, and either hit the target from
 * find_target or launch a projectile. A weapon that runs dry queues a replacement through
 * pending_weapon.
 */
#include "world/weapons.h"

#include "hud/status_bar.h"
#include "renderer/view.h"
#include "state/feedback.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/sound_ids.h"
#include "world/projectiles.h"

// Holds the latches for the attack and next-weapon controls, and the aim column that find_target
// reads.
WeaponState weapons;

static bool is_gun(uint32_t weapon)
{
    return weapon == WEAPON_PISTOL || weapon == WEAPON_MACHINE_GUN || weapon == WEAPON_CHAIN_GUN;
}

// The knife is always available. The pistol needs bullets, and every other weapon needs to be
// owned and to have its own ammunition. An unknown number gives false.
bool weapon_available(uint32_t weapon)
{
    const GameState &g = game_state;
    switch (weapon) {
    case WEAPON_KNIFE: return true;
    case WEAPON_PISTOL: return g.ammo > 0;
    case WEAPON_MACHINE_GUN: return g.has_machine_gun && g.ammo > 0;
    case WEAPON_CHAIN_GUN: return g.has_chain_gun && g.ammo > 0;
    case WEAPON_FLAMETHROWER: return g.has_flamethrower && g.fuel > 0;
    case WEAPON_ROCKET_LAUNCHER: return g.has_rocket_launcher && g.rockets > 0;
    default: return false;
    }
}

/* Whether the weapon in hand has nothing left to fire; the knife never. */
static bool run_dry(uint32_t weapon)
{
    if (is_gun(weapon)) {
        return game_state.ammo == 0;
    }
    if (weapon == WEAPON_FLAMETHROWER) {
        return game_state.fuel == 0;
    }
    return weapon == WEAPON_ROCKET_LAUNCHER && game_state.rockets == 0;
}

/* The best gun owned, when there are bullets. */
static uint32_t best_gun()
{
    // The chain gun beats the machine gun, which beats the pistol. With no bullets the knife is
    // chosen.
    if (game_state.ammo == 0) {
        return WEAPON_KNIFE;
    }
    return game_state.has_chain_gun ? WEAPON_CHAIN_GUN
           : game_state.has_machine_gun ? WEAPON_MACHINE_GUN
                                        : WEAPON_PISTOL;
}

// Prefers the rocket launcher, then the flamethrower, then the best gun. It only sets
// pending_weapon, so the switch waits for update_weapons.
void choose_best_weapon()
{
    uint32_t best = best_gun();
    if (weapon_available(WEAPON_ROCKET_LAUNCHER)) {
        best = WEAPON_ROCKET_LAUNCHER;
    } else if (weapon_available(WEAPON_FLAMETHROWER)) {
        best = WEAPON_FLAMETHROWER;
    }
    game_state.pending_weapon = best;
}

/* What an attack with a dry weapon changes to once it is over. */
static uint32_t replacement_for(uint32_t weapon)
{
    // A dry gun means no gun has bullets, so it moves to rockets, then flames, then the knife. A
    // dry flamethrower moves to rockets or the best gun, and a dry launcher to flames or the best
    // gun.
    const bool rockets = weapon_available(WEAPON_ROCKET_LAUNCHER), flames = weapon_available(WEAPON_FLAMETHROWER);
    if (is_gun(weapon)) {
        return rockets ? WEAPON_ROCKET_LAUNCHER : flames ? WEAPON_FLAMETHROWER : WEAPON_KNIFE;
    }
    if (weapon == WEAPON_FLAMETHROWER) {
        return rockets ? WEAPON_ROCKET_LAUNCHER : best_gun();
    }
    return flames ? WEAPON_FLAMETHROWER : best_gun();
}

static void show_ammo(uint32_t weapon)
{
    if (is_gun(weapon)) {
        status_draw_ammo(game_state.ammo);
    } else if (weapon == WEAPON_FLAMETHROWER) {
        status_draw_ammo(game_state.fuel);
    } else if (weapon == WEAPON_ROCKET_LAUNCHER) {
        status_draw_ammo(game_state.rockets);
    }
}

static void next_weapon()
{
    uint32_t chosen = WEAPON_KNIFE;
    // Looks upward from the pending weapon for the first available one, and falls back to the
    // knife when none is found.
    for (uint32_t w = game_state.pending_weapon + 1; w < WEAPON_COUNT; w++) {
        if (weapon_available(w)) {
            chosen = w;
            break;
        }
    }
    game_state.pending_weapon = chosen;
}

/* Fires a gun, flamethrower or rocket launcher if loaded; a dry one skips
 * to frame 4. The knife always stabs. */
static void fire_or_skip(uint32_t weapon)
{
    if (weapon == WEAPON_KNIFE) {
        stab();
    } else if (run_dry(weapon)) {
        // A dry weapon jumps to frame 4 without firing, where the automatic loop also finds it
        // dry.
        game_state.attack_frame = 4;
    } else if (is_gun(weapon)) {
        fire_bullet();
    } else if (weapon == WEAPON_FLAMETHROWER) {
        fire_flame();
    } else {
        fire_rocket();
    }
}

/* The steps of the sequence after the frame changed. */
static void enter_attack_frame()
{
    GameState &g = game_state;
    const uint32_t weapon = g.weapon;
    // Frame 2 fires every weapon. The chain gun and flamethrower fire again on frame 3, so they
    // shoot twice per cycle.
    if (g.attack_frame == 2 && weapon < WEAPON_COUNT) {
        fire_or_skip(weapon);
    } else if (g.attack_frame == 3 && (weapon == WEAPON_CHAIN_GUN || weapon == WEAPON_FLAMETHROWER)) {
        fire_or_skip(weapon);
    }
    if (g.attack_frame == 4) {
        /* Automatic weapons go round again while the trigger is held. */
        const bool automatic = weapon == WEAPON_MACHINE_GUN || weapon == WEAPON_CHAIN_GUN || weapon == WEAPON_FLAMETHROWER;
        if (play.controls.attack && automatic && !run_dry(weapon)) {
            // Back to frame 2 with a shot at once. The next step reaches frame 3, where the chain
            // gun and flamethrower fire again.
            g.attack_frame = 2;
            if (weapon == WEAPON_FLAMETHROWER) {
                fire_flame();
            } else {
                fire_bullet();
            }
        }
        return;
    }
    if (g.attack_frame < ATTACK_FRAME_END) {
        return;
    }
    // A weapon found dry at the end of the sequence queues the best available weapon.
    if (run_dry(weapon)) {
        choose_best_weapon();
    } else if (weapon == WEAPON_PISTOL && play.controls.attack && !weapons.attack_latch) {
        /* Pressed again during the sequence: the pistol fires once more. */
        weapons.attack_latch = 1;
        // Restarting at frame 1 keeps the sequence running, so the next step reaches frame 2 and
        // fires. The latch holds this to once per press.
        g.attack_frame = 1;
        return;
    }
    g.attack_frame = 0;
    g.attack_timer = 0;
}

void update_weapons()
{
    GameState &g = game_state;
    // next_weapon runs once per press, because the latch is cleared only when the control is
    // released.
    if (!play.controls.next_weapon) {
        weapons.weapon_latch = 0;
    } else if (!weapons.weapon_latch) {
        weapons.weapon_latch = 1;
        next_weapon();
    }
    bool started = false;
    if (!play.controls.attack) {
        weapons.attack_latch = 0;
    } else if (!weapons.attack_latch && g.attack_frame == 0) {
        weapons.attack_latch = 1;
        if (run_dry(g.weapon)) {
            g.pending_weapon = replacement_for(g.weapon);
        }
        g.attack_frame = 1;
        g.attack_timer = ATTACK_FRAME_TICKS;
        started = true;
    }
    // Between attacks, the pending weapon becomes the weapon in hand and its ammunition is shown.
    if (!started && g.attack_frame == 0) {
        if (g.pending_weapon != g.weapon) {
            g.weapon = g.pending_weapon;
            show_ammo(g.weapon);
        }
        return;
    }
    // The timer counts down by tics. When the tics reach it, the overshoot carries into the next
    // frame: timer 2 with 3 tics gives ATTACK_FRAME_TICKS - 1. At most one frame advances per
    // pass.
    if (g.attack_timer > play.tics) {
        g.attack_timer -= play.tics;
        return;
    }
    g.attack_timer = (uint16_t)(g.attack_timer + ATTACK_FRAME_TICKS - play.tics);
    g.attack_frame++;
    enter_attack_frame();
}

void stab()
{
    int d = 0;
    Actor *target = find_target(d);
    // The knife does 0 to 15 damage to the aimed actor within KNIFE_REACH. Otherwise it plays the
    // miss sound.
    if (target && d <= KNIFE_REACH) {
        damage_actor(take_random_byte() & 15, *target);
        request_sound(SOUND_CODE_KNIFE_HIT | EXCLUSIVE_SOUND);
    } else {
        request_sound(SOUND_CODE_KNIFE_MISS | EXCLUSIVE_SOUND);
    }
}

void fire_bullet()
{
    static const uint16_t SOUNDS[] = {0, SOUND_CODE_PISTOL, SOUND_CODE_MACHINE_GUN, SOUND_CODE_CHAIN_GUN};
    GameState &g = game_state;
    // The table is indexed by gun number. A weapon that is not a gun uses the pistol's sound.
    request_sound(SOUNDS[is_gun(g.weapon) ? g.weapon : WEAPON_PISTOL] | EXCLUSIVE_SOUND);
    feedback_weapon_fired(g.weapon);
    play.noise = 1;
    // God mode fires without spending, and ammo never goes below 0.
    if (!g.god_mode && g.ammo > 0) {
        g.ammo--;
    }
    status_draw_ammo(g.ammo);
    int d = 0;
    if (Actor *target = find_target(d)) {
        // Damage is 0 to 15 under BULLET_CLOSE_RANGE and 0 to 7 beyond it.
        damage_actor(take_random_byte() & (d < BULLET_CLOSE_RANGE ? 15 : 7), *target);
    }
}

/* A flame or rocket a quarter tile ahead of the player, flying a fifth of
 * a tile per tick along the view. */
static void launch(uint16_t shape, uint16_t kind)
{
    const Actor &player = world.actors[0];
    // & 511 keeps the heading inside the tables. The start offset is the table entry divided by 4,
    // the step per tick is the entry divided by 5, and y is reduced by sine as in add_step.
    const int a = game_state.angle & 511;
    Projectile &p = add_projectile();
    p.x = (uint16_t)(player.x + cos_table[a] / 4);
    p.y = (uint16_t)(player.y - sin_table[a] / 4);
    p.dx = (int16_t)(cos_table[a] / 5);
    p.dy = (int16_t)(-sin_table[a] / 5);
    p.area = player.area;
    p.shape = shape;
    p.kind = kind;
    // The flags include only actors, so a projectile launched here never hurts the player.
    p.flags = PROJECTILE_HURTS_ACTORS | PROJECTILE_FLYING;
}

void fire_flame()
{
    GameState &g = game_state;
    play.noise = 1;
    request_sound(SOUND_CODE_FLAME | EXCLUSIVE_SOUND);
    feedback_weapon_fired(g.weapon);
    if (!g.god_mode && g.fuel > 0) {
        g.fuel--;
    }
    status_draw_ammo(g.fuel);
    launch(5, PROJECTILE_FLAME);
}

void fire_rocket()
{
    GameState &g = game_state;
    request_sound(SOUND_CODE_ROCKET | EXCLUSIVE_SOUND);
    feedback_weapon_fired(g.weapon);
    play.noise = 1;
    if (!g.god_mode && g.rockets > 0) {
        g.rockets--;
    }
    status_draw_ammo(g.rockets);
    launch(1, PROJECTILE_ROCKET);
}
