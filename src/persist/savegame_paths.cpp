/*
 * Holds the shared path strings and clears all three through replace_string with nullptr.
 */
#include "persist/savegame_paths.h"

#include "base/strings.h"

#include <SDL3/SDL.h>

SavegamePaths savegame_paths;

void savegame_paths_free()
{
    replace_string(&savegame_paths.savegame_path, nullptr);
    replace_string(&savegame_paths.requested_scenario_path, nullptr);
    replace_string(&savegame_paths.current_scenario_path, nullptr);
}
