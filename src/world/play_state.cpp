/*
 * Holds the one shared play state object, play, that the world code reads and writes.
 */
#include "world/play_state.h"

PlayState play;
