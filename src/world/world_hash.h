/* A 64-bit fingerprint of everything the game world keeps: the saved
 * block of GameState and the difficulty, the random table's position, the
 * tile map, the actors, static objects, doors, projectiles, the moving
 * pushwall, the area connections and awake flags, and the level map's
 * tile bytes. Two worlds with the same hash play on alike; the headless
 * runner prints it. */
#pragma once

#include <cstdint>

uint64_t world_hash();

/* The same without what a saved game does not keep (the difficulty and the
 * random table's position): the program logs it where a game can be saved
 * and where one was restored, so that a save can be compared with its
 * reload. */
uint64_t saved_world_hash();
