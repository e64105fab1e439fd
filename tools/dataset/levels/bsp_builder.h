/* Builds a level's partition tree: records that, walked from record 0 by
 * taking at each node first the side of its split line the viewer is on,
 * meet the wall segments front to back from any point of the map.
 *
 * Splits run along the lines segments lie on or end at. Segments crossing
 * a split are cut there, except doors and pushwall faces, which must stay
 * single records; a split may not pass through the tile a pushwall face
 * slides across either, so that the face stays on its side while it
 * moves. A segment lying on a split goes to the side it is seen from (a
 * sliding face: the side it slides into). A group of segments becomes a
 * list when some order of it is right from everywhere: no later segment
 * can hide an earlier one. */
#pragma once

#include "dataset/levels/level_format.h"
#include "dataset/levels/wall_faces.h"

#include <string>
#include <vector>

/* On failure `error` names a tile near the segments that could not be
 * ordered. */
bool build_partition_tree(const std::vector<WallSegment> &segments, std::vector<BspRecord> &records,
                          std::string &error);

/* The box a segment occupies, in half tiles, while it stands or slides:
 * lo[0]..hi[0] across x, lo[1]..hi[1] across y. */
struct SegmentBox {
    int lo[2], hi[2];
};
SegmentBox segment_box(const WallSegment &segment);
