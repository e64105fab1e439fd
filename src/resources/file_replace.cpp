#include "resources/file_replace.h"

#include "base/fatal.h"
#include "resources/file_io.h"

#include <SDL3/SDL.h>
#include <cerrno>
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

/* `stem`, then with ".1", ".2", ... after it. */
static char *numbered(const char *stem, int attempt)
{
    return attempt == 0 ? format_alloc("%s", stem) : format_alloc("%s.%d", stem, attempt);
}

/* target + FILE_REPLACE_TEMP_SUFFIX, numbered. */
static char *temp_name(int attempt, const void *target)
{
    char *stem = format_alloc("%s%s", (const char *)target, FILE_REPLACE_TEMP_SUFFIX);
    char *name = numbered(stem, attempt);
    SDL_free(stem);
    return name;
}

/* FILE_REPLACE_SHORT_TEMP_NAME in the target's folder, numbered. */
static char *short_temp_name(int attempt, const void *target)
{
    const char *path = (const char *)target;
    const char *slash = SDL_strrchr(path, '/');
    char *stem = format_alloc("%.*s%s", slash ? (int)(slash - path + 1) : 0, path, FILE_REPLACE_SHORT_TEMP_NAME);
    char *name = numbered(stem, attempt);
    SDL_free(stem);
    return name;
}

static FILE *create_temp_file(const char *target, char **temp_path)
{
    if (file_is_read_only(target)) {
        errno = EACCES;
        return nullptr;
    }
    FILE *file = file_create_first_free(temp_name, target, FILE_REPLACE_TEMP_ATTEMPTS, temp_path);
    if (!file && errno == ENAMETOOLONG) {
        file = file_create_first_free(short_temp_name, target, FILE_REPLACE_TEMP_ATTEMPTS, temp_path);
    }
    return file;
}

FileReplaceResult file_replace(const char *path, const void *bytes, size_t length)
{
    char *target = file_follow_links(path);
    if (!target) {
        errno = ELOOP;
    }
    char *temp_path = nullptr;
    FILE *file = target ? create_temp_file(target, &temp_path) : nullptr;
    if (!file) {
        const int error = errno;
        SDL_free(target);
        errno = error;
        return FILE_REPLACE_REFUSED;
    }
    bool written = fwrite(bytes, 1, length, file) == length && file_take_mode(file, target) && file_sync(file);
    int error = errno;
    if (fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written && !move_over(temp_path, target)) {
        written = false;
        error = errno;
    }
    /* Flushing the folder fails only where the rename's place on disk
     * cannot be asked for; the new file has taken the old one's place
     * either way. */
    if (written) {
        file_sync_folder_of(target);
    } else {
        SDL_RemovePath(temp_path);
    }
    SDL_free(temp_path);
    SDL_free(target);
    errno = error;
    return written ? FILE_REPLACED : FILE_REPLACE_FAILED;
}

/* The folder part of a path, its last separator included; "" for none. */
static char *folder_of(const char *path)
{
    const char *name = path;
    for (const char *at = path; *at; at++) {
#ifdef _WIN32
        const bool separator = *at == '/' || *at == '\\';
#else
        const bool separator = *at == '/';
#endif
        if (separator) {
            name = at + 1;
        }
    }
    return format_alloc("%.*s", (int)(name - path), path);
}

/* A short name in the folder, for a file that only tries the folder. */
static char *probe_name(int attempt, const void *folder)
{
    return format_alloc("%s.replace-check.%d", (const char *)folder, attempt);
}

/* 0 when `file` was created at `path`, which is removed again; else why
 * creating it failed. */
static int created(FILE *file, const char *path)
{
    if (!file) {
        return errno;
    }
    fclose(file);
    SDL_RemovePath(path);
    return 0;
}

int file_replace_check(const char *path)
{
    char *target = file_follow_links(path);
    if (!target) {
        return ELOOP;
    }
    SDL_PathInfo info;
    int reason = 0;
    if (!SDL_GetPathInfo(target, &info)) {
        reason = created(file_create_new(target), target);
    } else if (info.type == SDL_PATHTYPE_DIRECTORY) {
        reason = EISDIR;
    } else if (file_is_read_only(target)) {
        reason = EACCES;
    } else {
        /* The new file is made beside the old one and renamed over it. */
        char *folder = folder_of(target);
        char *probe = nullptr;
        FILE *file = file_create_first_free(probe_name, folder, FILE_REPLACE_TEMP_ATTEMPTS, &probe);
        reason = created(file, probe);
        SDL_free(probe);
        SDL_free(folder);
    }
    SDL_free(target);
    return reason;
}
