#include "dataset/levels/level_check.h"

#include "dataset/levels/level_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

static const int STEP_DX[4] = {0, 1, 0, -1};
static const int STEP_DY[4] = {-1, 0, 1, 0};

static std::string tile_text(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

static bool inside(int x, int y) { return x >= 0 && y >= 0 && x < MAP_SIDE && y < MAP_SIDE; }
static bool open_tile(const ReadLevel &level, int x, int y) { return inside(x, y) && !tile_is_wall(level.tile(x, y)); }
static bool is_segment(const TreeRecord &r) { return (r.flags & TREE_SEGMENT) != 0; }
static int orientation_of(const TreeRecord &r) { return r.flags & TREE_ORIENTATION; }

/* What a face is expected to look like where it lies. */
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
 * west), as a full-tile key. */
static FaceKey edge_face(int x, int y, int d)
{
    switch (d) {
    case 0: return {FACE_NORTH, 2 * y, 2 * x};
    case 1: return {FACE_EAST, 2 * (x + 1), 2 * y};
    case 2: return {FACE_SOUTH, 2 * (y + 1), 2 * x};
    default: return {FACE_WEST, 2 * x, 2 * y};
    }
}

long find_pushwall_record(const std::vector<TreeRecord> &records, int x, int y, int direction)
{
    const FaceKey key = edge_face(x, y, (direction + 2) & 3);
    for (size_t i = 0; i < records.size(); i++) {
        const TreeRecord &r = records[i];
        if (is_segment(r) && orientation_of(r) == key.orientation && r.line == key.plane && r.start == key.start) {
            return (long)i;
        }
    }
    return -1;
}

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
    /* Per record: the box of the node that holds it, half tiles. */
    std::vector<std::array<int, 4>> boxes;
    std::vector<int> visits;
};

static bool valid_object_type(int type)
{
    return (type >= OBJECT_START_NORTH && type <= OBJECT_STATIC_FIRST + MAP_STATIC_KINDS - 1) ||
           (type >= OBJECT_DOOR_FIRST && type < OBJECT_DOOR_FIRST + 8) || type == OBJECT_PUSHWALL ||
           type == OBJECT_EXIT || type == OBJECT_SECRET_EXIT ||
           (type >= OBJECT_ACTOR_FIRST && type < OBJECT_ACTOR_FIRST + MAP_ACTOR_KINDS) ||
           (type >= OBJECT_AMBUSH_FIRST && type < OBJECT_AMBUSH_FIRST + MAP_AMBUSH_KINDS);
}

static void check_objects(LevelFacts &facts, std::vector<std::string> &problems)
{
    const ReadLevel &level = facts.level;
    if (!level.objects_complete) {
        problems.push_back("an object record runs past the end of the map");
    }
    int starts = 0, statics = 0, actors = 0;
    std::map<int, int> on_tile;
    for (const MapObjectRecord &o : level.objects) {
        const std::string where = "object of type " + std::to_string(o.type) + " at " + tile_text(o.x, o.y);
        if (!inside(o.x, o.y) || !valid_object_type(o.type)) {
            problems.push_back(where + " is outside the map or of a type the game ignores");
            continue;
        }
        if (on_tile[o.y * MAP_SIDE + o.x]++ > 0) {
            problems.push_back(where + " shares its tile with another object");
        }
        const bool switch_type = o.type == OBJECT_EXIT || o.type == OBJECT_SECRET_EXIT;
        if (switch_type != tile_is_wall(level.tile(o.x, o.y))) {
            problems.push_back(where + (switch_type ? " is not on a wall" : " is not on floor"));
        }
        if (o.type <= OBJECT_START_WEST) {
            starts++;
        } else if (o.type < OBJECT_DOOR_FIRST) {
            statics++;
        } else if (o.type < OBJECT_PUSHWALL) {
            facts.doors.push_back({o.x, o.y, o.type - OBJECT_DOOR_FIRST});
        } else if (o.type == OBJECT_PUSHWALL) {
            if (o.pair < 1 || o.pair > WALL_PAIR_COUNT) {
                problems.push_back(where + " shows wall pair " + std::to_string(o.pair));
            }
            facts.pushwalls.push_back({o.x, o.y});
        } else if (o.type >= OBJECT_ACTOR_FIRST) {
            actors++;
        }
    }
    if (starts != 1) {
        problems.push_back(std::to_string(starts) + " player starts");
    }
    if (statics > MAP_MAX_STATICS || actors > MAP_MAX_ACTORS || facts.doors.size() > MAP_MAX_DOORS) {
        problems.push_back("more statics, actors or doors than the game keeps");
    }
    for (int i = 0; i < MAP_SIDE; i++) {
        for (const auto &[x, y] : {std::pair{i, 0}, std::pair{i, MAP_SIDE - 1}, std::pair{0, i}, std::pair{MAP_SIDE - 1, i}}) {
            if (open_tile(level, x, y)) {
                problems.push_back("open tile " + tile_text(x, y) + " on the map's edge");
            }
        }
    }
}

