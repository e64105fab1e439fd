/*
 * Reports errors and allocates memory without ever returning failure: a fatal error prints its
 * message, shows it in a box and shuts the program down, and both allocators end that way when
 * memory runs out.
 */
#include "app/app.h"
#include "platform/video.h"

#include <cstdio>

void fatal_error(const char *format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    SDL_vsnprintf(message, sizeof message, format, args);
    va_end(args);

    std::fprintf(stderr, "%s\n", message);
    if (video.window) {
        // Releases the captured mouse so the box can be clicked.
        SDL_SetWindowRelativeMouseMode(video.window, false);
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Fatal Error", message, video.window);
    app_shutdown(1);
}

char *format_alloc(const char *format, ...)
{
    char *text = nullptr;
    va_list args;
    va_start(args, format);
    const int length = SDL_vasprintf(&text, format, args);
    va_end(args);
    if (length < 0 || !text) {
        fatal_error("Out of memory");
    }
    return text;
}

void *alloc_or_die(size_t size)
{
    void *block = SDL_malloc(size ? size : 1);
    if (!block) {
        fatal_error("Out of memory");
    }
    return block;
}
