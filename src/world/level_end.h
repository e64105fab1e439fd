/* What the world does between two periods of play, the same whoever plays:
 * the game's level loop with its screens, the game playing a demo, and the
 * headless runner. The screens (death, intermission, victory) only show
 * these steps; a world that skipped one of them would not be the world the
 * next level starts from in the game. */
#pragma once

#include <cstdint>

/* The view squared on what killed the player, where the death turn ends:
 * it stays so on the game-over screen, and a saved game keeps it. */
void level_end_face_killer();

/* After a death: a life less, the weapon lowered, the view on the killer
 * and, while lives remain, the next life's refill. True while lives
 * remain. */
bool level_end_death();

/* Whether the finished level (by the outcome) is tallied, its bonus paid and
 * its figures added to the game's: every exit but the level-skip cheat. */
bool level_end_tallied();

/* The bonus the tally pays for the finished level: 50 points a second under
 * par and the perfect-ratio bonus for each ratio shown at exactly 100 %. */
uint32_t level_end_bonus();

enum LevelEndNext {
    LEVEL_END_NEXT_LEVEL,  /* GameState's next_level is the level to play */
    LEVEL_END_VICTORY,     /* the exit led past the last level */
    LEVEL_END_BROKEN,      /* the level table names a level it does not hold */
};

/* After a finished level, at once, as the tally would leave it: the next
 * level chosen, and the bonus and the totals when tallied. The finished
 * level is still the current one, so a demo that ends here ends with it. */
LevelEndNext level_end_finished();

/* On to the next level after LEVEL_END_NEXT_LEVEL: the finished level left
 * (its keys dropped, its map released) and next_level made current. */
void level_end_go_on();
