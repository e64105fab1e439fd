/*
 * Storage for the single WorldState that the map loader rebuilds at each level start.
 */
#include "state/world.h"

WorldState world;
