/* The Options menu's screen-size dialog: the play screen mode, how the
 * frame is scaled into the window, and filtering. */
#pragma once

/* Opens the dialog inside the running menu_run. */
void screen_size_dialog_open();
