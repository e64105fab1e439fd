/*
 * Finds a resource fork inside whatever container wraps it and builds a sorted index of it in
 * memory. Opening tries MacBinary, then AppleSingle or AppleDouble, then a bare fork at offset 0,
 * and each try ends in resource_map_parse with the fork's base. check_map validates the whole map
 * before one allocation is made for the types and entries. fill_index then sorts them so that
 * resource_find can binary-search by type code and id. Resource bytes are read later, from the
 * positions stored at open time, through the FILE that the index then owns.
 */
#include "resources/resource_file.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/file_io.h"

#include <SDL3/SDL.h>
#include <cerrno>

// Byte offsets within the 128-byte MacBinary header; the lengths stored there are big-endian.
constexpr uint32_t MACBINARY_HEADER_SIZE = 128;
constexpr uint32_t MACBINARY_NAME_LENGTH = 1;
constexpr uint32_t MACBINARY_FILE_TYPE = 65;
constexpr uint32_t MACBINARY_CREATOR = 69;
constexpr uint32_t MACBINARY_DATA_LENGTH = 83;
constexpr uint32_t MACBINARY_SIGNATURE = 102;
constexpr uint32_t MACBINARY_SECONDARY_LENGTH = 120;

// In AppleSingle and AppleDouble, the entry count sits at 24 and 12-byte descriptors follow the
// 26-byte header, each starting with an entry id and then an offset from the start of the file.
constexpr uint32_t APPLE_HEADER_SIZE = 26;
constexpr uint32_t APPLE_ENTRY_COUNT = 24;
constexpr uint32_t APPLE_DESCRIPTOR_SIZE = 12;
constexpr uint32_t APPLE_RESOURCE_FORK_ID = 2;

// The fork header is four big-endian words (data offset, map offset, data length, map length),
// with the offsets relative to the fork's base; the type list offset is a 16-bit word at 24 within
// the map.
constexpr uint32_t FORK_HEADER_SIZE = 16;
constexpr uint32_t MAP_TYPE_LIST_OFFSET = 24;
constexpr uint32_t MAP_MIN_SIZE = MAP_TYPE_LIST_OFFSET + 2;
constexpr uint32_t TYPE_ITEM_SIZE = 8;
constexpr uint32_t REFERENCE_ITEM_SIZE = 12;
constexpr uint32_t REFERENCE_DATA_OFFSET = 5;

// A header is accepted only when byte 0 is zero and the name length is 1 to 63, and then only for
// a listed file type, a listed creator or the signature at 102; anything else falls through to the
// next container test.
static bool macbinary_recognised(const uint8_t *header)
{
    static const uint32_t file_types[] = {fourcc("APPL"), fourcc("MAPS"), fourcc("SkpL"), fourcc("SkL2"), fourcc("????")};
    if (header[0] != 0 || header[MACBINARY_NAME_LENGTH] < 1 || header[MACBINARY_NAME_LENGTH] > 63) {
        return false;
    }
    const uint32_t file_type = read_be32(header + MACBINARY_FILE_TYPE);
    for (uint32_t known : file_types) {
        if (file_type == known) {
            return true;
        }
    }
    const uint32_t creator = read_be32(header + MACBINARY_CREATOR);
    return creator == fourcc("STHL") || creator == fourcc("????") ||
           read_be32(header + MACBINARY_SIGNATURE) == fourcc("mBIN");
}

// For example 300 becomes 384, 128 stays 128 and 0 stays 0, matching the 128-byte padding of each
// MacBinary section.
static uint32_t round_up_128(uint32_t n) { return (n + 127u) & ~127u; }

static ResourceFile *try_macbinary(FILE *file)
{
    uint8_t header[MACBINARY_HEADER_SIZE];
    if (!file_read_at(file, 0, header, sizeof header) || !macbinary_recognised(header)) {
        return nullptr;
    }
    // The resource fork follows the header, the padded secondary header and the padded data fork:
    // with no secondary header and a 1000-byte data fork, the base is 128 + 0 + 1024 = 1152.
    const uint32_t base = MACBINARY_HEADER_SIZE + round_up_128(read_be16(header + MACBINARY_SECONDARY_LENGTH)) +
                          round_up_128(read_be32(header + MACBINARY_DATA_LENGTH));
    return resource_map_parse(file, base);
}

