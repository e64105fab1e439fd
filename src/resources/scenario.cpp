/*
 * Switches the game to another scenario file, closing the current one first and stopping the
 * program when the new one fails.
 */
#include "resources/scenario.h"

#include "base/fatal.h"
#include "resources/game_data.h"

#include <cerrno>
#include <cstring>

void scenario_open(const char *path)
{
    if (!path) {
        path = DEFAULT_SCENARIO_PATH;
    }
    resource_file_close(resources.scenario_file);
    resources.scenario_file = resource_file_open(path, nullptr);
    if (!resources.scenario_file) {
        // errno 0 means the file opened but held no fork.
        fatal_error("MountMapFile: %s: %s", path, errno ? strerror(errno) : "not a scenario file");
    }
}
