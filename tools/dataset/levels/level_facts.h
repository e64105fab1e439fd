/* What the level checks learn from a map's bytes before judging them: the
 * map as the loader reads it, its doors, its pushwalls with the direction
 * their faces were built for, and, per partition record, how often the
 * walk from the root reaches it and the box its node gives it. */
#pragma once

#include "dataset/levels/level_reader.h"

#include <array>
#include <string>
#include <vector>

constexpr int STEP_DX[4] = {0, 1, 0, -1};  /* north, east, south, west */
constexpr int STEP_DY[4] = {-1, 0, 1, 0};

inline std::string tile_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
inline bool inside_map(int x, int y) { return x >= 0 && y >= 0 && x < MAP_SIZE && y < MAP_SIZE; }
inline bool open_tile(const ReadLevel &level, int x, int y) { return inside_map(x, y) && !tile_is_wall(level.tile(x, y)); }
inline bool is_segment(const BspRecord &r) { return (r.flags & REC_SEGMENT) != 0; }
inline int orientation_of(const BspRecord &r) { return r.flags & SEG_ORIENTATION; }

/* A face by where it lies: orientation, plane and start, half tiles. */
struct FaceKey {
    int orientation, plane, start;
    bool operator<(const FaceKey &o) const
    {
        return orientation != o.orientation ? orientation < o.orientation
               : plane != o.plane           ? plane < o.plane
                                            : start < o.start;
    }
};

/* The face on the edge of tile (x, y) toward direction d (0 north .. 3
 * west), one tile long. */
FaceKey edge_face(int x, int y, int d);

struct DoorFact {
    int x, y, kind;
};

struct PushwallFact {
    int x, y, direction = -1;
    long records[3] = {-1, -1, -1};  /* faces with the block at its start and the two tiles on */
};

struct LevelFacts {
    ReadLevel level;
    std::vector<DoorFact> doors;
    std::vector<PushwallFact> pushwalls;
    std::vector<std::array<int, 4>> boxes;  /* x0, x1, y0, y1 */
    std::vector<int> visits;
};

/* Reads the map and gathers the facts, noting problems with the objects,
 * the walk and the pushwall faces. False when the map cannot be read or
 * has no records; the facts are then incomplete. */
bool gather_level_facts(const Bytes &map, LevelFacts &facts, std::vector<std::string> &problems);
