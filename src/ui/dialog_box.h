/* What the Options menu's modal dialogs share: the box they stand in, their
 * items placed from a table relative to it, the item under the pointer,
 * moving the focus between items and buttons, and the first look at a
 * pass's input, which cancels or redraws every dialog alike. */
#pragma once

#include "ui/widgets.h"

#include <cstdint>

/* An item's rectangle relative to the box's top-left corner; bottom and
 * right exclusive, as a Widget's. */
struct DialogItemLayout {
    const WidgetClass *widget_class;
    int16_t top, left, bottom, right;
    const char *label;
};

/* The item's widget in a box whose top-left corner is (box_left, box_top). */
Widget dialog_item_place(const DialogItemLayout &layout, int box_top, int box_left);

/* The white box with its black outline and shadow, the text colour left
 * black for the dialog's own text. */
void dialog_box_draw(int top, int left, int width, int height);

/* The index of the first of `count` items that holds (x, y); -1 for none. */
int32_t dialog_item_at(const Widget *items, int32_t count, int x, int y);

/* Moves the focus to `item`, asking for a redraw; false, and nothing done,
 * when it was there already. */
bool dialog_move_focus(int32_t *focus, int32_t item);

enum DialogInput {
    DIALOG_INPUT_ACT,      /* the dialog's to act on */
    DIALOG_INPUT_REDRAWN,  /* the window was resized: a redraw is asked for */
    DIALOG_INPUT_CLOSED,   /* the right button or Attack: `close` has run */
};

/* Samples the menu input for one pass over a dialog's buttons and does
 * what every dialog does alike; only DIALOG_INPUT_ACT leaves the pass to
 * the dialog, `press` holding sample_menu_input's mouse button (0 none)
 * and input.player_command the navigation bits. */
DialogInput dialog_sample_input(void (*close)(), int32_t *press);
