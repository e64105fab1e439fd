#include "resources/file_replace.h"

#include "base/fatal.h"
#include "resources/file_io.h"

#include <SDL3/SDL.h>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>

/* Replaces the target in one step, and returns only once the move itself
 * is on disk. */
static bool move_over(const char *from, const char *to)
{
    wchar_t *wide_from = file_wide_path(from);
    wchar_t *wide_to = file_wide_path(to);
    const bool moved = wide_from && wide_to &&
                       MoveFileExW(wide_from, wide_to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    SDL_free(wide_from);
    SDL_free(wide_to);
    return moved;
}
#else
static bool move_over(const char *from, const char *to) { return SDL_RenamePath(from, to); }
#endif

/* target + FILE_REPLACE_TEMP_SUFFIX, then with ".1", ".2", ... after it. */
static char *temp_name(int attempt, const void *target)
{
    return attempt == 0 ? format_alloc("%s%s", (const char *)target, FILE_REPLACE_TEMP_SUFFIX)
                        : format_alloc("%s%s.%d", (const char *)target, FILE_REPLACE_TEMP_SUFFIX, attempt);
}

FileReplaceResult file_replace(const char *path, const void *bytes, size_t length)
{
    char *target = file_follow_links(path);
    char *temp_path = nullptr;
    FILE *file = target && !file_is_read_only(target) ? file_create_first_free(temp_name, target, FILE_REPLACE_TEMP_ATTEMPTS, &temp_path) : nullptr;
    if (!file) {
        SDL_free(target);
        return FILE_REPLACE_REFUSED;
    }
    bool written = fwrite(bytes, 1, length, file) == length && file_sync(file);
    written = fclose(file) == 0 && written;
    written = written && move_over(temp_path, target);
    if (!written) {
        SDL_RemovePath(temp_path);
    }
    SDL_free(temp_path);
    SDL_free(target);
    return written ? FILE_REPLACED : FILE_REPLACE_FAILED;
}
