/*
 * Finds the main resource file and the folders that hold scenarios. The preferences path is
 * fetched from SDL once and cached in locations. locate_main_resource_in tries every name in every
 * form, first in the preferences folder and then in the base folder, and keeps the first file that
 * resource_file_open accepts, or else ends the program. The scenario helpers search the Levels/
 * subfolder of those same two folders, the preferences folder first.
 */
#include "persist/locations.h"

#include "base/fatal.h"
#include "resources/file_io.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"

LocationState locations;

/* The names players give the copied fork, the second with the trade-mark
 * sign as the original file name has it. */
static const char *const RESOURCE_NAMES[] = {
    "Stahlgard Keep",
    "Stahlgard Keep\xE2\x84\xA2",
    "StahlgardKeep",
    "StahlKeep",
};

// These are tried after the bare name, each as name.extension.
static const char *const RESOURCE_EXTENSIONS[] = {"bin", "macbin", "rsrc", "skp"};

const char *get_pref_path()
{
    // The first call asks SDL and later calls reuse the cached string; a failure goes to
    // fatal_error.
    if (!locations.pref_path) {
        locations.pref_path = SDL_GetPrefPath(nullptr, "stahlport");
        if (!locations.pref_path) {
            fatal_error("SDL_GetPrefPath: %s", SDL_GetError());
        }
    }
    return locations.pref_path;
}

/* Six forms per name: the AppleDouble companion first (an archive unpacked
 * on another system leaves an empty file beside it), the bare name, then
 * the name with each extension. */
constexpr int RESOURCE_FORM_COUNT = 2 + SDL_arraysize(RESOURCE_EXTENSIONS);

static char *candidate_path(const char *folder, const char *name, int form)
{
    switch (form) {
    // Form 0 is the "._" companion and form 1 the bare name; forms 2 to 5 index
    // RESOURCE_EXTENSIONS at form - 2, so form 3 joins folder, name and ".macbin".
    case 0: return format_alloc("%s._%s", folder, name);
    case 1: return format_alloc("%s%s", folder, name);
    default: return format_alloc("%s%s.%s", folder, name, RESOURCE_EXTENSIONS[form - 2]);
    }
}

static ResourceFile *search_folder(const char *folder, char **found_path)
{
    // Names form the outer loop, so all six forms of one name are tried before the next name: 4
    // names by 6 forms make 24 candidates per folder.
    for (const char *name : RESOURCE_NAMES) {
        for (int form = 0; form < RESOURCE_FORM_COUNT; form++) {
            char *candidate = candidate_path(folder, name, form);
            // resource_file_open may set found_path even when it fails, and the caller then
            // reports that path as unreadable rather than as not found.
            ResourceFile *file = resource_file_open(candidate, found_path);
            SDL_free(candidate);
            if (file) {
                return file;
            }
        }
    }
    return nullptr;
}

void locate_main_resource_in(const char *pref_folder, const char *base_folder)
{
    char *found_path = nullptr;
    ResourceFile *file = search_folder(pref_folder, &found_path);
    // base_folder may be null, since SDL_GetBasePath can fail, and then only the preferences
    // folder is searched.
    if (!file && base_folder) {
        file = search_folder(base_folder, &found_path);
    }
    if (file) {
        // The opened file is kept in resources; only the path string is freed.
        resources.main_file = file;
        SDL_free(found_path);
        return;
    }
    if (found_path) {
        fatal_error("Resource file not readable:\n\n%s\n\nFile must be a valid MacBinary II, AppleSingle, "
                    "AppleDouble, or raw resource fork.",
                    found_path);
    }
    fatal_error("Resource file '%s' not found!\n\n"
                "This file contains the Stahlgard Keep assets and is required to run the game.\n"
                "It must be copied from an installed executable of Stahlgard Keep Deep Vaults for Macintosh "
                "Classic.\n"
                "The file format can be any of: MacBinary II, AppleSingle, AppleDouble, or raw resource fork.\n\n"
                "After extracting, it should be placed in the same folder as the executable, or in this "
                "folder:\n\n%s",
                RESOURCE_NAMES[0], pref_folder);
}

void locate_main_resource_file()
{
    // Returns at once when a main file is already set.
    if (resources.main_file) {
        return;
    }
    locate_main_resource_in(get_pref_path(), SDL_GetBasePath());
}

void scenario_folder_bases(const char *folders[2])
{
    folders[0] = get_pref_path();
    folders[1] = SDL_GetBasePath();
}

void enumerate_scenario_folders(SDL_EnumerateDirectoryCallback callback, void *user_data)
{
    const char *folders[2];
    scenario_folder_bases(folders);
    for (const char *folder : folders) {
        if (folder) {
            // LEVELS_FOLDER is appended directly, because SDL_GetPrefPath and SDL_GetBasePath
            // return paths that end with a separator.
            char *levels = format_alloc("%s%s", folder, LEVELS_FOLDER);
            // Both folders are enumerated, so a name present in both reaches the callback twice.
            SDL_EnumerateDirectory(levels, callback, user_data);
            SDL_free(levels);
        }
    }
}

char *find_in_scenario_folders(const char *name)
{
    const char *folders[2];
    scenario_folder_bases(folders);
    for (const char *folder : folders) {
        if (!folder) {
            continue;
        }
        char *path = format_alloc("%s%s%s", folder, LEVELS_FOLDER, name);
        // A path counts only if it opens for reading. The file is closed at once, and the caller
        // owns the returned string.
        if (FILE *file = file_open_read(path)) {
            std::fclose(file);
            return path;
        }
        SDL_free(path);
    }
    return nullptr;
}

void locations_free()
{
    SDL_free(locations.pref_path);
    // Reset to null so that a later get_pref_path fetches the path again.
    locations.pref_path = nullptr;
}
