/* Platform entry: SDL's application runner calls main. Where SDL can read
 * the real command line itself it ignores the arguments given here; on
 * other systems it would otherwise hand main a placeholder, so they are
 * passed through. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

int stahl_main(int argc, char **argv);

#ifdef _WIN32
#include <cstdio>
#include <windows.h>

/* The same lines SDL writes to standard error on other systems. */
static void SDLCALL log_to_stderr(void *, int, SDL_LogPriority priority, const char *message)
{
    static const char *const PREFIXES[SDL_LOG_PRIORITY_COUNT] = {
        "", "TRACE: ", "VERBOSE: ", "DEBUG: ", "INFO: ", "WARN: ", "ERROR: ", "CRITICAL: "};
    const char *prefix = priority > 0 && priority < SDL_LOG_PRIORITY_COUNT ? PREFIXES[priority] : "";
    std::fprintf(stderr, "%s%s\n", prefix, message);
    std::fflush(stderr);
}

/* A windowed program gets no console of its own. Output redirected to a
 * file or a pipe is kept; otherwise, started from a console, the usage,
 * the errors and the log go to that console. SDL's own log would only
 * reach a console, so it goes through standard error as well. */
static void use_parent_console()
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if ((error == nullptr || error == INVALID_HANDLE_VALUE) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
    }
    SDL_SetLogOutputFunction(log_to_stderr, nullptr);
}
#else
static void use_parent_console() {}
#endif

int main(int argc, char **argv)
{
    use_parent_console();
    return SDL_RunApp(argc, argv, stahl_main, nullptr);
}
