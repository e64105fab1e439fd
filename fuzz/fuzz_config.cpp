/* The configuration reader over arbitrary file bytes, then the writer over
 * whatever settings they produced. */
#include "persist/config.h"

#include <SDL3/SDL.h>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    settings_defaults();
    char *text = (char *)SDL_malloc(size + 1);
    if (!text) {
        return 0;
    }
    if (size) {
        std::memcpy(text, data, size);
    }
    text[size] = '\0';
    config_parse_text(text);
    SDL_free(text);
    SDL_free(config_format());
    settings_defaults();
    return 0;
}
