/*
 * Carries out the world's part of a death and of the closing screens: lowering the weapon,
 * restocking the next life, stepping the view toward the killer and advancing the centred shape's
 * pulse. Headings here run 0..511; shifting one left by 7 spreads it over the whole 16-bit circle,
 * so uint16_t arithmetic handles the wrap at a full turn.
 */
#include "world/death_victory.h"

#include "renderer/render.h"
#include "state/game_state.h"

/* Bullets the easiest difficulty tops a new life up to; what the harder
 * ones start it with. */
static constexpr uint16_t EASY_LIFE_AMMO = 32;
static constexpr uint16_t LIFE_AMMO = 16;
static constexpr uint16_t LIFE_MAX_AMMO = 99;
static constexpr uint16_t WHOLE_HEADING = 0xFF80;

void death_lower_weapon()
{
    game_state.attack_frame = 0;
    frame_inputs.weapon_hidden = 1;
}

void death_refill()
{
    GameState &g = game_state;
    g.health = 100;
    if (g.difficulty != 0) {
        g.weapon = g.pending_weapon = 1;
        g.has_machine_gun = g.has_chain_gun = g.has_rocket_launcher = g.has_flamethrower = 0;
        g.ammo = LIFE_AMMO;
        g.max_ammo = LIFE_MAX_AMMO;
        g.fuel = g.rockets = 0;
        g.keys = 0;
    } else if (g.ammo < EASY_LIFE_AMMO) {
        g.ammo = EASY_LIFE_AMMO;
    }
    g.attack_frame = g.attack_timer = 0;
}

int16_t death_turn_step(uint16_t target, uint16_t angle)
{
    // E.g. angle 500 is 64000 in 16 bits; toward target 0 the difference comes out as 1536,
    // turning up through 0 the short way, and 1536 / 30 gives a step of 51.
    const int16_t difference = (int16_t)(uint16_t)((target & WHOLE_HEADING) - (uint16_t)(angle << 7));
    return (int16_t)(difference / (int)DEATH_TURN_TICKS);
}

uint16_t death_turn_heading(uint16_t angle, int16_t step, uint16_t ticks)
{
    // The product may be negative; the uint16_t cast wraps it round the circle before the shift by
    // 7 returns to 0..511.
    const uint16_t a = (uint16_t)((uint16_t)(angle << 7) + ticks * step);
    return (uint16_t)(a >> 7);
}

uint16_t overlay_pulse_next(const OverlayPulse &pulse, uint16_t scale, bool &falling)
{
    if (falling) {
        scale = (uint16_t)(scale - pulse.swing);
        // E.g. GAME_OVER_PULSE falling from 120 by 2 reaches 100 and then turns to rising; rising,
        // it turns back on reaching 120.
        falling = scale > pulse.low;
    } else {
        scale = (uint16_t)(scale + pulse.swing);
        falling = scale >= pulse.high;
    }
    return scale;
}