/* Walks every record from the root, noting how often each is reached and
 * the box its node gives it. */
static void walk_tree(LevelFacts &facts, size_t index, std::array<int, 4> box, int depth,
                      std::vector<std::string> &problems)
{
    const std::vector<TreeRecord> &bsp = facts.level.bsp;
    if (index >= bsp.size()) {
        problems.push_back("a node points at record " + std::to_string(index) + ", outside the tree");
        return;
    }
    if (depth > TREE_MAX_DEPTH) {
        problems.push_back("record " + std::to_string(index) + " lies deeper than the game walks");
        return;
    }
    if (is_segment(bsp[index])) {
        for (size_t i = index;; i++) {
            if (i >= bsp.size() || !is_segment(bsp[i])) {
                problems.push_back("the list at record " + std::to_string(index) + " does not end with a last segment");
                return;
            }
            facts.visits[i]++;
            facts.boxes[i] = box;
            if (bsp[i].flags & TREE_LIST_END) {
                return;
            }
        }
    }
    if (facts.visits[index]++ > 0) {
        return;  /* shared or looping: reported once the walk is done */
    }
    const TreeRecord &node = bsp[index];
    const int axis = node.flags == TREE_SPLIT_Y ? 1 : 0;
    std::array<int, 4> greater = box, lesser = box;  /* x0, x1, y0, y1 */
    greater[axis * 2] = std::max(box[axis * 2], (int)node.line);
    lesser[axis * 2 + 1] = std::min(box[axis * 2 + 1], (int)node.line);
    walk_tree(facts, tree_greater(node), greater, depth + 1, problems);
    walk_tree(facts, tree_lesser(node), lesser, depth + 1, problems);
}

static bool matches(const TreeRecord &r, const FaceKey &key)
{
    return is_segment(r) && orientation_of(r) == key.orientation && r.line == key.plane && r.start == key.start &&
           r.end == key.start + 2;
}

static void find_pushwall_faces(LevelFacts &facts, std::vector<std::string> &problems)
{
    const ReadLevel &level = facts.level;
    for (PushwallFact &p : facts.pushwalls) {
        int found = 0;
        for (int d = 0; d < 4; d++) {
            long records[3] = {-1, -1, -1};
            for (int step = 0; step < 3; step++) {
                const int x = p.x + STEP_DX[d] * step, y = p.y + STEP_DY[d] * step;
                if (!open_tile(level, x, y) || !open_tile(level, p.x - STEP_DX[d], p.y - STEP_DY[d])) {
                    break;
                }
                const FaceKey key = edge_face(x, y, (d + 2) & 3);
                for (size_t i = 0; i < level.bsp.size() && records[step] < 0; i++) {
                    if (matches(level.bsp[i], key)) {
                        records[step] = (long)i;
                    }
                }
            }
            if (records[0] >= 0 && records[1] >= 0 && records[2] >= 0) {
                found++;
                p.direction = d;
                std::copy(records, records + 3, p.records);
            }
        }
        if (found != 1) {
            problems.push_back("pushwall at " + tile_text(p.x, p.y) + " has faces for " + std::to_string(found) +
                               " directions instead of one");
            p.direction = -1;
            continue;
        }
        for (int step = 0; step < 2; step++) {
            const int x = p.x + STEP_DX[p.direction] * step, y = p.y + STEP_DY[p.direction] * step;
            if (find_pushwall_record(level.bsp, x, y, p.direction) != p.records[step]) {
                problems.push_back("the game's lookup for the pushwall leaving " + tile_text(x, y) +
                                   " finds another record than its face");
            }
        }
    }
}

struct Expected {
    int row, area;
    int count = 0;
};

