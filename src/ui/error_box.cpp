#include "ui/error_box.h"

#include "platform/video.h"

void show_error_box(const char *message)
{
    if (message && message[0] != '\0') {
        /* Also for a player with no message-box backend, or at a terminal. */
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message);
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", message, video.window);
    }
}
