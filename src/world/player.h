/* The player's movement and use control: turning, walking, running and
 * strafing from the controls and the accumulated mouse and stick motion,
 * collisions with walls, closed doors, the map edge and actors by halving
 * and sliding, and the use control on the tile in front. */
#pragma once

#include <cstdint>

constexpr uint16_t WALK_STEP = 25;   /* units per tick */
constexpr uint16_t RUN_STEP = 45;
constexpr uint16_t WALK_TURN = 4;    /* headings per tick */
constexpr uint16_t RUN_TURN = 6;
constexpr uint16_t MAX_DISPLACEMENT = 255;
/* Half the side of the square the player fills against walls. */
constexpr int32_t PLAYER_HALF_WIDTH = 88;
/* An actor this close on both axes blocks the player. */
constexpr int32_t ACTOR_BLOCK_DISTANCE = 191;
/* Motion accumulators count in eighths of a unit step. */
constexpr int32_t MOTION_SCALE = 8;

/* Once per pass: move_player, the use control, then the weapons. */
void player_update();

/* Turns and moves actor 0 from play.controls, play.tics, the AlwaysRun
 * setting and the motion accumulators, which it clears. */
void move_player();

/* Whether the player may stand at (x, y); picks up the items it touches on
 * the way and sets play.moved when the answer is yes. */
bool try_move(int32_t x, int32_t y);

/* The use control: acts once per press on the tile in front. */
void player_use();
