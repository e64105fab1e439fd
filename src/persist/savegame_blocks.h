/* What the saved game's writer, checker, reader and restorer share, and
 * no other file includes: the sizes of the file's blocks (the in-memory
 * records' sizes, which savegame_layout.cpp asserts), the check that finds
 * the blocks in a file, and the message of the last failure. */
#pragma once

#include "base/fatal.h"
#include "persist/savegame.h"

#include <cstdint>

constexpr uint32_t PUSHWALL_BYTES = 18;
constexpr uint32_t PROJECTILE_BYTES = 16;
constexpr uint32_t ACTOR_BYTES = 36;
constexpr uint32_t DOOR_BYTES = 16;
constexpr uint32_t STATIC_BYTES = 8;
constexpr uint32_t TILE_MAP_BYTES = 8192;
constexpr uint32_t CONNECTION_BYTES = 2;
constexpr uint32_t AWAKE_BYTES = 64;
constexpr uint32_t WALL_ROWS_BYTES = 8512;
constexpr uint32_t BSP_BYTES = 6;

/* Everything of the file but the partition tree, whose length is the
 * loaded level's: the header, the path, and each block present, its count
 * within its array and its values within the tables they index. Fills
 * `layout` with the blocks' positions; false for a file no load accepts. */
bool savegame_check(const uint8_t *bytes, uint32_t length, SavegameLayout *layout);

/* The partition tree, the one block whose length is the level's: the
 * file holds the level map's bsp_count records, the moving pushwall's face
 * lies among them, and the renderer can walk them. Checked against the
 * saved level's map when the file is read, and again against the loaded
 * level before the world is restored. */
bool savegame_tree_fits(const uint8_t *bytes, uint32_t length, const SavegameLayout &layout, uint16_t bsp_count);

/* Sets savegame.message. */
void savegame_set_message(const char *format, ...) STAHL_PRINTF(1);
