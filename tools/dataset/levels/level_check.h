/* Checks of a compiled level map that look only at its bytes, the way the
 * game will: the loader's length rules, objects, every wall face drawn by
 * exactly one segment with the right texture row and area, doors and
 * pushwall faces where the game looks for them, a tree every record of
 * which is reached once, with every segment inside the box its splits
 * give it; and the front-to-back order of the tree seen from sample points
 * all over the map, pushwalls standing and sliding.
 *
 * Each returns true when the level passes; problems are appended as
 * sentences naming tiles (column,row) and record indexes. */
#pragma once

#include "dataset/levels/level_format.h"
#include "writer/byte_writer.h"

#include <string>
#include <vector>

bool check_level_structure(const Bytes &map, std::vector<std::string> &problems);

/* From sample points in every open tile, the segments met walking the
 * tree (near side first, no culling) must come in order of distance along
 * every ray: none may be nearer than one met before it. */
bool check_level_ordering(const Bytes &map, std::vector<std::string> &problems);

/* The record the game finds for a pushwall leaving (x, y) in `direction`
 * (0 north .. 3 west): the first segment in index order with the
 * orientation, plane and start the game looks for; -1 when none. */
long find_pushwall_record(const std::vector<BspRecord> &records, int x, int y, int direction);
