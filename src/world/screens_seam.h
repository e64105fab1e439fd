/* The screens that run between and around play: the death, victory and
 * intermission sequences, and restoring a saved game. Until they land
 * these do nothing: the sequences are skipped and a saved game is not
 * restored. */
#pragma once

#include "renderer/render.h"
#include "state/game_state.h"

#include <cstdint>

/* After `lives` was decremented for a death. Until the screens land, only
 * what the next life needs: the weapon lowered, then, with lives left,
 * full health and, above the easiest difficulty, the starting arms. */
inline void death_sequence()
{
    GameState &g = game_state;
    g.attack_frame = 0;
    frame_inputs.weapon_hidden = 1;
    if (g.lives == 0) {
        return;
    }
    g.health = 100;
    if (g.difficulty != 0) {
        g.weapon = g.pending_weapon = 1;
        g.has_machine_gun = g.has_chain_gun = g.has_rocket_launcher = g.has_flamethrower = 0;
        g.ammo = 16;
        g.max_ammo = 99;
        g.fuel = g.rockets = 0;
        g.keys = 0;
    } else if (g.ammo < 32) {
        g.ammo = 32;
    }
    g.attack_frame = g.attack_timer = 0;
}
/* When the exit leads past the last level; returns on a press. */
inline void victory_sequence() {}
/* The tallies after a finished level. */
inline void intermission() {}
/* Restores the saved world over the freshly loaded level. */
inline void savegame_restore_world() {}
