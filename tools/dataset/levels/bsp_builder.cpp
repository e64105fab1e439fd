/*
 * Builds the partition tree by recursion over groups of wall segments. Each call first tries to
 * emit the group as an ordered list (find_list_order); otherwise choose_split scores every line a
 * segment lies on or ends at, classify sends each segment to a side or cuts it, and both sides
 * recurse. A node's record is reserved before its children, which are appended greater side first,
 * then lesser, and their indices are patched back into the node's fields. The records vector and
 * the error text are shared by every call through TreeBuilder.
 */
#include "dataset/levels/bsp_builder.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

/* Groups this small are tried as a list before they are split. Larger
 * ones only when no split separates them. */
constexpr size_t LEAF_TRY_LIMIT = 24;
/* A cut costs as much as this much imbalance between the two sides. */
constexpr int CUT_COST = 8;

enum { AXIS_X = 0, AXIS_Y = 1 };

// A vertical face lies on a line of constant x, so the axis it is measured across is X.
static int line_axis(const WallSegment &s) { return face_is_vertical(s.orientation) ? AXIS_X : AXIS_Y; }

// Across its line the box spans from plane to plane + sweep, so a sliding face covers its whole
// path. For example, plane 10 with sweep 2 gives lo 10 and hi 12. With sweep 0 the box has zero
// width.
SegmentBox segment_box(const WallSegment &s)
{
    const int across = line_axis(s), along = 1 - across;
    SegmentBox box;
    box.lo[across] = std::min(s.plane, (uint8_t)(s.plane + s.sweep));
    box.hi[across] = std::max(s.plane, (uint8_t)(s.plane + s.sweep));
    box.lo[along] = s.start;
    box.hi[along] = s.end;
    return box;
}

/* Whether `s` lies, wherever it slides, on the side of `r`'s line that r
 * is seen from (or on the line): then r can never hide any part of s. */
static bool in_front_of(const WallSegment &s, const WallSegment &r)
{
    const int axis = line_axis(r);
    const SegmentBox sb = segment_box(s), rb = segment_box(r);
    // When r is seen from the greater side, s must lie wholly at or beyond r's far edge. Otherwise
    // it must lie wholly at or below r's near edge.
    return face_seen_from_greater(r.orientation) ? sb.lo[axis] >= rb.hi[axis] : sb.hi[axis] <= rb.lo[axis];
}

/* An order of the group in which no segment can hide one before it, or
 * false when there is none. */
static bool find_list_order(std::vector<WallSegment> &group)
{
    std::vector<WallSegment> ordered;
    ordered.reserve(group.size());
    std::vector<WallSegment> rest = group;
    // Greedy pass: each round takes the first remaining segment that no other remaining segment
    // can hide and appends it. When a round finds no such segment, it returns false and leaves
    // group untouched.
    while (!rest.empty()) {
        size_t pick = rest.size();
        for (size_t i = 0; i < rest.size() && pick == rest.size(); i++) {
            bool hideable = false;
            for (size_t j = 0; j < rest.size() && !hideable; j++) {
                hideable = j != i && !in_front_of(rest[i], rest[j]);
            }
            if (!hideable) {
                pick = i;
            }
        }
        if (pick == rest.size()) {
            return false;
        }
        ordered.push_back(rest[pick]);
        rest.erase(rest.begin() + (long)pick);
    }
    group = std::move(ordered);
    return true;
}

enum Side { SIDE_LESSER, SIDE_GREATER, SIDE_CUT, SIDE_FORBIDDEN };

static Side classify(const WallSegment &s, int axis, int c)
{
    const SegmentBox box = segment_box(s);
    const int lo = box.lo[axis], hi = box.hi[axis];
    // Take a box from 4 to 6. With c = 6 it is lesser, with c = 4 it is greater, and with c = 5 it
    // straddles the line. A zero-width box with lo == hi == c fails both tests and goes to the
    // side it is seen from.
    if (hi <= c && lo < c) {
        return SIDE_LESSER;
    }
    if (lo >= c && hi > c) {
        return SIDE_GREATER;
    }
    if (lo == hi) {  /* a fixed segment on the split line */
        return face_seen_from_greater(s.orientation) ? SIDE_GREATER : SIDE_LESSER;
    }
    return s.whole ? SIDE_FORBIDDEN : SIDE_CUT;
}

struct Split {
    int axis = -1;
    int coordinate = 0;
    int score = 0;
};

