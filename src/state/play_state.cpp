/*
 * Storage for the single PlayState the play loop carries between passes.
 */
#include "state/play_state.h"

PlayState play;
