/* The menu bar with its "File" and "Options" menus, and the loop that runs
 * them and the dialogs opened from them. */
#pragma once

#include "state/game_state.h"

#include <cstdint>

/* The menu loop, from play (`from_play`, with the pause plaque) or from the
 * title screen. Returns 0 (nothing to do), OUTCOME_NEW_GAME,
 * OUTCOME_LOAD_GAME or MENU_BACK_TO_TITLE (a new-game attempt was
 * abandoned while no game was running). */
int32_t menu_run(bool from_play);

/* A modal dialog inside menu_run: drawn by the redraw under the menu bar,
 * and given each pass in place of the menu navigation. `pass` samples the
 * input itself and returns false once the dialog has closed. */
struct DialogClass {
    void (*draw)();
    bool (*pass)();
};
void menu_open_dialog(const DialogClass *dialog);
/* Asks for a redraw at the end of this pass. */
void menu_request_redraw();
/* Copies the pause plaque back into the FrameBuffer, when there is one,
 * and presents: what a closing dialog leaves behind. */
void menu_restore_backdrop();
/* Draws the bar with menu `open_index` (-1 none) dropped down. */
void menu_bar_draw(int open_index);
