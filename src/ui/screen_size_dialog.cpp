#include "ui/screen_size_dialog.h"

/* Stand-in until the dialog lands. */
void screen_size_dialog_open() {}
