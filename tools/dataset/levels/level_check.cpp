/*
 * Checks a compiled level by reading its bytes back. It checks that each wall face bordering an
 * open tile is drawn by exactly one segment with the right row and area, and that each door has
 * two whole faces. It also checks that each tree record is reached once from the root, that each
 * segment lies in its node's box, and that each texture shown belongs to a loaded pair.
 * check_level_structure gathers the facts first, then runs check_coverage and check_records. Both
 * append sentences to `problems`, and the level passes only when neither added any.
 */
#include "dataset/levels/level_check.h"

#include "dataset/levels/level_facts.h"

#include <algorithm>
#include <map>

// The row and area one half-tile unit of a wall face should have, and how many segments have drawn
// it so far.
struct Expected {
    int row, area;
    int count = 0;
};

static void check_coverage(LevelFacts &facts, std::vector<std::string> &problems)
{
    const ReadLevel &level = facts.level;
    /* Half-tile units of wall faces: (orientation, plane, unit start). */
    std::map<FaceKey, Expected> units;
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            if (!tile_is_wall(level.tile(x, y))) {
                continue;
            }
            for (int d = 0; d < 4; d++) {
                const int nx = x + STEP_DX[d], ny = y + STEP_DY[d];
                // Only faces turned toward an open tile are expected to be drawn.
                if (!open_tile(level, nx, ny)) {
                    continue;
                }
                const FaceKey face = edge_face(x, y, d);
                // Vertical faces take texture rows 64 + column; horizontal faces take row y.
                int row = face_is_vertical(face.orientation) ? 64 + x : y;
                for (const DoorFact &door : facts.doors) {
                    const bool door_vertical_way = (door.kind & 1) != 0;
                    // A face looking into a door tile gets the door-frame row when its step axis
                    // (d 0 or 2 against 1 or 3) differs from the door's low kind bit.
                    if (door.x == nx && door.y == ny && (d == 0 || d == 2) != door_vertical_way) {
                        row = DOOR_FRAME_ROW;
                    }
                }
                for (int half = 0; half < 2; half++) {
                    // A tile face is two half-tile units long. Both units expect the area held in
                    // the low six bits of the open tile's byte.
                    units[{face.orientation, face.plane, face.start + half}] = {row, level.tile(nx, ny) & 0x3F};
                }
            }
        }
    }
    std::vector<int> door_faces(facts.doors.size(), 0);
    std::vector<bool> pushwall_record(level.bsp.size(), false);
    // Pushwall faces move, so they are left out of the coverage count. An index of -1 means the
    // game finds no record.
    for (const PushwallFact &p : facts.pushwalls) {
        for (long r : p.records) {
            if (r >= 0) {
                pushwall_record[(size_t)r] = true;
            }
        }
    }
    for (size_t i = 0; i < level.bsp.size(); i++) {
        const BspRecord &r = level.bsp[i];
        if (!is_segment(r) || pushwall_record[i]) {
            continue;
        }
        const std::string which = "segment " + std::to_string(i);
        if (r.start >= r.end) {
            problems.push_back(which + " is empty");
            continue;
        }
        // Rows from DOOR_ROW_BASE upward name doors by offset: row DOOR_ROW_BASE + 3 shows door 3.
        if (r.row >= DOOR_ROW_BASE) {
            const size_t n = r.row - DOOR_ROW_BASE;
            if (n >= facts.doors.size()) {
                problems.push_back(which + " shows door " + std::to_string(n) + ", which does not exist");
                continue;
            }
            const DoorFact &door = facts.doors[n];
            const bool south_north = door.kind & 1;
            // A door face lies across the middle of its tile and spans the whole tile. For a
            // south-north door at (10,5) that is plane 11, units 20 to 22.
            const int plane = south_north ? 2 * door.y + 1 : 2 * door.x + 1;
            const int start = south_north ? 2 * door.x : 2 * door.y;
            const int o = orientation_of(r);
            const bool right_way = south_north ? !face_is_vertical(o) : face_is_vertical(o);
            // The expected area is taken from the tile on the side the face is seen from, one step
            // across the door's axis.
            const int sx = south_north ? door.x : door.x + (face_seen_from_greater(o) ? 1 : -1);
            const int sy = south_north ? door.y + (face_seen_from_greater(o) ? 1 : -1) : door.y;
            if (!right_way || r.plane != plane || r.start != start || r.end != start + 2 ||
                r.area != (level.tile(sx, sy) & 0x3F)) {
                problems.push_back(which + " is not a whole face of door " + std::to_string(n) +
                                   " with the area of its side");
            }
            // The face is counted even when it is wrong, so a wrong face and a missing face are
            // reported separately.
            door_faces[n]++;
            continue;
        }
        // Checking stops at the first bad unit, so a long segment is reported once.
        for (int unit = r.start; unit < r.end; unit++) {
            auto found = units.find({orientation_of(r), r.plane, unit});
            if (found == units.end()) {
                problems.push_back(which + " covers no wall face at unit " + std::to_string(unit));
                break;
            }
            Expected &e = found->second;
            e.count++;
            if (e.row != r.row || e.area != r.area) {
                problems.push_back(which + " has row " + std::to_string(r.row) + " area " + std::to_string(r.area) +
                                   " where " + std::to_string(e.row) + " and " + std::to_string(e.area) +
                                   " belong");
                break;
            }
        }
    }
    // A count of 0 means the face is never drawn; above 1 means segments overlap.
    for (const auto &[key, e] : units) {
        if (e.count != 1) {
            problems.push_back("wall face orientation " + std::to_string(key.orientation) + " plane " +
                               std::to_string(key.plane) + " unit " + std::to_string(key.start) + " is drawn " +
                               std::to_string(e.count) + " times");
        }
    }
    // Each door needs exactly two faces, one seen from each side.
    for (size_t n = 0; n < door_faces.size(); n++) {
        if (door_faces[n] != 2) {
            problems.push_back("door " + std::to_string(n) + " has " + std::to_string(door_faces[n]) + " faces");
        }
    }
}

