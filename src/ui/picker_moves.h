/* The scenario list's and the difficulty grid's moves, apart from their
 * drawing and input: the selection, the top row, the wheel and the
 * pointer. */
#pragma once

#include <cstdint>

/* The list shows this many rows of 16 pixels from (15, 83). */
constexpr int32_t LIST_VISIBLE_ROWS = 11;
constexpr int32_t LIST_ROW_HEIGHT = 16;

/* `top` and `count` are what the list's scroll bar points at. */
struct ListView {
    int32_t count;
    int32_t selection;
    int32_t top;
};

/* The view of `count` entries opened on `selection`: at the top unless the
 * selection lies below the first screenful. */
ListView list_view_open(int32_t count, int32_t selection);

/* Arrow moves; true when the selection moved (the caller plays the click).
 * The top row follows a selection that leaves the visible rows. */
bool list_move_up(ListView *view);
bool list_move_down(ListView *view);

/* Wheel steps, positive upwards: the top row moves, dragging the
 * selection along when it would leave the visible rows. */
void list_wheel(ListView *view, int32_t steps);

/* After the scroll bar moved the top row: the selection is brought back
 * into the visible rows. */
void list_follow_top(ListView *view);

/* The entry under the frame point (x, y), or -1 off the list's rows. */
int32_t list_entry_at(const ListView &view, int x, int y);

/* The difficulty choices form a 2 x 2 grid, 0 top-left, 1 top-right,
 * 2 bottom-left, 3 bottom-right; the CMD_ navigation bits move in it. */
int32_t difficulty_move(int32_t selection, uint16_t command);
