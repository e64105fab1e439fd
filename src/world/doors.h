/* Doors: the opening and closing cycle, keys and locks, and the area
 * connections an open door makes, which decide which actors are awake. */
#pragma once

#include "state/world.h"

#include <cstdint>

/* Ticks an open door waits before it tries to close. */
constexpr uint16_t DOOR_OPEN_TICKS = 120;
/* Ticks before another try when something lies in the doorway. */
constexpr uint16_t DOOR_RETRY_TICKS = 60;
/* Units a door moves per tick. */
constexpr uint16_t DOOR_SPEED = 4;
/* The player within this many units of the door's centre on both axes
 * keeps it open. */
constexpr int32_t DOOR_PLAYER_CLEARANCE = 218;

/* Advances every door by play.tics. */
void update_doors();

/* The player's use control on door `number`: opens, closes, or reports it
 * locked. */
void use_door(uint16_t number);

/* An open door (or an opening one, which closes at once) starts closing
 * unless its doorway is taken. */
void try_close_door(Door &door);
