/* Platform entry: SDL's application runner calls main. Where SDL can read
 * the real command line itself it ignores the arguments given here; on
 * other systems it would otherwise hand main a placeholder, so they are
 * passed through. */
#define SDL_MAIN_HANDLED
#include <SDL3/SDL.h>
#include <SDL3/SDL_main.h>

int stahl_main(int argc, char **argv);

int main(int argc, char **argv)
{
    return SDL_RunApp(argc, argv, stahl_main, nullptr);
}
