#include "resources/file_io.h"

#include "base/fatal.h"

#include <SDL3/SDL.h>
#include <cerrno>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <wchar.h>
#include <windows.h>

wchar_t *file_wide_path(const char *utf8_path)
{
    return (wchar_t *)SDL_iconv_string("UTF-16LE", "UTF-8", utf8_path, SDL_strlen(utf8_path) + 1);
}

static bool is_separator(char c) { return c == '/' || c == '\\'; }

/* Names Windows gives to devices in every folder: "con", "nul.txt" or
 * "COM1 " open the device, not a file, and reading one may never end. */
static bool names_device(const char *utf8_path)
{
    static const char *const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"};
    const char *name = utf8_path;
    for (const char *c = utf8_path; *c; c++) {
        if (is_separator(*c) || *c == ':') {
            name = c + 1;
        }
    }
    size_t length = 0;
    while (name[length] && name[length] != '.' && name[length] != ' ' && name[length] != ':') {
        length++;
    }
    for (const char *device : DEVICES) {
        if (length == SDL_strlen(device) && SDL_strncasecmp(name, device, length) == 0) {
            return true;
        }
    }
    /* COM1 to COM9 and LPT1 to LPT9, and the superscript digits ¹²³ that
     * Windows also takes (two bytes each in UTF-8). */
    if ((SDL_strncasecmp(name, "COM", 3) == 0 || SDL_strncasecmp(name, "LPT", 3) == 0) &&
        ((length == 4 && name[3] >= '1' && name[3] <= '9') ||
         (length == 5 && (uint8_t)name[3] == 0xC2 &&
          ((uint8_t)name[4] == 0xB9 || (uint8_t)name[4] == 0xB2 || (uint8_t)name[4] == 0xB3)))) {
        return true;
    }
    return false;
}

/* "\\.\" and "\\?\" name the system's device space directly (named
 * pipes, disks, consoles); no file the game reads or writes is given so. */
static bool names_device_space(const char *utf8_path)
{
    return is_separator(utf8_path[0]) && is_separator(utf8_path[1]) && (utf8_path[2] == '.' || utf8_path[2] == '?') &&
           (is_separator(utf8_path[3]) || utf8_path[3] == '\0');
}

/* A handle to a plain file on disk under the path, or none (errno says
 * why). Devices are refused before anything is opened, and what was opened
 * is looked at again, since a name may lead elsewhere. */
static HANDLE open_plain(const char *utf8_path, DWORD access, DWORD creation)
{
    if (names_device(utf8_path) || names_device_space(utf8_path)) {
        errno = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    wchar_t *wide = file_wide_path(utf8_path);
    if (!wide) {
        errno = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    HANDLE handle = CreateFileW(wide, access, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, creation,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    SDL_free(wide);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? EEXIST
                : error == ERROR_ACCESS_DENIED                              ? EACCES
                                                                            : ENOENT;
        return INVALID_HANDLE_VALUE;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        CloseHandle(handle);
        errno = EINVAL;
        return INVALID_HANDLE_VALUE;
    }
    return handle;
}

static FILE *stream_of(HANDLE handle, int flags, const char *mode)
{
    if (handle == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    const int fd = _open_osfhandle((intptr_t)handle, flags | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return nullptr;
    }
    FILE *file = _fdopen(fd, mode);
    if (!file) {
        _close(fd);
    }
    return file;
}

FILE *file_open_read(const char *utf8_path)
{
    return stream_of(open_plain(utf8_path, GENERIC_READ, OPEN_EXISTING), _O_RDONLY, "rb");
}

FILE *file_create_new(const char *utf8_path)
{
    return stream_of(open_plain(utf8_path, GENERIC_WRITE, CREATE_NEW), _O_WRONLY, "wb");
}

/* Windows links are followed by the system itself; the path is the file. */
char *file_follow_links(const char *utf8_path)
{
    return format_alloc("%s", utf8_path);
}

bool file_is_read_only(const char *utf8_path)
{
    wchar_t *wide = file_wide_path(utf8_path);
    const DWORD attributes = wide ? GetFileAttributesW(wide) : INVALID_FILE_ATTRIBUTES;
    SDL_free(wide);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY);
}

static bool seek_to(FILE *file, int64_t position) { return _fseeki64(file, position, SEEK_SET) == 0; }
static int64_t tell(FILE *file) { return _ftelli64(file); }
static bool seek_end(FILE *file) { return _fseeki64(file, 0, SEEK_END) == 0; }
/* FlushFileBuffers: the file's bytes and its size reach the disk. */
static bool sync_to_disk(FILE *file) { return FlushFileBuffers((HANDLE)_get_osfhandle(_fileno(file))) != 0; }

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
#include <sys/stat.h>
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
