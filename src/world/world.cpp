/*
 * Defines the one WorldState instance that the program shares.
 */
#include "world/world.h"

WorldState world;
