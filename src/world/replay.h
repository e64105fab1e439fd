/* One recorded pass given back to the world: what the player's devices and
 * the clock gave that pass in play, what else changed between it and the
 * pass before (a weapon key, cheat words, Always Run, the screen size), and
 * the frames the game drew before it, since the guns aim through the last
 * frame drawn. The window and the headless runner each set a screen mode
 * and draw a frame their own way; the rule of which frames is this one. */
#pragma once

#include "persist/demo_file.h"

struct ReplayScreen {
    void (*set_mode)(int mode);  /* the frame and the view at the new size */
    void (*draw_frame)();        /* one frame of the view as it stands */
};

/* Readies the world for world_pass as the recorded pass found it. A size
 * changed in play is drawn at once, before the pass, as the game's screen
 * size dialog does; a level's first pass follows no frame, as the game's
 * level start draws none. */
void replay_pass(const DemoPass &pass, const ReplayScreen &screen);
