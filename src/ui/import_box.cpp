/*
 * Imports the files dropped onto the window into the preferences folder, prints the report table
 * to standard output and shows it in a box. The caller learns whether a scenario or the
 * application was copied, so it can reread its list.
 */
#include "ui/import_box.h"

#include "base/fatal.h"
#include "persist/game_import.h"
#include "persist/locations.h"
#include "platform/events.h"
#include "platform/video.h"

#include <SDL3/SDL.h>
#include <cstdio>

static int copied(const ImportReport &report, ImportKind kind)
{
    // Copies that had to be renamed still count as copied.
    return import_count(&report, kind, IMPORT_COPIED) + import_count(&report, kind, IMPORT_COPIED_RENAMED);
}

bool import_dropped_files()
{
    ImportReport report = {};
    import_paths(drops.paths, drops.count, get_pref_path(), &report);
    drop_clear();
    char *table = import_report_table(&report);
    std::fputs(table, stdout);
    std::fflush(stdout);
    /* The application's data is open for the whole run. */
    const bool application = copied(report, IMPORT_APPLICATION) > 0;
    char *text = format_alloc("%s%s", table, application ? "\nThe imported application is used from the next start." : "");
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, "Import", text, video.window);
    // Read before import_report_free clears the report.
    const bool any = application || copied(report, IMPORT_SCENARIO) > 0;
    SDL_free(text);
    SDL_free(table);
    import_report_free(&report);
    return any;
}