/* AppleSingle and AppleDouble share the header and the entry descriptors;
 * only the first descriptor of the resource fork counts, but all of them
 * must be present. */
static ResourceFile *try_apple_container(FILE *file)
{
    uint8_t header[APPLE_HEADER_SIZE];
    if (!file_read_at(file, 0, header, sizeof header) || header[0] != 0) {
        return nullptr;
    }
    const uint16_t count = read_be16(header + APPLE_ENTRY_COUNT);
    if (count == 0) {
        return nullptr;
    }
    bool found = false;
    uint32_t fork_offset = 0;
    // Descriptors are read with fread from wherever the stream stands after the header read, with
    // no seek of their own; a short read on any descriptor refuses the container, even when the
    // resource fork was already found.
    for (uint16_t i = 0; i < count; i++) {
        uint8_t descriptor[APPLE_DESCRIPTOR_SIZE];
        if (fread(descriptor, 1, sizeof descriptor, file) != sizeof descriptor) {
            return nullptr;
        }
        if (!found && read_be32(descriptor) == APPLE_RESOURCE_FORK_ID) {
            found = true;
            fork_offset = read_be32(descriptor + 4);
        }
    }
    // The descriptor's offset counts from the start of the file, so it serves directly as the
    // fork's base.
    return found ? resource_map_parse(file, fork_offset) : nullptr;
}

ResourceFile *resource_file_from_stream(FILE *file)
{
    // A failed attempt leaves the file open, so the next test can reread it from the start.
    ResourceFile *parsed = try_macbinary(file);
    if (!parsed) {
        parsed = try_apple_container(file);
    }
    if (!parsed) {
        parsed = resource_map_parse(file, 0);
    }
    return parsed;
}

ResourceFile *resource_file_open(const char *path, char **found_path)
{
    FILE *file = file_open_read(path);
    if (!file) {
        return nullptr;
    }
    if (found_path && !*found_path) {
        *found_path = format_alloc("%s", path);
    }
    ResourceFile *parsed = resource_file_from_stream(file);
    if (!parsed) {
        // errno is captured before fclose can change it, and is set to 0 when the stream saw no
        // read error, so the caller can tell an unreadable file from one that holds no fork.
        const int error = ferror(file) ? errno : 0;
        fclose(file);
        errno = error;
    }
    return parsed;
}

static int SDLCALL compare_type_codes(const void *a, const void *b)
{
    const uint32_t x = read_be32((const uint8_t *)a);
    const uint32_t y = read_be32((const uint8_t *)b);
    // Returns -1, 0 or 1 rather than a difference, which could overflow int for 32-bit codes.
    return x < y ? -1 : x > y;
}

static int SDLCALL compare_entry_ids(const void *a, const void *b)
{
    // Both ids widen to int before subtracting, so the result cannot overflow and keeps unsigned
    // order: 65535 sorts after 1.
    return (int)((const ResourceEntry *)a)->id - (int)((const ResourceEntry *)b)->id;
}

/* Checks the type list, every reference list and every data offset, and
 * returns the number of entries, or -1 when the map is malformed. The map
 * is never sorted in place: reference lists may overlap each other and
 * the type list, and sorting one would change items already checked. */
