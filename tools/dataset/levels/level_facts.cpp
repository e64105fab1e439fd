/*
 * Turns a level map resource into the facts the level checks judge, and notes problems along the
 * way. gather_level_facts reads the bytes, then check_objects fills the door and pushwall lists
 * and tests counts, placement and the map's rim. walk_tree descends the partition records from
 * record 0, counting visits and narrowing a box per record. find_pushwall_faces then gives each
 * pushwall the one direction whose three back faces exist, so it needs the pushwall list that
 * check_objects builds.
 */
#include "dataset/levels/level_facts.h"

#include "dataset/levels/level_check.h"

#include <algorithm>
#include <map>

// Units are half tiles, so tile (x, y) spans 2x..2x+2. For example edge_face(3, 5, 1) gives
// {FACE_EAST, 8, 10}: the line x = 4, starting at half tile 10.
FaceKey edge_face(int x, int y, int d)
{
    switch (d) {
    case 0: return {FACE_NORTH, 2 * y, 2 * x};
    case 1: return {FACE_EAST, 2 * (x + 1), 2 * y};
    case 2: return {FACE_SOUTH, 2 * (y + 1), 2 * x};
    default: return {FACE_WEST, 2 * x, 2 * y};
    }
}

// Takes the edge opposite the push direction, the face the player pushes against. The end is not
// compared, so the first segment that starts there wins even if it is longer than one tile; -1
// when none does.
long find_pushwall_record(const std::vector<BspRecord> &records, int x, int y, int direction)
{
    const FaceKey key = edge_face(x, y, (direction + 2) & 3);
    for (size_t i = 0; i < records.size(); i++) {
        const BspRecord &r = records[i];
        if (is_segment(r) && orientation_of(r) == key.orientation && r.plane == key.plane && r.start == key.start) {
            return (long)i;
        }
    }
    return -1;
}

