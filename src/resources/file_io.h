/* Opening files by UTF-8 path. On Windows the path goes through the UTF-16
 * file-name interface; a path that does not convert does not open. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

/* Opens a regular file for reading. Anything else the path may name (a
 * folder, a FIFO, a device) does not open, as a missing file does, with
 * errno saying why: a FIFO or a terminal would block the open or the first
 * read until something writes to it, which may be never. */
FILE *file_open_read(const char *utf8_path);

/* Creates a new file for writing; fails when anything at all exists under
 * the name, a symbolic link included, so nothing is followed or clobbered. */
FILE *file_create_new(const char *utf8_path);

/* Creates a new file, as file_create_new does, under the first of
 * `attempts` names that nothing exists under: name_of(0, context),
 * name_of(1, context), ... (owned strings). The file and its name (owned)
 * in *path; none when every name is taken (errno EEXIST) or a creation
 * fails for another reason (errno says why). */
FILE *file_create_first_free(char *(*name_of)(int attempt, const void *context), const void *context, int attempts,
                             char **path);

/* The file a chain of symbolic links ends at (the path itself when it is
 * no link), which need not exist; relative links are taken from their own
 * folder. An owned string, or none when the chain does not end. */
char *file_follow_links(const char *utf8_path);

/* Whether the path names something that exists and may not be written:
 * no write permission at all, or none for this user. */
bool file_is_read_only(const char *utf8_path);

/* Whether the path is itself a symbolic link (on Windows, a reparse
 * point), whatever it points at. */
bool file_is_link(const char *utf8_path);

/* A new empty folder, private to this user, under the system's temporary
 * folder: its path with a trailing '/' (owned), or none when it cannot be
 * made (always on Windows, where nothing here needs one). */
char *file_make_temp_folder();

/* Seeks to an absolute position and reads exactly size bytes. */
bool file_read_at(FILE *file, uint32_t position, void *buffer, size_t size);

/* Whether size bytes from position lie inside the file. Length fields read
 * from a file are checked with this before anything is allocated for them. */
bool file_span_fits(FILE *file, uint32_t position, uint32_t size);

/* The file's length in 64 bits, so that a huge file is seen as huge; -1
 * when it cannot be found. Leaves the position at the end. */
int64_t file_length(FILE *file);

#ifdef _WIN32
/* The path as the UTF-16 the wide file functions take (an SDL_malloc'ed
 * string, names outside the basic plane as surrogate pairs); none when it
 * does not convert. */
wchar_t *file_wide_path(const char *utf8_path);
#endif

/* Flushes the stream and asks the system to put the file's bytes on disk;
 * false when either fails. */
bool file_sync(FILE *file);

/* Gives the open file the permission bits of the file at `from`, so that a
 * file replacing it is no more readable than it was; true when there is
 * nothing at `from` to take them from. */
bool file_take_mode(FILE *file, const char *from);

/* Asks the system to put the folder that holds `path` on disk, so that a
 * name just created or renamed in it survives a power cut. */
bool file_sync_folder_of(const char *utf8_path);

#ifndef _WIN32
/* The system calls here whose failures cannot be brought about from
 * outside; tests put stand-ins in their place. */
struct FileSystemCalls {
    FILE *(*open_stream)(int fd, const char *mode);
    int (*sync)(int fd);
};
extern FileSystemCalls file_system;
#endif
