/*
 * Adds points to the score, grants an extra life at each EXTRA_LIFE_POINTS threshold crossed, and
 * redraws lives and score on the status bar.
 */
#include "world/score.h"

#include "audio/audio.h"
#include "hud/status_bar.h"
#include "state/game_state.h"
#include "world/sound_ids.h"

void add_points(uint32_t points)
{
    GameState &g = game_state;
    g.score += points;
    /* A threshold that would wrap past the largest score is never passed. */
    while (g.score >= g.next_extra_life && g.next_extra_life <= UINT32_MAX - EXTRA_LIFE_POINTS) {
        g.next_extra_life += EXTRA_LIFE_POINTS;
        // Lives stop at 10, but the threshold still moves and the sound still plays.
        if (g.lives <= 9) {
            g.lives++;
            if (!status_bar.tally_running) {
                status_draw_lives();
            }
        }
        play_sound(SOUND_EXTRA_LIFE);
    }
    status_draw_score(g.score);
}