static bool valid_object_type(int type)
{
    return (type >= OBJECT_START_FIRST && type <= OBJECT_STATIC_FIRST + STATIC_KIND_COUNT - 1) ||
           (type >= OBJECT_DOOR_FIRST && type < OBJECT_DOOR_FIRST + 8) || type == OBJECT_PUSHWALL ||
           type == OBJECT_EXIT || type == OBJECT_SECRET_EXIT ||
           (type >= OBJECT_ACTOR_FIRST && type < OBJECT_ACTOR_FIRST + ACTOR_KIND_COUNT) ||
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
        // Skipping here keeps the tile lookups below inside the map.
        if (!inside_map(o.x, o.y) || !valid_object_type(o.type)) {
            problems.push_back(where + " is outside the map or of a type the game ignores");
            continue;
        }
        // The post-increment means the second and each later object on a tile is reported, not the
        // first.
        if (on_tile[o.y * MAP_SIZE + o.x]++ > 0) {
            problems.push_back(where + " shares its tile with another object");
        }
        const bool switch_type = o.type == OBJECT_EXIT || o.type == OBJECT_SECRET_EXIT;
        if (switch_type != tile_is_wall(level.tile(o.x, o.y))) {
            problems.push_back(where + (switch_type ? " is not on a wall" : " is not on floor"));
        }
        // Classification goes by range bounds alone, so it relies on start, static and door types
        // lying below OBJECT_PUSHWALL in that order; any type at or above OBJECT_ACTOR_FIRST
        // counts as an actor.
        if (o.type < OBJECT_STATIC_FIRST) {
            starts++;
        } else if (o.type < OBJECT_DOOR_FIRST) {
            statics++;
        } else if (o.type < OBJECT_PUSHWALL) {
            facts.doors.push_back({o.x, o.y, o.type - OBJECT_DOOR_FIRST});
        } else if (o.type == OBJECT_PUSHWALL) {
            // Pair numbers start at 1; the reader turns pair n into textures 2n-2 and 2n-1.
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
    if (statics > MAX_STATICS || actors > (MAX_ACTORS - 1) || facts.doors.size() > MAX_DOORS) {
        problems.push_back("more statics, actors or doors than the game keeps");
    }
    for (int i = 0; i < MAP_SIZE; i++) {
        for (const auto &[x, y] : {std::pair{i, 0}, std::pair{i, MAP_SIZE - 1}, std::pair{0, i}, std::pair{MAP_SIZE - 1, i}}) {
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
    const std::vector<BspRecord> &bsp = facts.level.bsp;
    if (index >= bsp.size()) {
        problems.push_back("a node points at record " + std::to_string(index) + ", outside the tree");
        return;
    }
    if (depth > BSP_MAX_DEPTH) {
        problems.push_back("record " + std::to_string(index) + " lies deeper than the game walks");
        return;
    }
    // A list runs over consecutive segments up to the one flagged SEG_LAST, and each gets a visit
    // and the box of the node that led here. Reaching a node or the end first is reported.
    if (is_segment(bsp[index])) {
        for (size_t i = index;; i++) {
            if (i >= bsp.size() || !is_segment(bsp[i])) {
                problems.push_back("the list at record " + std::to_string(index) + " does not end with a last segment");
                return;
            }
            facts.visits[i]++;
            facts.boxes[i] = box;
            if (bsp[i].flags & SEG_LAST) {
                return;
            }
        }
    }
    // Lists have no such guard, so a list reached twice shows 2 visits.
    if (facts.visits[index]++ > 0) {
        return;  /* shared or looping: reported once the walk is done */
    }
    const BspRecord &node = bsp[index];
    // A y split at plane 40 turns {0, 128, 0, 128} into greater {0, 128, 40, 128} and lesser {0,
    // 128, 0, 40}; max and min keep a child's box inside its parent's even when the plane lies
    // outside it.
    const int axis = node.flags == TREE_SPLIT_Y ? 1 : 0;
    std::array<int, 4> greater = box, lesser = box;  /* x0, x1, y0, y1 */
    greater[axis * 2] = std::max(box[axis * 2], (int)node.plane);
    lesser[axis * 2 + 1] = std::min(box[axis * 2 + 1], (int)node.plane);
    walk_tree(facts, bsp_greater_child(&node), greater, depth + 1, problems);
    walk_tree(facts, bsp_lesser_child(&node), lesser, depth + 1, problems);
}

// Stricter than find_pushwall_record: the segment must also be exactly one tile, two half tiles,
// long.
static bool matches(const BspRecord &r, const FaceKey &key)
{
    return is_segment(r) && orientation_of(r) == key.orientation && r.plane == key.plane && r.start == key.start &&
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
                // The tile at each step and the tile behind the pushwall must be open. A blocked
                // step ends this direction and leaves the later records at -1.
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
            // A direction counts only when faces exist for the start tile and both tiles ahead.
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
        // The block leaves only steps 0 and 1 and rests on the third. The looser lookup has to
        // land on the record the exact match found; a longer segment with the same start would
        // come first.
        for (int step = 0; step < 2; step++) {
            const int x = p.x + STEP_DX[p.direction] * step, y = p.y + STEP_DY[p.direction] * step;
            if (find_pushwall_record(level.bsp, x, y, p.direction) != p.records[step]) {
                problems.push_back("the game's lookup for the pushwall leaving " + tile_text(x, y) +
                                   " finds another record than its face");
            }
        }
    }
}

bool gather_level_facts(const Bytes &map, LevelFacts &facts, std::vector<std::string> &problems)
{
    std::string error;
    if (!read_level_map(map, facts.level, error)) {
        problems.push_back(error);
        return false;
    }
    check_objects(facts, problems);
    // This return follows the object checks, so their problems are still noted.
    if (facts.level.bsp.empty()) {
        problems.push_back("no partition records");
        return false;
    }
    facts.visits.assign(facts.level.bsp.size(), 0);
    facts.boxes.assign(facts.level.bsp.size(), {0, 0, 0, 0});
    walk_tree(facts, 0, {0, 2 * MAP_SIZE, 0, 2 * MAP_SIZE}, 1, problems);
    find_pushwall_faces(facts, problems);
    return true;
}
