/* The score and the extra lives it earns, for the actors that are killed
 * and the level's tally that hands over its bonus. */
#pragma once

#include <cstdint>

constexpr uint32_t EXTRA_LIFE_POINTS = 20000;

/* Adds to the score and grants a life at every 20000 points passed. */
void add_points(uint32_t points);
