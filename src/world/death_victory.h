/* The game world's side of the death and victory sequences: what a death
 * does to the player's arms, the turn toward the killer, and the pulsing
 * of the centred shape. The sequences themselves, which wait, render and
 * present, are the application's; the headless runner uses the state
 * changes alone. */
#pragma once

#include <cstdint>

/* Ticks the turn toward the killer takes. */
constexpr uint16_t DEATH_TURN_TICKS = 30;

/* The first state change of a death: no attack under way, no weapon
 * drawn. */
void death_lower_weapon();

/* What the next life starts with, after `lives` was decremented and is
 * still above 0: full health; above the easiest difficulty the pistol
 * with 16 bullets, no other weapon, fuel, rockets or keys and max_ammo
 * 99; at the easiest at least 32 bullets and everything else kept. The
 * attack is reset in both cases. */
void death_refill();

/* The step the view's 16-bit heading takes each tick to turn from
 * 128 x `angle` to `target` (rounded down to a whole heading) in
 * DEATH_TURN_TICKS ticks: the signed 16-bit difference, which takes the
 * shorter way round, divided by the ticks toward zero. 0 when the view
 * already faces the target. */
int16_t death_turn_step(uint16_t target, uint16_t angle);

/* The heading (0..511) `ticks` ticks into a turn that started at `angle`
 * with `step`. */
uint16_t death_turn_heading(uint16_t angle, int16_t step, uint16_t ticks);

/* How the centred shape of the game-over and victory screens grows and
 * then pulses: it grows from `grow` by `grow` while below `high`, then
 * stands at `high` and swings between `high` and `low` by `swing`. */
struct OverlayPulse {
    uint16_t grow;
    uint16_t low;
    uint16_t high;
    uint16_t swing;
};
constexpr uint16_t GAME_OVER_SHAPE = 3;
constexpr uint16_t VICTORY_SHAPE = 8;
constexpr OverlayPulse GAME_OVER_PULSE = {8, 100, 120, 2};
constexpr OverlayPulse VICTORY_PULSE = {16, 200, 240, 4};

/* The next scale of the swing after one drawn at `scale`; `falling` says
 * the way and turns at either end. */
uint16_t overlay_pulse_next(const OverlayPulse &pulse, uint16_t scale, bool &falling);
