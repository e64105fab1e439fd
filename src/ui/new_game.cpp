#include "ui/new_game.h"

/* Stand-ins until the screens land. */
void intro_run() {}
bool new_game_flow() { return false; }
