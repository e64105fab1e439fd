/* A 64-bit fingerprint of everything the game world keeps: the saved
 * block of GameState and the difficulty, the random table's position, the
 * tile map, the actors, static objects, doors, projectiles, the moving
 * pushwall, the area connections and awake flags, and the level map's
 * tile bytes. Two worlds with the same hash play on alike; the headless
 * runner prints it, and the program logs it where a saved game is taken
 * or restored so that a save can be compared with its reload. */
#pragma once

#include <cstdint>

uint64_t world_hash();
