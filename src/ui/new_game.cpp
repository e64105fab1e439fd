#include "ui/new_game.h"

/* Stand-in until the scenario list and difficulty screens land. */
bool new_game_flow() { return false; }
