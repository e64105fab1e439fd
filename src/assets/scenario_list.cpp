/*
 * Builds the scenario list from a directory enumeration. Each file that opens as a resource file
 * is appended with a display name, its full path and its preview picture, and the list doubles its
 * storage as it grows. Entries compare case-insensitively by name for sorting, and
 * scenario_list_free releases every surface and string they hold.
 */
#include "assets/scenario_list.h"

#include "assets/picture.h"
#include "base/fatal.h"
#include "resources/resource_file.h"

constexpr uint16_t PREVIEW_PICTURE_ID = 1;

static bool ends_with(const char *name, size_t length, const char *suffix)
{
    const size_t suffix_length = SDL_strlen(suffix);
    // The compare ignores case, and the length check keeps it from starting before the name.
    return length >= suffix_length && SDL_strcasecmp(name + length - suffix_length, suffix) == 0;
}

char *scenario_display_name(const char *file_name)
{
    while (*file_name && SDL_isspace((unsigned char)*file_name)) {
        file_name++;
    }
    char *name = format_alloc("%s", file_name);
    size_t length = SDL_strlen(name);
    // Only one suffix is stripped: "  Maze.RSRC" becomes "Maze", while "a.rsrc.bin" keeps
    // "a.rsrc".
    if (ends_with(name, length, ".rsrc")) {
        length -= 5;
    } else if (ends_with(name, length, ".bin") || ends_with(name, length, ".skp")) {
        length -= 4;
    } else if (ends_with(name, length, ".macbin")) {
        length -= 7;
    }
    name[length] = '\0';
    return name;
}

static void append_scenario(ScenarioList *list, const ScenarioInfo &info)
{
    if (list->count == list->capacity) {
        // Capacity goes 16, 32, 64 and so on.
        const int capacity = list->capacity ? list->capacity * 2 : 16;
        ScenarioInfo *items = (ScenarioInfo *)SDL_realloc(list->items, sizeof(ScenarioInfo) * (size_t)capacity);
        if (!items) {
            fatal_error("Out of memory");
        }
        list->items = items;
        list->capacity = capacity;
    }
    list->items[list->count++] = info;
}

SDL_EnumerationResult SDLCALL scenario_probe(void *list, const char *directory, const char *file_name)
{
    char *name = scenario_display_name(file_name);
    char *path = format_alloc("%s%s", directory, file_name);
    ResourceFile *file = resource_file_open(path, nullptr);
    // Files that do not open are skipped, and the strings made for them are freed.
    if (!file) {
        SDL_free(name);
        SDL_free(path);
        return SDL_ENUM_CONTINUE;
    }
    // The preview may be null and the file is still listed. The preview's pixels are its own, so
    // the file can be closed next.
    SDL_Surface *preview = picture_load(file, PREVIEW_PICTURE_ID);
    resource_file_close(file);
    append_scenario((ScenarioList *)list, ScenarioInfo{preview, name, path});
    return SDL_ENUM_CONTINUE;
}

int SDLCALL scenario_name_compare(const void *a, const void *b)
{
    return SDL_strcasecmp(((const ScenarioInfo *)a)->name, ((const ScenarioInfo *)b)->name);
}

void scenario_list_free(ScenarioList *list)
{
    for (int i = 0; i < list->count; i++) {
        SDL_DestroySurface(list->items[i].preview);
        SDL_free(list->items[i].name);
        SDL_free(list->items[i].path);
    }
    // Reset to empty so the list can be reused.
    SDL_free(list->items);
    *list = ScenarioList{};
}
