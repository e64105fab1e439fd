#include "resources/file_io.h"

#include <SDL3/SDL.h>

#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef _WIN32
#include <io.h>
#include <wchar.h>

static FILE *open_utf8(const char *utf8_path, const wchar_t *mode)
{
    /* Little-endian UTF-16 is what the wide file functions take; names
     * outside the basic plane survive as surrogate pairs. */
    wchar_t *wide = (wchar_t *)SDL_iconv_string("UTF-16LE", "UTF-8", utf8_path, SDL_strlen(utf8_path) + 1);
    if (!wide) {
        return nullptr;
    }
    FILE *file = _wfopen(wide, mode);
    SDL_free(wide);
    return file;
}

FILE *file_open_read(const char *utf8_path) { return open_utf8(utf8_path, L"rb"); }
FILE *file_open_write(const char *utf8_path) { return open_utf8(utf8_path, L"wb"); }

static bool seek_to(FILE *file, int64_t position) { return _fseeki64(file, position, SEEK_SET) == 0; }
static int64_t tell(FILE *file) { return _ftelli64(file); }
static bool seek_end(FILE *file) { return _fseeki64(file, 0, SEEK_END) == 0; }
static bool sync_to_disk(FILE *file) { return _commit(_fileno(file)) == 0; }
#else
FILE *file_open_read(const char *utf8_path) { return fopen(utf8_path, "rb"); }
FILE *file_open_write(const char *utf8_path) { return fopen(utf8_path, "wb"); }

static bool seek_to(FILE *file, int64_t position) { return fseeko(file, (off_t)position, SEEK_SET) == 0; }
static int64_t tell(FILE *file) { return (int64_t)ftello(file); }
static bool seek_end(FILE *file) { return fseeko(file, 0, SEEK_END) == 0; }
static bool sync_to_disk(FILE *file) { return fsync(fileno(file)) == 0; }
#endif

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
