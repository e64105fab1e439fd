/* The automap: a full-screen overview of the level from 16 x 16 pictures,
 * one per tile, showing the walls whose faces the 3D view has shown, the
 * doors among them and an arrow for the player. The world stands still
 * while it shows. */
#pragma once

#include <cstdint>

constexpr int MINIATURE_SIDE = 16;
constexpr int MINIATURE_COUNT = 69;
constexpr uint16_t MINIATURE_DOOR = 59;
constexpr uint16_t MINIATURE_ARROW_NORTH = 64;
constexpr uint16_t MINIATURE_ARROW_EAST = 65;
constexpr uint16_t MINIATURE_ARROW_SOUTH = 66;
constexpr uint16_t MINIATURE_ARROW_WEST = 67;
constexpr uint16_t MINIATURE_PUSHWALL_MARK = 68;
constexpr uint8_t AUTOMAP_BACKGROUND = 47;

struct AutomapState {
    /* Set by a cheat word: pushwalls show their mark. Not saved. */
    uint8_t marking;
    /* The miniatures while the automap shows, else none. */
    uint8_t *miniatures;
};
extern AutomapState automap;

/* Runs the automap until the player closes it: 0, or the non-zero result
 * of the in-game menu opened from it. Always leaves outcome at
 * OUTCOME_PLAYING. */
int32_t automap_run();

/* Draws one automap frame with tile (col0, row0) in the top-left corner
 * over the cleared FrameBuffer. automap_run presents it. */
void automap_draw(uint16_t col0, uint16_t row0);
