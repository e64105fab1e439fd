#include "ui/error_box.h"

#include "platform/video.h"

#include <csignal>

void show_error_box(const char *message)
{
    if (message && message[0] != '\0') {
        /* Also for a player with no message-box backend, or at a terminal. */
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s", message);
        show_message_box(SDL_MESSAGEBOX_ERROR, "Error", message);
    }
}

void show_message_box(SDL_MessageBoxFlags flags, const char *title, const char *message)
{
    /* The system's ending first, then a look for a signal that came
     * before it, so that none falls in between. */
    void (*const on_interrupt)(int) = std::signal(SIGINT, SIG_DFL);
    void (*const on_terminate)(int) = std::signal(SIGTERM, SIG_DFL);
    SDL_PumpEvents();
    if (!SDL_HasEvent(SDL_EVENT_QUIT)) {
        SDL_ShowSimpleMessageBox(flags, title, message, video.window);
    }
    if (on_interrupt != SIG_ERR) {
        std::signal(SIGINT, on_interrupt);
    }
    if (on_terminate != SIG_ERR) {
        std::signal(SIGTERM, on_terminate);
    }
}
