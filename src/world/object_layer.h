/* The map's object layer: the loaded map's tile bytes, where an actor
 * standing on a tile with TILE_ACTOR leaves its index. Saved with the
 * game. */
#pragma once

#include <cstdint>

/* The byte at a column and row, both below MAP_SIZE; without a loaded map
 * a scratch byte. */
uint8_t &object_at(int column, int row);