static int64_t check_map(const uint8_t *map, uint32_t map_length, uint32_t data_length)
{
    if (map_length < MAP_MIN_SIZE) {
        return -1;
    }
    const uint32_t type_list = read_be16(map + MAP_TYPE_LIST_OFFSET);
    if (type_list + 2 > map_length) {
        return -1;
    }
    // Each count is stored minus one: a stored 2 means three types, which need type_list + 2 + 24
    // bytes. A stored 0xFFFF would mean 65536 types, more than the index's uint16 count can hold.
    const uint32_t type_count = read_be16(map + type_list) + 1u;
    if (type_count > UINT16_MAX || type_list + 2 + TYPE_ITEM_SIZE * type_count > map_length) {
        return -1;
    }
    int64_t total = 0;
    for (uint32_t t = 0; t < type_count; t++) {
        const uint8_t *item = map + type_list + 2 + TYPE_ITEM_SIZE * t;
        const uint32_t count = read_be16(item + 4) + 1u;
        // Reference list offsets are relative to the type list, not to the map's start. Each
        // reference's 24-bit data offset is relative to the data area, and the 4-byte length word
        // there must lie inside the announced data length.
        const uint32_t references = type_list + read_be16(item + 6);
        if (count > UINT16_MAX || references + REFERENCE_ITEM_SIZE * count > map_length) {
            return -1;
        }
        for (uint32_t r = 0; r < count; r++) {
            const uint32_t data_offset = read_be24(map + references + REFERENCE_ITEM_SIZE * r + REFERENCE_DATA_OFFSET);
            if (data_offset + 4 > data_length) {
                return -1;
            }
        }
        total += count;
    }
    /* Shared reference lists could make the counts ask for an index far
     * larger than the file; a real map holds each item once. */
    if (total * REFERENCE_ITEM_SIZE > map_length) {
        return -1;
    }
    return total;
}

/* Fills the types in code order and each type's entries in id order, then
 * reads every resource's length word. */
static bool fill_index(ResourceFile *index, FILE *file, const uint8_t *map, uint32_t data_area)
{
    const uint32_t type_list = read_be16(map + MAP_TYPE_LIST_OFFSET);
    // Sorting a copy of the type items leaves the map unchanged, and sorting by code puts the
    // types array in ascending order.
    uint8_t *type_items = (uint8_t *)alloc_or_die(TYPE_ITEM_SIZE * index->type_count);
    SDL_memcpy(type_items, map + type_list + 2, TYPE_ITEM_SIZE * index->type_count);
    SDL_qsort(type_items, index->type_count, TYPE_ITEM_SIZE, compare_type_codes);

    // Entries lie just after the type array in the same allocation; next walks through them, so
    // each type's entries follow those of the type before it.
    ResourceEntry *next = (ResourceEntry *)(index->types + index->type_count);
    bool ok = true;
    for (uint16_t t = 0; t < index->type_count && ok; t++) {
        const uint8_t *item = type_items + TYPE_ITEM_SIZE * t;
        ResourceType *type = &index->types[t];
        type->code = read_be32(item);
        type->count = (uint16_t)(read_be16(item + 4) + 1);
        type->entries = next;
        const uint8_t *references = map + type_list + read_be16(item + 6);
        for (uint16_t r = 0; r < type->count; r++) {
            const uint8_t *reference = references + REFERENCE_ITEM_SIZE * r;
            type->entries[r].id = read_be16(reference);
            type->entries[r].offset = read_be24(reference + REFERENCE_DATA_OFFSET);
        }
        // Duplicate ids are both kept, and resource_find may return either one.
        SDL_qsort(type->entries, type->count, sizeof(ResourceEntry), compare_entry_ids);
        for (uint16_t r = 0; r < type->count && ok; r++, next++) {
            const uint32_t position = data_area + next->offset;
            uint8_t length[4];
            // Each offset becomes an absolute position just past the length word; a failed read
            // ends both loops and fails the whole parse.
            ok = file_read_at(file, position, length, sizeof length);
            next->offset = position + 4;
            next->length = read_be32(length);
        }
    }
    SDL_free(type_items);
    return ok;
}

