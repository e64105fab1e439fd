/* What a death does to the player's arms, the turn toward the killer (the
 * shorter way, in 30 ticks) and the pulsing of the centred shape. */
#include "renderer/render.h"
#include "state/game_state.h"
#include "world/death_victory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// Builds a dead player (health 0, two lives) with every weapon flag set and non-zero arms, keys,
// score and treasure, so each refill case can see which fields survive.
GameState armed_player(uint16_t difficulty)
{
    GameState g = {};
    g.difficulty = difficulty;
    g.lives = 2;
    g.health = 0;
    g.weapon = 3;
    g.pending_weapon = 5;
    g.has_machine_gun = g.has_chain_gun = g.has_rocket_launcher = g.has_flamethrower = 1;
    g.max_ammo = 199;
    g.fuel = 40;
    g.rockets = 7;
    g.keys = 3;
    g.attack_frame = 2;
    g.attack_timer = 5;
    g.score = 4321;
    g.treasure = 12;
    return g;
}

// Lowering clears attack_frame and hides the weapon through the global frame_inputs, but leaves
// the attack timer as it was.
TEST(Death, LoweringTheWeapon)
{
    game_state = armed_player(1);
    frame_inputs.weapon_hidden = 0;
    death_lower_weapon();
    EXPECT_EQ(game_state.attack_frame, 0);
    EXPECT_EQ(frame_inputs.weapon_hidden, 1);
    EXPECT_EQ(game_state.attack_timer, 5) << "the timer is reset by the refill only";
}

// Difficulty 0 keeps every weapon, key and reserve and only raises ammo to at least 32, so 10
// becomes 32 and 50 stays 50. Any higher difficulty strips the player back to weapon 1 with
// max_ammo 99 and sets ammo to 16, whether it was 5 or 50. Score, treasure and lives are unchanged
// in every case.
TEST(Death, RefillForTheNextLife)
{
    struct Case {
        uint16_t difficulty, ammo;
        uint16_t new_ammo;
        bool keeps_arms;
    };
    const Case cases[] = {
        {0, 10, 32, true},   /* topped up to 32 */
        {0, 50, 50, true},   /* more is kept */
        {1, 50, 16, false},
        {3, 5, 16, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "difficulty " << c.difficulty << ", ammo " << c.ammo);
        game_state = armed_player(c.difficulty);
        game_state.ammo = c.ammo;
        const GameState before = game_state;
        death_refill();
        const GameState &g = game_state;
        EXPECT_EQ(g.health, 100);
        EXPECT_EQ(g.ammo, c.new_ammo);
        EXPECT_EQ(g.attack_frame, 0);
        EXPECT_EQ(g.attack_timer, 0);
        EXPECT_EQ(g.score, before.score);
        EXPECT_EQ(g.treasure, before.treasure);
        EXPECT_EQ(g.lives, before.lives);
        if (c.keeps_arms) {
            EXPECT_EQ(g.weapon, before.weapon);
            EXPECT_EQ(g.pending_weapon, before.pending_weapon);
            EXPECT_EQ(g.has_flamethrower, 1);
            EXPECT_EQ(g.max_ammo, 199);
            EXPECT_EQ(g.fuel, 40);
            EXPECT_EQ(g.rockets, 7);
            EXPECT_EQ(g.keys, 3);
        } else {
            EXPECT_EQ(g.weapon, 1u);
            EXPECT_EQ(g.pending_weapon, 1u);
            EXPECT_EQ(g.has_machine_gun + g.has_chain_gun + g.has_rocket_launcher + g.has_flamethrower, 0);
            EXPECT_EQ(g.max_ammo, 99);
            EXPECT_EQ(g.fuel, 0);
            EXPECT_EQ(g.rockets, 0);
            EXPECT_EQ(g.keys, 0);
        }
    }
    // Clears the global state so later tests do not start from this test's last case.
    game_state = {};
}

// Targets are 16-bit angles and headings stay below 512, so one heading is 128 target units and
// the target's low 7 bits are dropped. The step is the signed 16-bit difference divided by 30 and
// truncated toward zero. From heading 500 (64000) to 0x0100 the difference wraps to 1792, giving
// 59. From heading 4 (512) to 0xFF00 it is -768, giving -25. Exactly half a turn, -32768, goes the
// negative way as -1092.
TEST(Death, TheTurnTakesTheShorterWay)
{
    struct Case {
        const char *name;
        uint16_t angle, target;
        int16_t step;
    };
    const Case cases[] = {
        {"east to north, counter-clockwise", 0, 0x4000, 546},
        {"east to south, clockwise", 0, 0xC000, -546},
        {"across east from below", 500, 0x0100, 59},
        {"across east from above", 4, 0xFF00, -25},
        {"half a turn goes the negative way", 0, 0x8000, -1092},
        {"already facing: the low bits do not count", 128, 0x407F, 0},
        {"less than a heading a tick", 10, 0x0580, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t step = death_turn_step(c.target, c.angle);
        EXPECT_EQ(step, c.step);
        /* Each tick the heading moves by step, and after the 30 ticks it
         * stands within a whole step of the target, before being squared
         * on it. */
        uint16_t previous = c.angle;
        for (uint16_t tick = 1; tick <= DEATH_TURN_TICKS; tick++) {
            const uint16_t heading = death_turn_heading(c.angle, step, tick);
            ASSERT_LT(heading, 512);
            // Shifting the 9-bit difference into the top of 16 bits and back sign-extends it, so a
            // move across heading 0 counts as a small step.
            const int moved = (int16_t)(uint16_t)((heading - previous) << 7) >> 7;
            EXPECT_LE(std::abs(moved), std::abs(step) / 128 + 1) << "tick " << tick;
            previous = heading;
        }
        // The allowance is one heading of rounding plus at most 29 units lost to truncating the
        // step, since the remainder of the division by 30 is below 30.
        const int left = (int16_t)(uint16_t)((c.target & 0xFF80) - (previous << 7));
        EXPECT_LT(std::abs(left), 128 + 30) << "ends next to the target";
    }
}

TEST(Overlay, GameOverAndVictoryPulse)
{
    struct Case {
        const char *name;
        OverlayPulse pulse;
        std::vector<uint16_t> drawn;  /* from the top of the swing */
    };
    const Case cases[] = {
        {"game over", GAME_OVER_PULSE,
         {120, 118, 116, 114, 112, 110, 108, 106, 104, 102, 100, 102, 104, 106, 108, 110, 112, 114, 116, 118, 120, 118}},
        {"victory", VICTORY_PULSE, {240, 236, 232, 228, 224, 220, 216, 212, 208, 204, 200, 204, 208, 212, 216, 220, 224,
                                    228, 232, 236, 240, 236}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each swing starts at the top value while falling, and the returned scale is what the
        // next tick draws. Game over moves by 2 between 120 and 100, victory by 4 between 240 and
        // 200, and each end is drawn once before the scale turns.
        uint16_t scale = c.pulse.high;
        bool falling = true;
        std::vector<uint16_t> drawn;
        for (size_t i = 0; i < c.drawn.size(); i++) {
            drawn.push_back(scale);
            scale = overlay_pulse_next(c.pulse, scale, falling);
        }
        EXPECT_EQ(drawn, c.drawn);
    }
}

}  // namespace
