/* What the play loop carries from pass to pass besides GameState; none of
 * it is saved. The drawing switches of the view (weapon hidden, the
 * centred shape, the pending palette fade) are the renderer's
 * frame_inputs. */
#pragma once

#include <cstdint>

/* The controls of one pass, rebuilt from the PlayerCommand every pass and
 * cleared at every level start. One byte each, in this order. */
struct ControlState {
    uint8_t forward;
    uint8_t turn_right;
    uint8_t backward;
    uint8_t turn_left;
    uint8_t strafe_left;
    uint8_t strafe_right;
    uint8_t attack;
    uint8_t use;
    uint8_t run;          /* the Run or the Strafe action */
    uint8_t next_weapon;
};
static_assert(sizeof(ControlState) == 10);

/* Below this health the face pictures from HURT_FACE_BASE are shown. */
constexpr uint16_t HURT_FACE_HEALTH = 26;
constexpr uint16_t HURT_FACE_BASE = 5;

struct PlayState {
    /* 60 Hz tick count at the previous pass, truncated to 16 bits. */
    uint16_t play_clock;
    /* Ticks the world advances in this pass: 0..4. */
    uint16_t tics;
    /* Set when the player fired in this pass; actors in awake areas hear it. */
    uint8_t noise;
    /* Set by every position the player's collision test accepted in this
     * pass; the actors read it. */
    uint8_t moved;
    /* The use control acts once per press. */
    uint8_t use_latch;
    /* Ticks until the status-bar face changes. */
    uint16_t face_timer;
    /* Face picture the status bar shows: 0..4 healthy, 5..9 the same looks
     * hurt. */
    uint16_t face_frame;
    ControlState controls;
};
extern PlayState play;
