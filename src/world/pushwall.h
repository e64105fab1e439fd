/* Secret sliding walls: one at a time moves two tiles away from the player
 * who pushed it. */
#pragma once

#include <cstdint>

/* Distance travelled each tick, in 1/256 tile. */
constexpr uint16_t PUSHWALL_SPEED = 4;
constexpr uint16_t PUSHWALL_TILES = 2;

/* Whether the pushwall at (column, row) can move towards `direction`
 * (0 north, 1 east, 2 south, 3 west): the tile it would enter is on the
 * map. */
bool pushwall_can_start(int column, int row, int direction);

/* Sets the pushwall at (column, row) moving towards `direction`. Only when
 * none moves and pushwall_can_start holds. */
void start_pushwall(int column, int row, int direction);

/* Moves the pushwall by play.tics, if one is moving. */
void update_pushwall();
