/* Opening files by UTF-8 path. On Windows the path goes through the UTF-16
 * file-name interface; a path that does not convert does not open. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

FILE *file_open_read(const char *utf8_path);
FILE *file_open_write(const char *utf8_path);

/* Seeks to an absolute position and reads exactly size bytes. */
bool file_read_at(FILE *file, uint32_t position, void *buffer, size_t size);

/* Whether size bytes from position lie inside the file. Length fields read
 * from a file are checked with this before anything is allocated for them. */
bool file_span_fits(FILE *file, uint32_t position, uint32_t size);

/* The file's length in 64 bits, so that a huge file is seen as huge; -1
 * when it cannot be found. Leaves the position at the end. */
int64_t file_length(FILE *file);

/* Flushes the stream and asks the system to put the file's bytes on disk;
 * false when either fails. */
bool file_sync(FILE *file);
