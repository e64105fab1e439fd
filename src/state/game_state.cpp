/*
 * Defines the one global GameState record and turns outcome codes into short report names.
 */
#include "state/game_state.h"

GameState game_state;

const char *outcome_name(int32_t outcome)
{
    switch (outcome) {
    case OUTCOME_EXIT: return "exit";
    case OUTCOME_SECRET_EXIT: return "secret exit";
    case OUTCOME_WARP: return "warp";
    case OUTCOME_DIED: return "died";
    case OUTCOME_NEW_GAME: return "new game";
    case OUTCOME_LOAD_GAME: return "saved game loaded";
    // Outcomes without a name of their own, such as none, playing and automap, land here.
    default: return "stopped";
    }
}
