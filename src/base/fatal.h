/* Ending the program from anywhere, and allocation that cannot fail.
 *
 * Every layer may call fatal_error; none of them knows how the program
 * shuts down. The application installs that at start-up with
 * fatal_install_handlers: its fatal handler shows the "Fatal Error" box
 * and shuts down in order with status 1, its quit handler shuts down with
 * status 0. Without handlers (tools, tests) a fatal error writes its
 * message to standard error and exits with status 1, and a quit request
 * exits with status 0. */
#pragma once

#include <cstddef>

#if defined(__GNUC__) || defined(__clang__)
#define STAHL_PRINTF(format_index) __attribute__((format(printf, format_index, format_index + 1)))
#else
#define STAHL_PRINTF(format_index)
#endif

struct FatalHandlers {
    /* Called with the formatted message, after it went to standard error. */
    void (*fatal)(const char *message);
    void (*quit)();
};

void fatal_install_handlers(const FatalHandlers &handlers);

/* Writes the message to standard error, hands it to the fatal handler
 * and ends the program with status 1. */
[[noreturn]] void fatal_error(const char *format, ...) STAHL_PRINTF(1);

/* Ends the program through the quit handler, with status 0. */
[[noreturn]] void request_quit();

/* A newly allocated formatted string (free with SDL_free); never none:
 * exhaustion is fatal. */
char *format_alloc(const char *format, ...) STAHL_PRINTF(1);

/* SDL_malloc that never returns none: exhaustion is fatal. */
void *alloc_or_die(size_t size);
