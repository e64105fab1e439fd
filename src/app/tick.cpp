/*
 * Paces the loop to one tick per TICK_NS nanoseconds: it sleeps to the start of the tick after
 * last_tick, or, when already late, resyncs to the current tick without catching up.
 */
#include "app/app.h"

void wait_next_tick()
{
    const uint64_t now = SDL_GetTicksNS();
    const int64_t remaining = (int64_t)((uint64_t)(app.last_tick + 1) * TICK_NS) - (int64_t)now;
    if (remaining > 0) {
        SDL_DelayNS((uint64_t)remaining);
        app.last_tick = (uint32_t)(now / TICK_NS + 1);
    } else {
        app.last_tick = (uint32_t)(now / TICK_NS);
    }
}
