#include "resources/file_io.h"

#include "base/fatal.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <sys/stat.h>

#ifdef _WIN32
#include <io.h>
#include <wchar.h>
#include <windows.h>

/* Little-endian UTF-16 is what the wide file functions take; names outside
 * the basic plane survive as surrogate pairs. None when the path does not
 * convert. */
static wchar_t *wide_path(const char *utf8_path)
{
    return (wchar_t *)SDL_iconv_string("UTF-16LE", "UTF-8", utf8_path, SDL_strlen(utf8_path) + 1);
}

static bool is_regular(const wchar_t *wide)
{
    struct _stat64 info;
    if (_wstat64(wide, &info) != 0) {
        return false;
    }
    if (!(info.st_mode & _S_IFREG)) {
        errno = (info.st_mode & _S_IFDIR) ? EISDIR : EINVAL;
        return false;
    }
    return true;
}

FILE *file_open_read(const char *utf8_path)
{
    wchar_t *wide = wide_path(utf8_path);
    FILE *file = wide && is_regular(wide) ? _wfopen(wide, L"rb") : nullptr;
    SDL_free(wide);
    return file;
}

FILE *file_create_new(const char *utf8_path)
{
    wchar_t *wide = wide_path(utf8_path);
    FILE *file = wide ? _wfopen(wide, L"wbx") : nullptr;
    SDL_free(wide);
    return file;
}

char *file_follow_links(const char *utf8_path)
{
    return format_alloc("%s", utf8_path);
}

bool file_is_read_only(const char *utf8_path)
{
    wchar_t *wide = wide_path(utf8_path);
    struct _stat64 info;
    const bool read_only = wide && _wstat64(wide, &info) == 0 && !(info.st_mode & _S_IWRITE);
    SDL_free(wide);
    return read_only;
}

static bool seek_to(FILE *file, int64_t position) { return _fseeki64(file, position, SEEK_SET) == 0; }
static int64_t tell(FILE *file) { return _ftelli64(file); }
static bool seek_end(FILE *file) { return _fseeki64(file, 0, SEEK_END) == 0; }
static bool sync_to_disk(FILE *file) { return _commit(_fileno(file)) == 0; }

/* The only permission Windows keeps is read-only, and a read-only target
 * is never replaced. */
bool file_take_mode(FILE *, const char *) { return true; }

/* Folders cannot be opened to be flushed; the rename itself is written
 * through. */
bool file_sync_folder_of(const char *) { return true; }

