/*
 * Shows an error box over the game window, skipping null or empty messages.
 */
#include "app/error_box.h"

#include "platform/video.h"

void show_error_box(const char *message)
{
    if (message && message[0] != '\0') {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message, video.window);
    }
}
