#include "resources/file_replace.h"

#include "base/fatal.h"
#include "resources/file_io.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <cstdio>

/* The temporary file beside `target`, created new, under the first free
 * name. */
static FILE *create_temp_file(const char *target, char **temp_path)
{
    for (int attempt = 0; attempt < FILE_REPLACE_TEMP_ATTEMPTS; attempt++) {
        char *candidate = attempt == 0 ? format_alloc("%s%s", target, FILE_REPLACE_TEMP_SUFFIX)
                                       : format_alloc("%s%s.%d", target, FILE_REPLACE_TEMP_SUFFIX, attempt);
        FILE *file = file_create_new(candidate);
        if (file) {
            *temp_path = candidate;
            return file;
        }
        SDL_free(candidate);
        if (errno != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

FileReplaceResult file_replace(const char *path, const void *bytes, size_t length)
{
    char *target = file_follow_links(path);
    char *temp_path = nullptr;
    FILE *file = target && !file_is_read_only(target) ? create_temp_file(target, &temp_path) : nullptr;
    if (!file) {
        SDL_free(target);
        return FILE_REPLACE_REFUSED;
    }
    bool written = fwrite(bytes, 1, length, file) == length && file_sync(file);
    written = fclose(file) == 0 && written;
    written = written && SDL_RenamePath(temp_path, target);
    if (!written) {
        SDL_RemovePath(temp_path);
    }
    SDL_free(temp_path);
    SDL_free(target);
    return written ? FILE_REPLACED : FILE_REPLACE_FAILED;
}
