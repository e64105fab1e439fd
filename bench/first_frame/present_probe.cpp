/* Preloaded into the game by bench/first_frame/measure: notes the
 * wall-clock time of the first SDL_RenderPresent, so the time from process
 * start to the first presented frame can be measured without any hook in
 * the program itself. */
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>

extern "C" bool SDL_RenderPresent(SDL_Renderer *renderer)
{
    using Present = bool (*)(SDL_Renderer *);
    static Present real = (Present)dlsym(RTLD_NEXT, "SDL_RenderPresent");
    static bool reported = false;
    const bool result = real(renderer);
    if (!reported) {
        reported = true;
        timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        if (const char *path = std::getenv("STAHL_PRESENT_PROBE")) {
            if (FILE *out = std::fopen(path, "w")) {
                std::fprintf(out, "%lld.%09ld\n", (long long)now.tv_sec, now.tv_nsec);
                std::fclose(out);
            }
        }
    }
    return result;
}
