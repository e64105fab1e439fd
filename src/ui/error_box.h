/* The error box of failed loads and saves: titled "Error", over the
 * window, its text also written to standard error through SDL's log; play
 * goes on afterwards. */
#pragma once

#include <SDL3/SDL.h>

/* Shows `message`; nothing for an empty one (a failure already reported
 * or meant to be silent). */
void show_error_box(const char *message);

/* SDL's message box over the window, which a termination signal ends with
 * the program: SDL's own handlers of one only queue a quit, which nothing
 * reads while a box waits for its button. A quit asked for before the box
 * shows none. */
void show_message_box(SDL_MessageBoxFlags flags, const char *title, const char *message);
