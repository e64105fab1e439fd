/* The scenario saved-game tests, seeds and the saved-game fuzz target play
 * on: two levels of a walled room cut in two by a wall line with a door
 * and a pushwall in it, the player, a few actors of different kinds and
 * items, and a small partition tree holding the face the pushwall shows
 * when pushed north. Level 1 is the same room with fewer objects and a
 * tree of a different length, so that a world restored onto the wrong
 * level shows. */
#pragma once

#include "writer/fork_writer.h"
#include "writer/level_writer.h"

#include <cstdint>

/* Where things stand on the maps. */
constexpr int SAVEGAME_WALL_ROW = 20;
constexpr int SAVEGAME_DOOR_COLUMN = 10;
constexpr int SAVEGAME_PUSHWALL_COLUMN = 40;
/* The pushwall's south face in the tree of level 0. */
constexpr uint16_t SAVEGAME_PUSHWALL_FACE = 2;

LevelMapPlan savegame_level_map(int level);

/* The resources of a scenario of `level_count` levels (1 or 2) on these
 * maps, with the textures and shapes of level_test_resources. */
std::vector<ForkResource> savegame_scenario_resources(uint16_t level_count);

/* Releases everything a saved game loaded onto these scenarios holds: the
 * restore source, the level and its graphics, the game tables, the
 * resource files and the saved-game paths. */
void savegame_scenario_release();
