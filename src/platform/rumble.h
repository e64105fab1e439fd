/* Gamepad rumble: a short one when the player is hurt, stronger for a
 * heavier blow, and a light one at each shot of a firing weapon, on every
 * open gamepad that can rumble, while the "Rumble" setting is on. The
 * world announces blows and shots through its feedback hooks
 * (state/feedback.h), which rumble_connect fills. */
#pragma once

#include <SDL3/SDL.h>
#include <cstdint>

/* Strengths of the heavy (low-frequency) and light (high-frequency)
 * motors, 0..65535, and how long they run; a duration of 0 is no rumble. */
struct RumbleEffect {
    uint16_t low;
    uint16_t high;
    uint32_t ms;
};

struct RumbleState {
    /* SDL's call, made once per gamepad; tests put a recorder here. */
    bool (*rumble_gamepad)(SDL_Gamepad *pad, Uint16 low, Uint16 high, Uint32 ms);
};
extern RumbleState rumble;

/* A blow of `damage` health points: none for 0, then stronger and longer
 * with the damage up to full strength. */
RumbleEffect rumble_for_hurt(uint16_t damage);
/* A shot of weapon 1..5 (Weapon); none for the knife and anything else. */
RumbleEffect rumble_for_shot(uint32_t weapon);

/* Starts the effect on every open gamepad that can rumble, unless the
 * setting is off or the effect is none. */
void rumble_gamepads(RumbleEffect effect);

/* The hooks the world calls. */
void rumble_player_hurt(uint16_t damage);
void rumble_weapon_fired(uint32_t weapon);

/* Points the world's feedback hooks at the two above. */
void rumble_connect();
