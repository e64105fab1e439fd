#include "base/strings.h"

#include "base/fatal.h"

#include <SDL3/SDL.h>

void replace_string(char **slot, const char *value)
{
    /* Copy before freeing: value may be the held string itself. */
    char *copy = nullptr;
    if (value) {
        copy = SDL_strdup(value);
        if (!copy) {
            fatal_error("Out of memory");
        }
    }
    SDL_free(*slot);
    *slot = copy;
}
