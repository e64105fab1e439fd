/* Classic Macintosh resource forks inside MacBinary II/III, AppleSingle,
 * AppleDouble or raw containers, indexed by type and id. Only positions and
 * lengths are read at open time; resource bytes are read on demand. */
#pragma once

#include <cstdint>
#include <cstdio>

struct ResourceEntry {
    uint8_t *data;       /* loaded bytes (game-data cache), owned here */
    uint32_t offset;     /* file position of the first data byte */
    int32_t load_count;  /* outstanding game-data loads of `data` */
    uint32_t length;
    uint16_t id;         /* compared as unsigned */
};

struct ResourceType {
    uint32_t code;       /* four characters read big-endian */
    uint16_t count;
    ResourceEntry *entries;  /* sorted ascending by id */
};

/* One allocation: this header, the type array, then every entry array. */
struct ResourceFile {
    FILE *file;
    uint16_t type_count;
    ResourceType *types;     /* sorted ascending by code */
};

/* Opens the file and finds the fork in whichever container holds it. When
 * found_path is given and still empty, a copy of the path is stored there
 * as soon as the file opens, valid or not. None on any failure, silently,
 * with errno the system's reason, or 0 when the file opened and its bytes
 * are no resource fork. */
ResourceFile *resource_file_open(const char *path, char **found_path);

/* The container detection of resource_file_open on a file already open for
 * reading. On success the ResourceFile owns the file; on failure the caller
 * still does. */
ResourceFile *resource_file_from_stream(FILE *file);

/* Parses the fork at base B of an open file; none if anything is out of
 * bounds or unreadable. The file is not closed on failure. A map longer
 * than the rest of the file is refused before it is read; counts that do
 * not fit the index, or more references than the map could hold as
 * distinct items, are refused before the index is allocated. */
ResourceFile *resource_map_parse(FILE *file, uint32_t base);

/* Frees every loaded entry, closes the file and frees the index. */
void resource_file_close(ResourceFile *file);

ResourceEntry *resource_find(ResourceFile *file, uint32_t type, uint16_t id);

/* A new buffer (free with SDL_free) holding an entry's bytes, or none when
 * they do not lie inside the file or cannot be read. */
uint8_t *resource_entry_read(ResourceFile *file, const ResourceEntry *entry);

/* A new copy of the resource's bytes (free with SDL_free) and its length,
 * or none when missing or unreadable. Nothing is cached. */
uint8_t *resource_read_copy(ResourceFile *file, uint32_t type, uint16_t id, uint32_t *length);
