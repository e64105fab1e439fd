/*
 * Holds the global level view, finds the wall segment a pushwall is pushed from, and checks a
 * partition tree before it is drawn. The pushwall search scans records in index order. The tree
 * check walks from record 0 with an explicit stack and a seen set of one bit per record. A loop, a
 * shared subtree, a child out of range, a path that is too deep or a segment list without SEG_LAST
 * all make it fail.
 */
#include "state/level_view.h"

LevelView level_view;

BspRecord *bsp_pushwall_face(int column, int row, int direction)
{
    // Segment orientation code wanted for each direction: direction 0 wants 1, direction 3 wants
    // 0.
    static const uint8_t ORIENTATION[4] = {1, 2, 3, 0};
    const int d = direction & 3;
    // Face line in half tiles: for tile (5, 7), direction 0 gives 2 × 8 = 16 and direction 1 gives
    // 10.
    const int planes[4] = {2 * (row + 1), 2 * column, 2 * row, 2 * (column + 1)};
    // The face starts at the tile's own edge along the line, so 10 for column 5 when d is even and
    // 14 for row 7 when d is odd.
    const int start = d & 1 ? 2 * row : 2 * column;
    for (uint32_t i = 0; i < level_view.bsp_count; i++) {
        BspRecord &r = level_view.bsp[i];
        if ((r.flags & REC_SEGMENT) && (r.flags & SEG_ORIENTATION) == ORIENTATION[d] && r.plane == planes[d] &&
            r.start == start) {
            return &r;
        }
    }
    return nullptr;
}

struct BspVisit {
    uint32_t index;
    int depth;
};

static bool mark_once(uint8_t *seen, uint32_t index)
{
    // Index 19 uses byte 2, bit 3.
    uint8_t bit = (uint8_t)(1u << (index & 7));
    if (seen[index >> 3] & bit) {
        return false;
    }
    seen[index >> 3] |= bit;
    return true;
}

/* Marks a segment list from `first` to its SEG_LAST record. */
static bool segment_list_valid(const BspRecord *records, uint32_t count, uint32_t first, uint8_t *seen)
{
    for (uint32_t i = first; i < count; i++) {
        if (!(records[i].flags & REC_SEGMENT) || !mark_once(seen, i)) {
            return false;
        }
        if (records[i].flags & SEG_LAST) {
            return true;
        }
    }
    return false;
}

bool bsp_tree_valid(const BspRecord *records, uint32_t count)
{
    if (count == 0) {
        return true;
    }
    if (count > 0x10000) {
        return false;
    }
    // Counts above 0x10000 are refused above, so every index fits these 8192 bytes.
    uint8_t seen[0x10000 / 8] = {};
    /* Depth first with an explicit stack: every node pushes at most two
     * children and the depth is bounded, so the stack is too. */
    BspVisit stack[2 * BSP_MAX_DEPTH + 2];
    int top = 0;
    stack[top++] = {0, 1};
    while (top > 0) {
        BspVisit visit = stack[--top];
        // Child indices come from the record bytes, so they are bounds-checked here before use.
        if (visit.index >= count || visit.depth > BSP_MAX_DEPTH) {
            return false;
        }
        const BspRecord *record = &records[visit.index];
        if (record->flags & REC_SEGMENT) {
            // A segment reached as a child starts a list, which is checked and marked as a whole
            // and has no children.
            if (!segment_list_valid(records, count, visit.index, seen)) {
                return false;
            }
            continue;
        }
        if (!mark_once(seen, visit.index)) {
            return false;
        }
        // Lesser is pushed last, so it is popped first.
        stack[top++] = {bsp_greater_child(record), visit.depth + 1};
        stack[top++] = {bsp_lesser_child(record), visit.depth + 1};
    }
    return true;
}
