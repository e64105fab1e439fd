/* The wall faces of a level as segments for the partition tree: every
 * face of a wall tile that looks onto an open tile, runs of them along one
 * line merged, the two faces of every door, the door frames beside them,
 * and the faces a pushwall shows at each of the three places it can
 * stand. */
#pragma once

#include "dataset/levels/level_layout.h"

#include <vector>

struct WallSegment {
    uint8_t orientation;  /* FaceOrientation */
    uint8_t plane;        /* half tiles */
    uint8_t start, end;   /* half tiles along the line, start < end */
    uint8_t row;          /* wall_rows row, DOOR_FRAME_ROW, or DOOR_ROW_BASE + door */
    uint8_t area;         /* area code of the tiles it is seen from */
    bool whole;           /* doors and pushwall faces are found and moved as one record */
    int8_t sweep;         /* half tiles the plane travels while its pushwall moves; 0 fixed */
};

std::vector<WallSegment> collect_wall_segments(const LevelLayout &layout);

/* The face a pushwall shows from the side it is pushed from, for the block
 * standing at (x, y): the record the game looks up when the block starts
 * moving from there. */
WallSegment pushwall_face(int x, int y, MapDirection direction);
