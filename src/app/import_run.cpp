/*
 * Imports the files named by --import into the preferences folder and prints the report's table to
 * standard output; without such paths it does nothing.
 */
#include "app/import_run.h"

#include "app/command_line.h"
#include "persist/game_import.h"
#include "persist/locations.h"

#include <SDL3/SDL.h>
#include <cstdio>

void import_from_command_line()
{
    if (command_line.import_count == 0) {
        return;
    }
    ImportReport report = {};
    import_paths(command_line.import_paths, command_line.import_count, get_pref_path(), &report);
    char *table = import_report_table(&report);
    std::fputs(table, stdout);
    std::fflush(stdout);
    SDL_free(table);
    import_report_free(&report);
}