/* The box of a segment, with the slide of a pushwall face. */
static std::array<int, 4> record_box(const LevelFacts &facts, size_t index)
{
    // The box is {x min, x max, y min, y max} in half-tile units.
    const BspRecord &r = facts.level.bsp[index];
    const bool vertical = face_is_vertical(orientation_of(r));
    std::array<int, 4> box = vertical ? std::array<int, 4>{r.plane, r.plane, r.start, r.end}
                                      : std::array<int, 4>{r.start, r.end, r.plane, r.plane};
    for (const PushwallFact &p : facts.pushwalls) {
        for (int step = 0; step < 2 && p.direction >= 0; step++) {
            if (p.records[step] == (long)index) {
                const int axis = vertical ? 0 : 1;
                // Directions 1 and 2 slide toward greater coordinates, 0 and 3 toward smaller;
                // either way by two units, one tile.
                const int travel = 2 * (p.direction == 1 || p.direction == 2 ? 1 : -1);
                // The box is widened, not moved, so it holds the face both standing and slid.
                box[axis * 2] = std::min(box[axis * 2], box[axis * 2] + travel);
                box[axis * 2 + 1] = std::max(box[axis * 2 + 1], box[axis * 2 + 1] + travel);
            }
        }
    }
    return box;
}

static void check_records(LevelFacts &facts, std::vector<std::string> &problems)
{
    const ReadLevel &level = facts.level;
    bool needed[32] = {};
    for (uint8_t b : level.tiles) {
        if (tile_is_wall(b)) {
            needed[(b - 1) & 31] = true;
        }
    }
    for (size_t i = 0; i < level.bsp.size(); i++) {
        const std::string which = "record " + std::to_string(i);
        // A record reached zero or several times gets no further checks.
        if (facts.visits[i] != 1) {
            problems.push_back(which + " is reached " + std::to_string(facts.visits[i]) + " times from the root");
            continue;
        }
        const BspRecord &r = level.bsp[i];
        if (!is_segment(r)) {
            continue;
        }
        const std::array<int, 4> box = record_box(facts, i), bounds = facts.boxes[i];
        if (box[0] < bounds[0] || box[1] > bounds[1] || box[2] < bounds[2] || box[3] > bounds[3]) {
            problems.push_back(which + " lies outside the box of its node");
        }
        // Door-frame and door rows have no wall_rows entries to check.
        if (r.row >= DOOR_FRAME_ROW) {
            continue;
        }
        // Covers the tiles under the segment: start 3, end 6 gives tiles 1 and 2.
        for (int t = r.start / 2; t <= (r.end - 1) / 2 && t < MAP_SIZE; t++) {
            const uint8_t texture = level.wall_rows[r.row][t];
            const bool loaded = texture < 58 && needed[texture / 2];
            if (!loaded) {
                problems.push_back(which + " shows texture " + std::to_string(texture) + " at tile " +
                                   std::to_string(t) + " of row " + std::to_string(r.row) +
                                   ", which the level does not load");
                break;
            }
        }
    }
}

bool check_level_structure(const Bytes &map, std::vector<std::string> &problems)
{
    // Counting from `before` lets problems already in the vector from other levels leave this
    // result alone.
    const size_t before = problems.size();
    LevelFacts facts;
    if (!gather_level_facts(map, facts, problems)) {
        return false;
    }
    check_coverage(facts, problems);
    check_records(facts, problems);
    return problems.size() == before;
}