ResourceFile *resource_map_parse(FILE *file, uint32_t base)
{
    uint8_t header[FORK_HEADER_SIZE];
    if (!file_read_at(file, base, header, sizeof header)) {
        return nullptr;
    }
    const uint32_t data_offset = read_be32(header);
    const uint32_t map_position = base + read_be32(header + 4);
    const uint32_t data_length = read_be32(header + 8);
    const uint32_t map_length = read_be32(header + 12);
    if (!file_span_fits(file, map_position, map_length)) {
        return nullptr;
    }

    uint8_t *map = (uint8_t *)alloc_or_die(map_length);
    ResourceFile *index = nullptr;
    int64_t total = -1;
    if (file_read_at(file, map_position, map, map_length)) {
        total = check_map(map, map_length, data_length);
    }
    if (total >= 0) {
        // check_map has already proved the type list offset and the count in range, so reading
        // them again stays inside the map.
        const uint16_t type_count = (uint16_t)(read_be16(map + read_be16(map + MAP_TYPE_LIST_OFFSET)) + 1);
        const size_t size = sizeof(ResourceFile) + sizeof(ResourceType) * type_count + sizeof(ResourceEntry) * (size_t)total;
        index = (ResourceFile *)alloc_or_die(size);
        // Zeroing leaves every entry's data null and load_count 0, which resource_file_close
        // relies on when it frees.
        SDL_memset(index, 0, size);
        index->type_count = type_count;
        index->types = (ResourceType *)(index + 1);
        // The file is attached only on success, so freeing a failed index never closes the
        // caller's stream.
        if (fill_index(index, file, map, base + data_offset)) {
            index->file = file;
        } else {
            SDL_free(index);
            index = nullptr;
        }
    }
    SDL_free(map);
    return index;
}

void resource_file_close(ResourceFile *file)
{
    if (!file) {
        return;
    }
    for (uint16_t t = 0; t < file->type_count; t++) {
        const ResourceType &type = file->types[t];
        for (uint16_t e = 0; e < type.count; e++) {
            // Entries that were never loaded have null data, which SDL_free ignores.
            SDL_free(type.entries[e].data);
        }
    }
    if (file->file) {
        fclose(file->file);
    }
    SDL_free(file);
}

static int SDLCALL compare_type_key(const void *key, const void *element)
{
    const uint32_t code = *(const uint32_t *)key;
    const uint32_t other = ((const ResourceType *)element)->code;
    return code < other ? -1 : code > other;
}

static int SDLCALL compare_entry_key(const void *key, const void *element)
{
    return (int)*(const uint16_t *)key - (int)((const ResourceEntry *)element)->id;
}

ResourceEntry *resource_find(ResourceFile *file, uint32_t type, uint16_t id)
{
    if (!file) {
        return nullptr;
    }
    // Both searches depend on fill_index having sorted the types by code and the entries by id,
    // both compared as unsigned.
    const ResourceType *found =
        (const ResourceType *)SDL_bsearch(&type, file->types, file->type_count, sizeof(ResourceType), compare_type_key);
    if (!found) {
        return nullptr;
    }
    return (ResourceEntry *)SDL_bsearch(&id, found->entries, found->count, sizeof(ResourceEntry), compare_entry_key);
}

uint8_t *resource_entry_read(ResourceFile *file, const ResourceEntry *entry)
{
    // The length was read from the file, so it is checked against the file's size before a buffer
    // is allocated for it.
    if (!file_span_fits(file->file, entry->offset, entry->length)) {
        return nullptr;
    }
    uint8_t *bytes = (uint8_t *)alloc_or_die(entry->length);
    if (!file_read_at(file->file, entry->offset, bytes, entry->length)) {
        SDL_free(bytes);
        return nullptr;
    }
    return bytes;
}

uint8_t *resource_read_copy(ResourceFile *file, uint32_t type, uint16_t id, uint32_t *length)
{
    const ResourceEntry *entry = resource_find(file, type, id);
    if (!entry) {
        return nullptr;
    }
    uint8_t *bytes = resource_entry_read(file, entry);
    // *length is written only when the read succeeds.
    if (bytes && length) {
        *length = entry->length;
    }
    return bytes;
}