bool file_is_link(const char *utf8_path)
{
    wchar_t *wide = wide_path(utf8_path);
    const DWORD attributes = wide ? GetFileAttributesW(wide) : INVALID_FILE_ATTRIBUTES;
    SDL_free(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

char *file_make_temp_folder()
{
    return nullptr;
}

#else
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

FileSystemCalls file_system = {fdopen, fsync};

/* Linux gives up on a chain of links at the same length. */
constexpr int MAX_LINK_HOPS = 40;

/* False, with errno saying why, for anything but a regular file. */
static bool is_regular(const struct stat &info)
{
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
    return true;
}

FILE *file_open_read(const char *utf8_path)
{
    /* Looked at before it is opened, since opening a device can itself do
     * something; then opened without waiting and looked at again, since
     * the name may have been given to something else in between. */
    struct stat info;
    if (stat(utf8_path, &info) != 0 || !is_regular(info)) {
        return nullptr;
    }
    const int fd = open(utf8_path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    if (fstat(fd, &info) != 0 || !is_regular(info)) {
        const int error = errno;
        close(fd);
        errno = error;
        return nullptr;
    }
    /* A regular file's reads never wait; the flag is dropped so that the
     * stream behaves as any other. */
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    FILE *file = file_system.open_stream(fd, "rb");
    if (!file) {
        close(fd);
    }
    return file;
}

FILE *file_create_new(const char *utf8_path)
{
    const int fd = open(utf8_path, O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    FILE *file = file_system.open_stream(fd, "wb");
    if (!file) {
        const int error = errno;
        close(fd);
        unlink(utf8_path);
        errno = error;
    }
    return file;
}

char *file_follow_links(const char *utf8_path)
{
    char *path = format_alloc("%s", utf8_path);
    for (int hop = 0; hop < MAX_LINK_HOPS; hop++) {
        struct stat info;
        if (lstat(path, &info) != 0 || !S_ISLNK(info.st_mode)) {
            return path;
        }
        char target[PATH_MAX];
        const ssize_t length = readlink(path, target, sizeof target - 1);
        if (length < 0) {
            SDL_free(path);
            return nullptr;
        }
        target[length] = '\0';
        const char *slash = SDL_strrchr(path, '/');
        char *next = target[0] == '/' || !slash ? format_alloc("%s", target)
                                                : format_alloc("%.*s%s", (int)(slash - path + 1), path, target);
        SDL_free(path);
        path = next;
    }
    SDL_free(path);
    return nullptr;
}

bool file_is_read_only(const char *utf8_path)
{
    /* Permissions do not stop root, but a file its owner made read-only
     * is still meant to stay as it is. */
    struct stat info;
    return stat(utf8_path, &info) == 0 &&
           ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || access(utf8_path, W_OK) != 0);
}

static bool seek_to(FILE *file, int64_t position) { return fseeko(file, (off_t)position, SEEK_SET) == 0; }
static int64_t tell(FILE *file) { return (int64_t)ftello(file); }
static bool seek_end(FILE *file) { return fseeko(file, 0, SEEK_END) == 0; }
static bool sync_to_disk(FILE *file) { return file_system.sync(fileno(file)) == 0; }

bool file_take_mode(FILE *file, const char *from)
{
    struct stat info;
    if (stat(from, &info) != 0) {
        return errno == ENOENT;
    }
    return fchmod(fileno(file), info.st_mode & 07777) == 0;
}

bool file_sync_folder_of(const char *utf8_path)
{
    const char *slash = SDL_strrchr(utf8_path, '/');
    char *folder = !slash ? format_alloc(".") : format_alloc("%.*s", (int)(slash == utf8_path ? 1 : slash - utf8_path), utf8_path);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    SDL_free(folder);
    if (fd < 0) {
        return false;
    }
    const bool synced = file_system.sync(fd) == 0;
    const int error = errno;
    close(fd);
    errno = error;
    return synced;
}

bool file_is_link(const char *utf8_path)
{
    struct stat info;
    return lstat(utf8_path, &info) == 0 && S_ISLNK(info.st_mode);
}

char *file_make_temp_folder()
{
    const char *base = getenv("TMPDIR");
    char *folder = format_alloc("%s/stahlport-XXXXXX", base && *base ? base : "/tmp");
    if (!mkdtemp(folder)) {
        SDL_free(folder);
        return nullptr;
    }
    char *with_slash = format_alloc("%s/", folder);
    SDL_free(folder);
    return with_slash;
}
#endif

FILE *file_create_first_free(char *(*name_of)(int attempt, const void *context), const void *context, int attempts,
                             char **path)
{
    errno = EEXIST;
    for (int attempt = 0; attempt < attempts; attempt++) {
        char *candidate = name_of(attempt, context);
        FILE *file = file_create_new(candidate);
        if (file) {
            *path = candidate;
            return file;
        }
        const int error = errno;
        SDL_free(candidate);
        errno = error;
        if (error != EEXIST) {
            return nullptr;
        }
    }
    return nullptr;
}

bool file_read_at(FILE *file, uint32_t position, void *buffer, size_t size)
{
    if (!seek_to(file, position)) {
        return false;
    }
    return fread(buffer, 1, size, file) == size;
}

bool file_span_fits(FILE *file, uint32_t position, uint32_t size)
{
    if (!seek_end(file)) {
        return false;
    }
    const int64_t end = tell(file);
    return end >= 0 && (int64_t)position + (int64_t)size <= end;
}

int64_t file_length(FILE *file)
{
    return seek_end(file) ? tell(file) : -1;
}

bool file_sync(FILE *file)
{
    return fflush(file) == 0 && sync_to_disk(file);
}
