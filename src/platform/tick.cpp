/*
 * Paces the main loop at one tick per TICK_NS. It sleeps until the tick after last_tick, or, when
 * already late, moves last_tick to now without sleeping.
 */
#include "platform/events.h"

EventLoopState event_loop;

void wait_next_tick()
{
    const uint64_t now = SDL_GetTicksNS();
    const int64_t remaining = (int64_t)((uint64_t)(event_loop.last_tick + 1) * TICK_NS) - (int64_t)now;
    if (remaining > 0) {
        SDL_DelayNS((uint64_t)remaining);
        event_loop.last_tick = (uint32_t)(now / TICK_NS + 1);
    } else {
        event_loop.last_tick = (uint32_t)(now / TICK_NS);
    }
}
