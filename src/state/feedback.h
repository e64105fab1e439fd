/* What the game world tells the player's hands beyond picture and sound: a
 * blow the player took and a shot the player fired. The platform layer
 * fills the hooks at start-up to rumble the gamepads; tools and tests that
 * leave them empty feel nothing. The hooks only listen: the world goes on
 * the same whatever they do. Main thread only. */
#pragma once

#include <cstdint>

struct FeedbackHooks {
    void (*player_hurt)(uint16_t damage);
    void (*weapon_fired)(uint32_t weapon);
};
extern FeedbackHooks feedback;

inline void feedback_player_hurt(uint16_t damage)
{
    if (feedback.player_hurt) {
        feedback.player_hurt(damage);
    }
}

inline void feedback_weapon_fired(uint32_t weapon)
{
    if (feedback.weapon_fired) {
        feedback.weapon_fired(weapon);
    }
}
