/* Platform entry: SDL's application runner supplies the real command line
 * to main, which never returns. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

int stahl_main(int argc, char **argv);

int main(int, char **)
{
    return SDL_RunApp(0, nullptr, stahl_main, nullptr);
}
