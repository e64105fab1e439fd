/*
 * Keeps one static copy of the installed handlers and sends fatal errors and quit requests through
 * them before exiting. Also wraps SDL formatting and allocation so that running out of memory ends
 * the program through fatal_error.
 */
#include "base/fatal.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <cstdlib>

static FatalHandlers fatal_handlers;

void fatal_install_handlers(const FatalHandlers &handlers)
{
    fatal_handlers = handlers;
}

void fatal_error(const char *format, ...)
{
    char message[4096];
    va_list args;
    va_start(args, format);
    // A longer message is cut to fit the 4096-byte buffer.
    SDL_vsnprintf(message, sizeof message, format, args);
    va_end(args);

    std::fprintf(stderr, "%s\n", message);
    if (fatal_handlers.fatal) {
        fatal_handlers.fatal(message);
    }
    std::exit(1);
}

void request_quit()
{
    if (fatal_handlers.quit) {
        fatal_handlers.quit();
    }
    std::exit(0);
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
    // A zero size is asked for as one byte, so every success yields a real block.
    void *block = SDL_malloc(size ? size : 1);
    if (!block) {
        fatal_error("Out of memory");
    }
    return block;
}
