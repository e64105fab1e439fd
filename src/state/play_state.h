/* What the play loop carries from pass to pass besides GameState; none of
 * it is saved. */
#pragma once

#include <cstdint>

struct PlayState {
    /* Face picture the status bar shows: 0..4 healthy, 5..9 the same looks
     * hurt. */
    uint16_t face_frame;
};
extern PlayState play;