static Split choose_split(const std::vector<WallSegment> &group)
{
    // Each segment proposes its own line on its across axis and both of its ends on its along
    // axis. Sorting and deduplicating scores each line once.
    std::vector<std::pair<int, int>> candidates;
    for (const WallSegment &s : group) {
        const int across = line_axis(s);
        candidates.push_back({across, s.plane});
        candidates.push_back({1 - across, s.start});
        candidates.push_back({1 - across, s.end});
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    Split best;
    for (const auto &[axis, c] : candidates) {
        int lesser = 0, greater = 0, cuts = 0;
        bool allowed = true;
        for (const WallSegment &s : group) {
            switch (classify(s, axis, c)) {
            case SIDE_LESSER: lesser++; break;
            case SIDE_GREATER: greater++; break;
            case SIDE_CUT: cuts++; break;
            case SIDE_FORBIDDEN: allowed = false; break;
            }
            if (!allowed) {
                break;
            }
        }
        // A line that leaves one side empty and cuts nothing would not shrink the group, so it is
        // skipped.
        if (!allowed || lesser + cuts == 0 || greater + cuts == 0) {
            continue;
        }
        // For example, 2 cuts with 5 lesser and 3 greater scores 16 + 2 = 18. The strict < keeps
        // the earliest candidate in sorted order on ties.
        const int score = cuts * CUT_COST + std::abs(lesser - greater);
        if (best.axis < 0 || score < best.score) {
            best = {axis, c, score};
        }
    }
    return best;
}

struct TreeBuilder {
    std::vector<BspRecord> &records;
    std::string &error;
};

static void append_list(TreeBuilder &builder, const std::vector<WallSegment> &list)
{
    for (size_t i = 0; i < list.size(); i++) {
        const WallSegment &s = list[i];
        BspRecord record;
        record.plane = s.plane;
        record.flags = (uint8_t)(REC_SEGMENT | s.orientation | (i + 1 == list.size() ? SEG_LAST : 0));
        record.start = s.start;
        record.end = s.end;
        record.row = s.row;
        record.area = s.area;
        builder.records.push_back(record);
    }
}

static void describe_failure(TreeBuilder &builder, const std::vector<WallSegment> &group)
{
    const WallSegment &s = group.front();
    const bool vertical = face_is_vertical(s.orientation);
    const int x = vertical ? s.plane / 2 : s.start / 2, y = vertical ? s.start / 2 : s.plane / 2;
    builder.error = "cannot order the wall faces near tile " + std::to_string(x) + "," + std::to_string(y) +
                    " (a pushwall or door there leaves no line to split on)";
}

/* Appends the subtree of `group`, whose root lies `depth` records down
 * from the tree's, and returns the index of its first record, or -1 after
 * setting the error. */
static long build(TreeBuilder &builder, std::vector<WallSegment> group, int depth)
{
    // The index where this subtree's first record will be placed. A node placed here is filled in
    // later at this same index.
    const long index = (long)builder.records.size();
    if (depth > BSP_MAX_DEPTH) {
        builder.error = "the partition tree grows deeper than the game walks (" + std::to_string(BSP_MAX_DEPTH) + ")";
        return -1;
    }
    // A single segment is always a valid list.
    if (group.size() == 1 || (group.size() <= LEAF_TRY_LIMIT && find_list_order(group))) {
        append_list(builder, group);
        return index;
    }
    const Split split = choose_split(group);
    // No usable split exists, so listing the group is the only option left, whatever its size.
    if (split.axis < 0) {
        if (!find_list_order(group)) {
            describe_failure(builder, group);
            return -1;
        }
        append_list(builder, group);
        return index;
    }

    std::vector<WallSegment> lesser, greater;
    for (const WallSegment &s : group) {
        switch (classify(s, split.axis, split.coordinate)) {
        case SIDE_LESSER: lesser.push_back(s); break;
        case SIDE_GREATER: greater.push_back(s); break;
        // Only cut segments reach here. The piece before the coordinate goes to the lesser side
        // and the rest to the greater side.
        default: {
            WallSegment low = s, high = s;
            low.end = (uint8_t)split.coordinate;
            high.start = (uint8_t)split.coordinate;
            lesser.push_back(low);
            greater.push_back(high);
            break;
        }
        }
    }
    // Frees this group before recursing, so deep recursion holds only the pending halves.
    group.clear();
    group.shrink_to_fit();

    // A placeholder for this node, so the greater subtree begins at index + 1.
    builder.records.push_back(BspRecord{});
    const long greater_index = build(builder, std::move(greater), depth + 1);
    if (greater_index < 0) {
        return -1;
    }
    const long lesser_index = build(builder, std::move(lesser), depth + 1);
    if (lesser_index < 0) {
        return -1;
    }
    // Each child index must fit in the two bytes the node stores it in.
    if (lesser_index > 0xFFFF || greater_index > 0xFFFF) {
        builder.error = "the partition tree has more than 65536 records";
        return -1;
    }
    BspRecord &node = builder.records[(size_t)index];
    node.plane = (uint8_t)split.coordinate;
    node.flags = split.axis == AXIS_X ? TREE_SPLIT_X : TREE_SPLIT_Y;
    // The greater child's index goes low byte in start, high byte in end. The lesser child's index
    // is stored the same way in row and area.
    node.start = (uint8_t)(greater_index & 0xFF);
    node.end = (uint8_t)(greater_index >> 8);
    node.row = (uint8_t)(lesser_index & 0xFF);
    node.area = (uint8_t)(lesser_index >> 8);
    return index;
}

bool build_partition_tree(const std::vector<WallSegment> &segments, std::vector<BspRecord> &records,
                          std::string &error)
{
    records.clear();
    if (segments.empty()) {
        error = "the level has no walls to see";
        return false;
    }
    TreeBuilder builder{records, error};
    // Because records was just cleared, the root lands at 0. Any other result is the -1 error.
    return build(builder, segments, 1) == 0;
}
