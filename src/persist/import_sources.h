/* Where imported files come from: folders (walked to a fixed depth, links
 * never followed), classic Mac disk images, archives unpacked by unar into
 * a temporary folder, and loose files in any container form. Each Mac file
 * found is handed to the importer's `consider`. */
#pragma once

#include "persist/game_import.h"
#include "resources/mac_file.h"

struct ImportWalk {
    ImportReport *report;
    /* Takes the file's forks (it may keep or free them). */
    void (*consider)(ImportWalk *walk, const char *found, MacFile *file);
    const char *pref_folder;
};

/* Folders below the given one that are still searched, and how many
 * archives or images may lie inside one another. */
constexpr int IMPORT_FOLDER_DEPTH = 8;
constexpr int IMPORT_NESTING = 3;

/* A path the player named: a folder, an image, an archive or a file.
 * `shown` is what the table calls it. */
void import_source(ImportWalk *walk, const char *path, const char *shown, int nesting);
