/* The in-game menu, until the menus land: it never opens. */
#pragma once

#include "state/game_state.h"

#include <cstdint>

/* The in-game menu; `in_game` when opened from play. Returns 0 (closed),
 * OUTCOME_NEW_GAME, OUTCOME_LOAD_GAME or MENU_BACK_TO_TITLE. */
inline int32_t menu_run(bool in_game) { (void)in_game; return 0; }
