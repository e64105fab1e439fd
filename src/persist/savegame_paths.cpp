#include "persist/savegame_paths.h"

#include "app/app.h"

SavegamePaths savegame_paths;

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

void savegame_paths_free()
{
    replace_string(&savegame_paths.savegame_path, nullptr);
    replace_string(&savegame_paths.requested_scenario_path, nullptr);
    replace_string(&savegame_paths.current_scenario_path, nullptr);
}
