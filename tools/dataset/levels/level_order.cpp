/*
 * Checks that walking the partition tree front to back lists visible faces in true distance order.
 * Viewpoints are sampled on every open tile, and on tile centres near each pushwall as it slides.
 * At each one the visible faces are gathered in walk order and cast against 1440 rays; a face a
 * ray meets nearer than one listed earlier is a problem. The viewpoints run only once the records
 * are known to form a tree, and stop at the first problem.
 */
#include "dataset/levels/level_check.h"

#include "dataset/levels/level_facts.h"

#include <algorithm>
#include <cmath>

constexpr int RAY_COUNT = 1440;
constexpr double PI = 3.14159265358979323846;

/* The level as drawn at one moment: planes moved by a sliding pushwall and
 * the faces the slide has hidden. */
struct Scene {
    std::vector<int> offset;   /* map units added to the plane */
    std::vector<bool> hidden;
};

// Plane * 128 turns half tiles into map units, where a tile is 256. A face is listed only when the
// viewer is strictly on its seen side. A viewer on a node's plane counts as lesser, so the lesser
// child is walked first.
static void front_to_back(const std::vector<BspRecord> &bsp, const Scene &scene, size_t index, int vx, int vy,
                          std::vector<size_t> &order, int depth)
{
    if (index >= bsp.size() || depth > BSP_MAX_DEPTH) {
        return;
    }
    if (is_segment(bsp[index])) {
        for (size_t i = index; i < bsp.size() && is_segment(bsp[i]); i++) {
            const BspRecord &r = bsp[i];
            const int p = r.plane * 128 + scene.offset[i];
            const int o = orientation_of(r);
            const int v = face_is_vertical(o) ? vx : vy;
            const bool seen = face_seen_from_greater(o) ? v > p : v < p;
            if (seen && !scene.hidden[i]) {
                order.push_back(i);
            }
            if (r.flags & SEG_LAST) {
                break;
            }
        }
        return;
    }
    const BspRecord &node = bsp[index];
    const int v = node.flags == TREE_SPLIT_Y ? vy : vx;
    const bool greater_near = v > node.plane * 128;
    front_to_back(bsp, scene, greater_near ? bsp_greater_child(&node) : bsp_lesser_child(&node), vx, vy, order, depth + 1);
    front_to_back(bsp, scene, greater_near ? bsp_lesser_child(&node) : bsp_greater_child(&node), vx, vy, order, depth + 1);
}

// Rays a quarter degree apart, computed once.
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
    // The ray direction is a unit vector, so t is the distance in map units; a ray parallel to the
    // line was turned away above.
    const double t = (p - v_across) / across;
    const double hit = v_along + t * along;
    return t > 0 && hit > s && hit < e ? t : -1;
}

static bool check_viewpoint(const std::vector<BspRecord> &bsp, const Scene &scene, int vx, int vy,
                            std::vector<std::string> &problems)
{
    std::vector<size_t> order;
    front_to_back(bsp, scene, 0, vx, vy, order, 0);
    std::vector<double> farthest(RAY_COUNT, 0.0);
    std::vector<long> farthest_record(RAY_COUNT, -1);
    const double step = 2 * PI / RAY_COUNT;
    for (size_t i : order) {
        const BspRecord &r = bsp[i];
        const bool vertical = face_is_vertical(orientation_of(r));
        const double p = r.plane * 128.0 + scene.offset[i], s = r.start * 128.0, e = r.end * 128.0;
        const double ax = vertical ? p : s, ay = vertical ? s : p, bx = vertical ? p : e, by = vertical ? e : p;
        double a1 = std::atan2(ay - vy, ax - vx), a2 = std::atan2(by - vy, bx - vx);
        if (a2 < a1) {
            std::swap(a1, a2);
        }
        /* The segment spans less than half a turn: take the shorter arc. */
        double lo = a1, hi = a2;
        // With a1 = -3.0 and a2 = 3.0 the raw span is 6.0, more than π, so the arc becomes
        // 3.0..3.28, crossing the ±π seam.
        if (hi - lo > PI) {
            lo = a2;
            hi = a1 + 2 * PI;
        }
        for (long k = (long)std::ceil(lo / step); k <= (long)std::floor(hi / step); k++) {
            // k may leave 0..1439 on either side; the double modulo wraps it, so k = -5 gives ray
            // 1435.
            const long ray = ((k % RAY_COUNT) + RAY_COUNT) % RAY_COUNT;
            const double d = ray_distance(vx, vy, ray, p, s, e, vertical);
            if (d < 0) {
                continue;
            }
            // 0.01 map units absorb rounding where faces share an end; only the first problem per
            // viewpoint is reported.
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
    std::vector<std::string> structural;  /* check_level_structure reports these */
    LevelFacts facts;
    if (!gather_level_facts(map, facts, structural)) {
        problems.push_back("the map cannot be read or has no partition records");
        return false;
    }
    const std::vector<BspRecord> &bsp = facts.level.bsp;
    /* Only a proper tree can be walked in order. */
    if (std::count(facts.visits.begin(), facts.visits.end(), 1) != (long)bsp.size()) {
        problems.push_back("the partition records do not form a tree");
        return false;
    }
    Scene still{std::vector<int>(bsp.size(), 0), std::vector<bool>(bsp.size(), false)};

    // Map-unit offsets inside a tile: its centre and the four quarter points.
    static const int SAMPLES[5][2] = {{128, 128}, {64, 64}, {192, 64}, {64, 192}, {192, 192}};
    for (int y = 0; y < MAP_SIZE && problems.size() == before; y++) {
        for (int x = 0; x < MAP_SIZE && problems.size() == before; x++) {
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
        // East and south raise x or y, so their slide is positive.
        const int sign = p.direction == 1 || p.direction == 2 ? 1 : -1;
        for (int stage = 0; stage < 3 && problems.size() == before; stage++) {
            // An eighth, a half and seven eighths of a tile; at rest, stage 2, only the first
            // slide runs.
            for (int slide : {32, 128, 224}) {
                Scene scene = still;
                // Stage 0 moves the start face; stage 1 hides it and moves the next; stage 2 hides
                // both, leaving the third face where the block rests.
                for (int s = 0; s < stage && s < 2; s++) {
                    scene.hidden[(size_t)p.records[s]] = true;
                }
                if (stage < 2) {
                    scene.offset[(size_t)p.records[stage]] = sign * slide;
                }
                for (int y = std::max(0, p.y - 12); y < std::min(MAP_SIZE, p.y + 13); y++) {
                    for (int x = std::max(0, p.x - 12); x < std::min(MAP_SIZE, p.x + 13); x++) {
                        // from_step is the distance along the travel, and on_path holds on the
                        // line of travel. The block covers steps stage..stage+1 while moving and
                        // step 2 at rest; viewpoints inside it are skipped.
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
