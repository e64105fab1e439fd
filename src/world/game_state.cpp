/*
 * Defines the one GameState object that the world code reads and changes.
 */
#include "world/game_state.h"

GameState game_state;
