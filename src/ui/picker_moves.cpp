/*
 * Pure arithmetic on a ListView and on the difficulty grid, with no drawing or input. The moves
 * keep the selection between `top` and `top + LIST_VISIBLE_ROWS − 1`, and they keep `top` between
 * 0 and `count − LIST_VISIBLE_ROWS`.
 */
#include "ui/picker_moves.h"

#include "platform/input.h"

#include <algorithm>

/* The list's rows, frame pixels, inclusive. */
constexpr int LIST_ROWS_LEFT = 15, LIST_ROWS_RIGHT = 337;
constexpr int LIST_ROWS_TOP = 83, LIST_ROWS_BOTTOM = 256;

ListView list_view_open(int32_t count, int32_t selection)
{
    ListView view{count, selection, 0};
    // With 20 entries and selection 15, top = min(15, 9) = 9, so rows 9–19 are shown with the
    // selection on the seventh; selection 5 keeps top 0.
    if (count > LIST_VISIBLE_ROWS && selection >= LIST_VISIBLE_ROWS) {
        view.top = std::min(selection, count - LIST_VISIBLE_ROWS);
    }
    return view;
}

bool list_move_up(ListView *view)
{
    if (view->selection == 0) {
        return false;
    }
    if (view->selection == view->top) {
        view->top--;
    }
    view->selection--;
    return true;
}

bool list_move_down(ListView *view)
{
    if (view->selection >= view->count - 1) {
        return false;
    }
    // The view scrolls only when the selection sits on the last visible row.
    if (view->selection == view->top + LIST_VISIBLE_ROWS - 1) {
        view->top++;
    }
    view->selection++;
    return true;
}

void list_wheel(ListView *view, int32_t steps)
{
    // Each wheel step up moves top by one until it reaches 0, pulling the selection up when it was
    // on the bottom row.
    for (; steps > 0 && view->top > 0; steps--) {
        if (view->selection == view->top + LIST_VISIBLE_ROWS - 1) {
            view->selection--;
        }
        view->top--;
    }
    // Downward steps stop once top reaches count − 11, and never start when the whole list fits.
    for (; steps < 0 && view->count > LIST_VISIBLE_ROWS && view->top < view->count - LIST_VISIBLE_ROWS; steps++) {
        if (view->selection == view->top) {
            view->selection++;
        }
        view->top++;
    }
}

void list_follow_top(ListView *view)
{
    view->selection = std::clamp(view->selection, view->top, view->top + LIST_VISIBLE_ROWS - 1);
}

int32_t list_entry_at(const ListView &view, int x, int y)
{
    if (x < LIST_ROWS_LEFT || x > LIST_ROWS_RIGHT || y < LIST_ROWS_TOP || y > LIST_ROWS_BOTTOM) {
        return -1;
    }
    // For y = 100, (100 − 83) / 16 = 1, so the entry is top + 1; below the last entry, -1.
    const int32_t entry = view.top + (y - LIST_ROWS_TOP) / LIST_ROW_HEIGHT;
    return entry < view.count ? entry : -1;
}

int32_t difficulty_move(int32_t selection, uint16_t command)
{
    // Bit 1 is the row and bit 0 the column: forward clears the row bit and backward sets it, left
    // clears the column bit and right sets it; 3 with forward gives 1.
    if (command & CMD_FORWARD) {
        selection &= 1;
    }
    if (command & CMD_BACKWARD) {
        selection |= 2;
    }
    if (command & CMD_TURN_LEFT) {
        selection &= 2;
    }
    if (command & CMD_TURN_RIGHT) {
        selection |= 1;
    }
    return selection;
}
