/* The Options menu's screen-size dialog: the play screen mode, how the
 * frame is scaled into the window, filtering, and how the 3D view is drawn
 * (at the window's own pixels, to the window's shape). Every change is
 * saved at once. */
#pragma once

#include "ui/widgets.h"

#include <cstdint>

/* Items in focus order: the four screen modes (a 2 x 2 grid), the three
 * scale modes, the filter check box and "Done", then the row of the view
 * detail and widescreen check boxes below the last two. */
constexpr int32_t SCREEN_SIZE_FIRST_SCALE_ITEM = 4;
constexpr int32_t SCREEN_SIZE_FILTER_ITEM = 7;
constexpr int32_t SCREEN_SIZE_DONE_ITEM = 8;
constexpr int32_t SCREEN_SIZE_DETAIL_ITEM = 9;
constexpr int32_t SCREEN_SIZE_WIDESCREEN_ITEM = 10;
constexpr int32_t SCREEN_SIZE_ITEM_COUNT = 11;

struct ScreenSizeDialogState {
    bool open;
    int16_t top, left;  /* the 318 x 180 box, centred in the current frame */
    Widget items[SCREEN_SIZE_ITEM_COUNT];
    int32_t focus;
    int32_t pointer_x, pointer_y;  /* where the pointer was at the last pass */
};
extern ScreenSizeDialogState screen_size_dialog;

/* Opens the dialog inside the running menu_run, the current screen mode
 * focused. */
void screen_size_dialog_open();
/* The dialog's part of menu_run's redraw. */
void screen_size_dialog_draw();
/* One pass of menu_run while the dialog is open; false once it closed. */
bool screen_size_dialog_pass();

/* Where one navigation bit (CMD_FORWARD up, CMD_BACKWARD down,
 * CMD_TURN_LEFT, CMD_TURN_RIGHT) takes the focus from `focus`, given the
 * "ViewSize" and "ScaleMode" settings. */
int32_t screen_size_focus_move(int32_t focus, uint16_t direction, int32_t view_size, int32_t scale_mode);
