/* The error box of failed loads and saves: titled "Error", over the
 * window, its text also written to standard error through SDL's log; play
 * goes on afterwards. */
#pragma once

/* Shows `message`; nothing for an empty one (a failure already reported
 * or meant to be silent). */
void show_error_box(const char *message);
