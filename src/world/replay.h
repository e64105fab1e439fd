/* One recorded pass given back to the world: what the player's devices and
 * the clock gave that pass in play, and what else changed between it and
 * the pass before (a weapon key, cheat words, Always Run). The screen mode,
 * which decides the frame the guns aim through, is the caller's to set, as
 * the window and the headless runner each draw their own frame. */
#pragma once

#include "persist/demo_file.h"

/* Readies the world for world_pass as the recorded pass found it. */
void replay_pass(const DemoPass &pass);
