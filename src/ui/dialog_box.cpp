/*
 * Helpers shared by the Options dialogs: placing items from a layout table relative to the box,
 * drawing the box, finding the item under the pointer, moving the focus and taking a pass's first
 * look at input. A dialog's pass calls dialog_sample_input first and acts only on
 * DIALOG_INPUT_ACT. Redraws are only asked of menu_run through menu_request_redraw, never drawn
 * here.
 */
#include "ui/dialog_box.h"

#include "platform/input.h"
#include "ui/menu.h"

#include <SDL3/SDL.h>

Widget dialog_item_place(const DialogItemLayout &layout, int box_top, int box_left)
{
    // Each offset is added to the box corner; a layout top of 10 in a box at top 100 gives row
    // 110.
    return {layout.widget_class,
            (int16_t)(box_top + layout.top),
            (int16_t)(box_left + layout.left),
            (int16_t)(box_top + layout.bottom),
            (int16_t)(box_left + layout.right),
            layout.label};
}

void dialog_box_draw(int top, int left, int width, int height)
{
    ui_fill_rect(left, top, width, height, 255, 255, 255);
    ui_outline_rect(left, top, width, height, 0, 0, 0);
    ui_shadow(top, left, top + height, left + width);
    text_colour(0, 0, 0);
}

int32_t dialog_item_at(const Widget *items, int32_t count, int x, int y)
{
    for (int32_t item = 0; item < count; item++) {
        if (widget_contains(items[item], x, y)) {
            return item;
        }
    }
    return -1;
}

bool dialog_move_focus(int32_t *focus, int32_t item)
{
    if (*focus == item) {
        return false;
    }
    *focus = item;
    // The redraw is asked for only on a real change, so a pointer resting on one item costs
    // nothing.
    menu_request_redraw();
    return true;
}

DialogInput dialog_sample_input(void (*close)(), int32_t *press)
{
    *press = sample_menu_input();
    if (*press == MENU_INPUT_RESIZED) {
        menu_request_redraw();
        return DIALOG_INPUT_REDRAWN;
    }
    // A resize is checked first, so that pass never closes; otherwise a right click or Attack
    // cancels any dialog, and `close` has run before the caller sees DIALOG_INPUT_CLOSED.
    if (*press == SDL_BUTTON_RIGHT || (input.player_command & CMD_ATTACK)) {
        close();
        return DIALOG_INPUT_CLOSED;
    }
    return DIALOG_INPUT_ACT;
}
