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