static void check_coverage(LevelFacts &facts, std::vector<std::string> &problems)
{
    const ReadLevel &level = facts.level;
    /* Half-tile units of wall faces: (orientation, plane, unit start). */
    std::map<FaceKey, Expected> units;
    for (int y = 0; y < MAP_SIDE; y++) {
        for (int x = 0; x < MAP_SIDE; x++) {
            if (!tile_is_wall(level.tile(x, y))) {
                continue;
            }
            for (int d = 0; d < 4; d++) {
                const int nx = x + STEP_DX[d], ny = y + STEP_DY[d];
                if (!open_tile(level, nx, ny)) {
                    continue;
                }
                const FaceKey face = edge_face(x, y, d);
                int row = face_is_vertical(face.orientation) ? 64 + x : y;
                for (const DoorFact &door : facts.doors) {
                    const bool door_vertical_way = (door.kind & 1) != 0;
                    if (door.x == nx && door.y == ny && (d == 0 || d == 2) != door_vertical_way) {
                        row = ROW_DOOR_FRAME;
                    }
                }
                for (int half = 0; half < 2; half++) {
                    units[{face.orientation, face.plane, face.start + half}] = {row, level.tile(nx, ny) & 0x3F};
                }
            }
        }
    }
    std::vector<int> door_faces(facts.doors.size(), 0);
    std::vector<bool> pushwall_record(level.bsp.size(), false);
    for (const PushwallFact &p : facts.pushwalls) {
        for (long r : p.records) {
            if (r >= 0) {
                pushwall_record[(size_t)r] = true;
            }
        }
    }
    for (size_t i = 0; i < level.bsp.size(); i++) {
        const TreeRecord &r = level.bsp[i];
        if (!is_segment(r) || pushwall_record[i]) {
            continue;
        }
        const std::string which = "segment " + std::to_string(i);
        if (r.start >= r.end) {
            problems.push_back(which + " is empty");
            continue;
        }
        if (r.row >= ROW_DOOR_FIRST) {
            const size_t n = r.row - ROW_DOOR_FIRST;
            if (n >= facts.doors.size()) {
                problems.push_back(which + " shows door " + std::to_string(n) + ", which does not exist");
                continue;
            }
            const DoorFact &door = facts.doors[n];
            const bool south_north = door.kind & 1;
            const int plane = south_north ? 2 * door.y + 1 : 2 * door.x + 1;
            const int start = south_north ? 2 * door.x : 2 * door.y;
            const int o = orientation_of(r);
            const bool right_way = south_north ? !face_is_vertical(o) : face_is_vertical(o);
            const int sx = south_north ? door.x : door.x + (face_seen_from_greater(o) ? 1 : -1);
            const int sy = south_north ? door.y + (face_seen_from_greater(o) ? 1 : -1) : door.y;
            if (!right_way || r.line != plane || r.start != start || r.end != start + 2 ||
                r.area != (level.tile(sx, sy) & 0x3F)) {
                problems.push_back(which + " is not a whole face of door " + std::to_string(n) +
                                   " with the area of its side");
            }
            door_faces[n]++;
            continue;
        }
        for (int unit = r.start; unit < r.end; unit++) {
            auto found = units.find({orientation_of(r), r.line, unit});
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
    for (const auto &[key, e] : units) {
        if (e.count != 1) {
            problems.push_back("wall face orientation " + std::to_string(key.orientation) + " plane " +
                               std::to_string(key.plane) + " unit " + std::to_string(key.start) + " is drawn " +
                               std::to_string(e.count) + " times");
        }
    }
    for (size_t n = 0; n < door_faces.size(); n++) {
        if (door_faces[n] != 2) {
            problems.push_back("door " + std::to_string(n) + " has " + std::to_string(door_faces[n]) + " faces");
        }
    }
}

/* The box of a segment, with the slide of a pushwall face. */
static std::array<int, 4> record_box(const LevelFacts &facts, size_t index)
{
    const TreeRecord &r = facts.level.bsp[index];
    const bool vertical = face_is_vertical(orientation_of(r));
    std::array<int, 4> box = vertical ? std::array<int, 4>{r.line, r.line, r.start, r.end}
                                      : std::array<int, 4>{r.start, r.end, r.line, r.line};
    for (const PushwallFact &p : facts.pushwalls) {
        for (int step = 0; step < 2 && p.direction >= 0; step++) {
            if (p.records[step] == (long)index) {
                const int axis = vertical ? 0 : 1;
                const int travel = 2 * (p.direction == 1 || p.direction == 2 ? 1 : -1);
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
        if (facts.visits[i] != 1) {
            problems.push_back(which + " is reached " + std::to_string(facts.visits[i]) + " times from the root");
            continue;
        }
        const TreeRecord &r = level.bsp[i];
        if (!is_segment(r)) {
            continue;
        }
        const std::array<int, 4> box = record_box(facts, i), bounds = facts.boxes[i];
        if (box[0] < bounds[0] || box[1] > bounds[1] || box[2] < bounds[2] || box[3] > bounds[3]) {
            problems.push_back(which + " lies outside the box of its node");
        }
        if (r.row >= ROW_DOOR_FRAME) {
            continue;
        }
        for (int t = r.start / 2; t <= (r.end - 1) / 2 && t < MAP_SIDE; t++) {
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
    const size_t before = problems.size();
    LevelFacts facts;
    std::string error;
    if (!read_level_map(map, facts.level, error)) {
        problems.push_back(error);
        return false;
    }
    check_objects(facts, problems);
    if (facts.level.bsp.empty()) {
        problems.push_back("no partition records");
        return false;
    }
    facts.visits.assign(facts.level.bsp.size(), 0);
    facts.boxes.assign(facts.level.bsp.size(), {0, 0, 0, 0});
    walk_tree(facts, 0, {0, 2 * MAP_SIDE, 0, 2 * MAP_SIDE}, 1, problems);
    find_pushwall_faces(facts, problems);
    check_coverage(facts, problems);
    check_records(facts, problems);
    return problems.size() == before;
}

/* ---- Front-to-back order ------------------------------------------------ */

constexpr int RAY_COUNT = 1440;
constexpr double PI = 3.14159265358979323846;

/* The level as drawn at one moment: planes moved by a sliding pushwall and
 * the faces the slide has hidden. */
struct Scene {
    std::vector<int> offset;   /* map units added to the plane */
    std::vector<bool> hidden;
};

static void front_to_back(const std::vector<TreeRecord> &bsp, const Scene &scene, size_t index, int vx, int vy,
                          std::vector<size_t> &order, int depth)
{
    if (index >= bsp.size() || depth > TREE_MAX_DEPTH) {
        return;
    }
    if (is_segment(bsp[index])) {
        for (size_t i = index; i < bsp.size() && is_segment(bsp[i]); i++) {
            const TreeRecord &r = bsp[i];
            const int p = r.line * 128 + scene.offset[i];
            const int o = orientation_of(r);
            const int v = face_is_vertical(o) ? vx : vy;
            const bool seen = face_seen_from_greater(o) ? v > p : v < p;
            if (seen && !scene.hidden[i]) {
                order.push_back(i);
            }
            if (r.flags & TREE_LIST_END) {
                break;
            }
        }
        return;
    }
    const TreeRecord &node = bsp[index];
    const int v = node.flags == TREE_SPLIT_Y ? vy : vx;
    const bool greater_near = v > node.line * 128;
    front_to_back(bsp, scene, greater_near ? tree_greater(node) : tree_lesser(node), vx, vy, order, depth + 1);
    front_to_back(bsp, scene, greater_near ? tree_lesser(node) : tree_greater(node), vx, vy, order, depth + 1);
}

struct RayTable {
    double cos[RAY_COUNT], sin[RAY_COUNT];
    RayTable()
    {
        for (int i = 0; i < RAY_COUNT; i++) {
            cos[i] = std::cos(2 * PI * i / RAY_COUNT);
            sin[i] = std::sin(2 * PI * i / RAY_COUNT);
        }
    }
};
static const RayTable RAYS;

/* Distance along ray `ray` to the segment, or -1 when it misses (its ends
 * excluded, where neighbouring walls meet). */
static double ray_distance(double vx, double vy, long ray, double p, double s, double e, bool vertical)
{
    const double dx = RAYS.cos[ray], dy = RAYS.sin[ray];
    const double across = vertical ? dx : dy, v_across = vertical ? vx : vy;
    const double along = vertical ? dy : dx, v_along = vertical ? vy : vx;
    if (std::fabs(across) < 1e-12) {
        return -1;
    }
    const double t = (p - v_across) / across;
    const double hit = v_along + t * along;
    return t > 0 && hit > s && hit < e ? t : -1;
}

static bool check_viewpoint(const std::vector<TreeRecord> &bsp, const Scene &scene, int vx, int vy,
                            std::vector<std::string> &problems)
{
    std::vector<size_t> order;
    front_to_back(bsp, scene, 0, vx, vy, order, 0);
    std::vector<double> farthest(RAY_COUNT, 0.0);
    std::vector<long> farthest_record(RAY_COUNT, -1);
    const double step = 2 * PI / RAY_COUNT;
    for (size_t i : order) {
        const TreeRecord &r = bsp[i];
        const bool vertical = face_is_vertical(orientation_of(r));
        const double p = r.line * 128.0 + scene.offset[i], s = r.start * 128.0, e = r.end * 128.0;
        const double ax = vertical ? p : s, ay = vertical ? s : p, bx = vertical ? p : e, by = vertical ? e : p;
        double a1 = std::atan2(ay - vy, ax - vx), a2 = std::atan2(by - vy, bx - vx);
        if (a2 < a1) {
            std::swap(a1, a2);
        }
        /* The segment spans less than half a turn: take the shorter arc. */
        double lo = a1, hi = a2;
        if (hi - lo > PI) {
            lo = a2;
            hi = a1 + 2 * PI;
        }
        for (long k = (long)std::ceil(lo / step); k <= (long)std::floor(hi / step); k++) {
            const long ray = ((k % RAY_COUNT) + RAY_COUNT) % RAY_COUNT;
            const double d = ray_distance(vx, vy, ray, p, s, e, vertical);
            if (d < 0) {
                continue;
            }
            if (d < farthest[(size_t)ray] - 0.01) {
                problems.push_back("seen from " + std::to_string(vx) + "," + std::to_string(vy) + ", record " +
                                   std::to_string(i) + " comes after record " +
                                   std::to_string(farthest_record[(size_t)ray]) + " but is nearer");
                return false;
            }
            if (d > farthest[(size_t)ray]) {
                farthest[(size_t)ray] = d;
                farthest_record[(size_t)ray] = (long)i;
            }
        }
    }
    return true;
}

bool check_level_ordering(const Bytes &map, std::vector<std::string> &problems)
{
    const size_t before = problems.size();
    std::vector<std::string> structure;
    LevelFacts facts;
    std::string error;
    if (!read_level_map(map, facts.level, error)) {
        problems.push_back(error);
        return false;
    }
    check_objects(facts, structure);
    find_pushwall_faces(facts, structure);
    const std::vector<TreeRecord> &bsp = facts.level.bsp;
    /* Only a proper tree can be walked in order. */
    facts.visits.assign(bsp.size(), 0);
    facts.boxes.assign(bsp.size(), {0, 0, 0, 0});
    if (!bsp.empty()) {
        walk_tree(facts, 0, {0, 2 * MAP_SIDE, 0, 2 * MAP_SIDE}, 1, structure);
    }
    if (bsp.empty() || std::count(facts.visits.begin(), facts.visits.end(), 1) != (long)bsp.size()) {
        problems.push_back("the partition records do not form a tree");
        return false;
    }
    Scene still{std::vector<int>(bsp.size(), 0), std::vector<bool>(bsp.size(), false)};

    static const int SAMPLES[5][2] = {{128, 128}, {64, 64}, {192, 64}, {64, 192}, {192, 192}};
    for (int y = 0; y < MAP_SIDE && problems.size() == before; y++) {
        for (int x = 0; x < MAP_SIDE && problems.size() == before; x++) {
            if (!open_tile(facts.level, x, y)) {
                continue;
            }
            for (const auto &sample : SAMPLES) {
                if (!check_viewpoint(bsp, still, x * 256 + sample[0], y * 256 + sample[1], problems)) {
                    break;
                }
            }
        }
    }
    /* Each pushwall sliding off its tile, through the next, and at rest;
     * seen from the tile centres around it, except where the block is. */
    for (const PushwallFact &p : facts.pushwalls) {
        if (p.direction < 0) {
            continue;
        }
        const int sign = p.direction == 1 || p.direction == 2 ? 1 : -1;
        for (int stage = 0; stage < 3 && problems.size() == before; stage++) {
            for (int slide : {32, 128, 224}) {
                Scene scene = still;
                for (int s = 0; s < stage && s < 2; s++) {
                    scene.hidden[(size_t)p.records[s]] = true;
                }
                if (stage < 2) {
                    scene.offset[(size_t)p.records[stage]] = sign * slide;
                }
                for (int y = std::max(0, p.y - 12); y < std::min(MAP_SIDE, p.y + 13); y++) {
                    for (int x = std::max(0, p.x - 12); x < std::min(MAP_SIDE, p.x + 13); x++) {
                        const int from_step = (x - p.x) * STEP_DX[p.direction] + (y - p.y) * STEP_DY[p.direction];
                        const bool on_path = (x - p.x) * STEP_DY[p.direction] == 0 &&
                                             (y - p.y) * STEP_DX[p.direction] == 0;
                        const int last_step = stage == 2 ? 2 : stage + 1;
                        const bool under_block = on_path && from_step >= stage && from_step <= last_step;
                        if (!open_tile(facts.level, x, y) || under_block) {
                            continue;
                        }
                        check_viewpoint(bsp, scene, x * 256 + 128, y * 256 + 128, problems);
                    }
                }
                if (stage == 2) {
                    break;
                }
            }
        }
    }
    return problems.size() == before;
}
