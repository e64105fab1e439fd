/* Importing the player's own copy of the game: from disk images, archives,
 * folders and loose files, the application and the scenario files are
 * found by what their resource forks hold and copied, as MacBinary, into
 * the preferences folder under names the file search knows. Nothing there
 * is ever overwritten, and every copy goes through the crash-safe
 * replacement. The report is a table of what was found where, what was
 * copied, and what was skipped and why. */
#pragma once

enum ImportKind {
    IMPORT_APPLICATION,
    IMPORT_SCENARIO,
    IMPORT_SOURCE,  /* a row about a whole image, archive or path */
};

enum ImportOutcome {
    IMPORT_COPIED,
    IMPORT_COPIED_RENAMED,  /* a different file had the name: a numbered one was taken */
    IMPORT_ALREADY_THERE,   /* the same bytes are there already */
    IMPORT_SKIPPED,
};

struct ImportRow {
    char *found;   /* the path, and inside an image or archive the path there (owned) */
    ImportKind kind;
    ImportOutcome outcome;
    char *detail;  /* the name written, or why it was skipped (owned) */
};

struct ImportReport {
    ImportRow *rows;
    int count, capacity;
    int files_looked_at;  /* every file read, game file or not */
};

/* Imports each path into pref_folder (which ends with '/'), adding rows
 * to the report. */
void import_paths(const char *const *paths, int count, const char *pref_folder, ImportReport *report);

/* The number of rows with this outcome and kind. */
int import_count(const ImportReport *report, ImportKind kind, ImportOutcome outcome);

/* The report as a text table with a closing summary line: a new string
 * (free with SDL_free). */
char *import_report_table(const ImportReport *report);

void import_report_add(ImportReport *report, const char *found, ImportKind kind, ImportOutcome outcome,
                       const char *detail);
void import_report_free(ImportReport *report);
