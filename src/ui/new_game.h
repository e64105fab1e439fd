/* The screens around the game proper: the intro at start-up and the
 * new-game flow (a scenario from a scrolling list, then a difficulty). */
#pragma once

/* Shown once at start-up. */
void intro_run();
/* True when a scenario has been opened and a new game set up (`outcome`
 * is OUTCOME_NEW_GAME); false when cancelled. */
bool new_game_flow();
