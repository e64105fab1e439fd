#include "dataset/levels/wall_faces.h"

#include <algorithm>

/* The face on the edge of tile (x, y) that lies toward `side`, seen from
 * the neighbour on that side. Faces of vertical lines take their texture
 * row from the tile's column, those of horizontal lines from its row. */
static WallSegment tile_edge_face(int x, int y, MapDirection side)
{
    static const FaceOrientation FACING[4] = {FACE_NORTH, FACE_EAST, FACE_SOUTH, FACE_WEST};
    WallSegment face{};
    face.orientation = FACING[side];
    const bool vertical = face_is_vertical(face.orientation);
    const int across = vertical ? x : y, along = vertical ? y : x;
    face.plane = (uint8_t)(2 * across + (face_seen_from_greater(face.orientation) ? 2 : 0));
    face.start = (uint8_t)(2 * along);
    face.end = (uint8_t)(2 * along + 2);
    face.row = (uint8_t)(vertical ? 64 + x : y);
    return face;
}

static MapDirection opposite(MapDirection d) { return (MapDirection)((d + 2) & 3); }

WallSegment pushwall_face(int x, int y, MapDirection direction)
{
    return tile_edge_face(x, y, opposite(direction));
}

/* Whether a wall lying on `wall_side` of a door frames it: it stands
 * beside the door's way through rather than across it. */
static bool frames_door(const LevelLayout &layout, const LayoutCell &door_cell, MapDirection wall_side)
{
    const bool door_joins_south_north = layout.doors[door_cell.door].kind & 1;
    const bool wall_is_north_or_south = wall_side == MAP_NORTH || wall_side == MAP_SOUTH;
    return door_joins_south_north ? !wall_is_north_or_south : wall_is_north_or_south;
}

static bool same_line(const WallSegment &a, const WallSegment &b)
{
    return a.orientation == b.orientation && a.plane == b.plane;
}

static bool by_line(const WallSegment &a, const WallSegment &b)
{
    if (a.orientation != b.orientation) {
        return a.orientation < b.orientation;
    }
    if (a.plane != b.plane) {
        return a.plane < b.plane;
    }
    return a.start < b.start;
}

/* Unit faces of walls onto open tiles, one per tile edge. */
static std::vector<WallSegment> wall_tile_faces(const LevelLayout &layout)
{
    std::vector<WallSegment> faces;
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            if (layout.open(x, y)) {
                continue;
            }
            for (int d = 0; d < 4; d++) {
                const int nx = x + MAP_STEP_DX[d], ny = y + MAP_STEP_DY[d];
                if (!layout.open(nx, ny)) {
                    continue;
                }
                const LayoutCell &neighbour = layout.at(nx, ny);
                WallSegment face = tile_edge_face(x, y, (MapDirection)d);
                face.area = neighbour.code;
                if (neighbour.kind == CELL_DOOR && frames_door(layout, neighbour, opposite((MapDirection)d))) {
                    face.row = DOOR_FRAME_ROW;
                }
                faces.push_back(face);
            }
        }
    }
    return faces;
}

/* Neighbouring faces on one line with the same texture row and area
 * become one segment. Door frames stay one tile each. */
static std::vector<WallSegment> merge_runs(std::vector<WallSegment> faces)
{
    std::sort(faces.begin(), faces.end(), by_line);
    std::vector<WallSegment> merged;
    for (const WallSegment &face : faces) {
        if (!merged.empty()) {
            WallSegment &last = merged.back();
            if (same_line(last, face) && last.end == face.start && last.row == face.row && last.area == face.area &&
                face.row < DOOR_FRAME_ROW) {
                last.end = face.end;
                continue;
            }
        }
        merged.push_back(face);
    }
    return merged;
}

static void add_door_faces(const LevelLayout &layout, std::vector<WallSegment> &segments)
{
    for (size_t n = 0; n < layout.doors.size(); n++) {
        const LayoutDoor &door = layout.doors[n];
        const bool south_north = door.kind & 1;
        WallSegment face{};
        face.plane = (uint8_t)(south_north ? 2 * door.y + 1 : 2 * door.x + 1);
        face.start = (uint8_t)(south_north ? 2 * door.x : 2 * door.y);
        face.end = (uint8_t)(face.start + 2);
        face.row = (uint8_t)(DOOR_ROW_BASE + n);
        face.whole = true;
        /* Each side of the door belongs to the area it is seen from. */
        face.orientation = south_north ? FACE_SOUTH : FACE_WEST;
        face.area = door.side_a;
        segments.push_back(face);
        face.orientation = south_north ? FACE_NORTH : FACE_EAST;
        face.area = door.side_b;
        segments.push_back(face);
    }
}

/* The block's face at its start and at the two tiles it slides through.
 * The first two travel with it; the last is where it comes to rest. */
static void add_pushwall_faces(const LevelLayout &layout, std::vector<WallSegment> &segments)
{
    for (const LayoutPushwall &pushwall : layout.pushwalls) {
        const int dx = MAP_STEP_DX[pushwall.direction], dy = MAP_STEP_DY[pushwall.direction];
        const int8_t sweep = (int8_t)(pushwall.direction == MAP_EAST || pushwall.direction == MAP_SOUTH ? 2 : -2);
        for (int step = 0; step < 3; step++) {
            const int x = pushwall.x + dx * step, y = pushwall.y + dy * step;
            WallSegment face = pushwall_face(x, y, pushwall.direction);
            face.area = step == 0 ? pushwall.approach_code : layout.at(x - dx, y - dy).code;
            face.whole = true;
            face.sweep = step < 2 ? sweep : 0;
            segments.push_back(face);
        }
    }
}

std::vector<WallSegment> collect_wall_segments(const LevelLayout &layout)
{
    std::vector<WallSegment> segments = merge_runs(wall_tile_faces(layout));
    add_door_faces(layout, segments);
    add_pushwall_faces(layout, segments);
    return segments;
}
