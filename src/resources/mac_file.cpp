/*
 * Turns a Mac file's bytes into a MacFile (name, type, creator, and separately allocated data and
 * resource forks), and back into MacBinary. mac_file_split tries MacBinary first, then
 * AppleSingle/AppleDouble, and otherwise keeps the whole input as the data fork. Neither parser
 * writes to the MacFile unless its checks pass, so a rejected form leaves the file as the caller
 * passed it. mac_file_free releases both forks and resets the struct.
 */
#include "resources/mac_file.h"

#include "base/byte_order.h"
#include "base/fatal.h"

#include <SDL3/SDL.h>

// Byte offsets into the 128-byte MacBinary header.
constexpr size_t HEADER = 128;
constexpr size_t NAME_LENGTH = 1;
constexpr size_t TYPE = 65;
constexpr size_t CREATOR = 69;
constexpr size_t DATA_LENGTH = 83;
constexpr size_t RESOURCE_LENGTH = 87;
constexpr size_t SIGNATURE = 102;
constexpr size_t SECONDARY_LENGTH = 120;
constexpr size_t VERSION = 122;
constexpr size_t CRC = 124;

constexpr uint32_t APPLESINGLE_MAGIC = 0x00051600;
constexpr uint32_t APPLEDOUBLE_MAGIC = 0x00051607;
constexpr size_t APPLE_HEADER = 26;
constexpr size_t APPLE_ENTRY = 12;
constexpr uint32_t ENTRY_DATA = 1;
constexpr uint32_t ENTRY_RESOURCE = 2;
constexpr uint32_t ENTRY_NAME = 3;
constexpr uint32_t ENTRY_FINDER_INFO = 9;

// CRC-16 with polynomial 0x1021, starting at 0 and taking the high bit first. It is computed over
// the first 124 header bytes, both when checking and when writing.
static uint16_t crc16_xmodem(const uint8_t *bytes, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; i++) {
        crc ^= (uint16_t)(bytes[i] << 8);
        for (int bit = 0; bit < 8; bit++) {
            crc = (crc & 0x8000) ? (uint16_t)((crc << 1) ^ 0x1021) : (uint16_t)(crc << 1);
        }
    }
    return crc;
}

// An empty fork becomes a null pointer, so callers set a length of 0 whenever the copy is null.
static uint8_t *copy_of(const uint8_t *bytes, size_t length)
{
    if (length == 0) {
        return nullptr;
    }
    uint8_t *copy = (uint8_t *)alloc_or_die(length);
    SDL_memcpy(copy, bytes, length);
    return copy;
}

// Stores a Pascal string: a length byte capped at MAC_NAME_MAX, then that many bytes.
static void set_name_bytes(MacFile *file, const uint8_t *name, size_t length)
{
    length = SDL_min(length, (size_t)MAC_NAME_MAX);
    file->name[0] = (uint8_t)length;
    SDL_memcpy(file->name + 1, name, length);
}

// Rounds up to a multiple of 128, e.g. 300 to 384, while 0 and 128 stay as they are.
static uint64_t padded(uint64_t n) { return (n + 127) & ~(uint64_t)127; }

static bool split_macbinary(const uint8_t *bytes, size_t length, MacFile *file)
{
    if (length < HEADER || bytes[0] != 0 || bytes[74] != 0 || bytes[82] != 0 || bytes[NAME_LENGTH] < 1 ||
        bytes[NAME_LENGTH] > MAC_NAME_MAX) {
        return false;
    }
    // Either a matching CRC or the "mBIN" signature is enough to accept the header.
    const bool checked = read_be16(bytes + CRC) == crc16_xmodem(bytes, CRC) ||
                         read_be32(bytes + SIGNATURE) == fourcc("mBIN");
    const uint32_t data_length = read_be32(bytes + DATA_LENGTH);
    const uint32_t resource_length = read_be32(bytes + RESOURCE_LENGTH);
    // Data follows the header and a padded secondary header, and the resource fork follows the
    // padded data. For example, with no secondary header and 300 data bytes, data_at is 128 and
    // resource_at is 512. The 64-bit sums cannot wrap on large lengths.
    const uint64_t data_at = HEADER + padded(read_be16(bytes + SECONDARY_LENGTH));
    const uint64_t resource_at = data_at + padded(data_length);
    if (!checked || data_at + data_length > length || resource_at + resource_length > length) {
        return false;
    }
    set_name_bytes(file, bytes + NAME_LENGTH + 1, bytes[NAME_LENGTH]);
    file->type = read_be32(bytes + TYPE);
    file->creator = read_be32(bytes + CREATOR);
    file->data = copy_of(bytes + data_at, data_length);
    file->data_length = data_length;
    file->resource = copy_of(bytes + resource_at, resource_length);
    file->resource_length = resource_length;
    return true;
}

/* AppleSingle and AppleDouble: every entry must lie inside the bytes. */
static MacFileForm split_apple(const uint8_t *bytes, size_t length, MacFile *file)
{
    if (length < APPLE_HEADER) {
        return MAC_FILE_PLAIN;
    }
    const uint32_t magic = read_be32(bytes);
    const size_t count = read_be16(bytes + 24);
    if ((magic != APPLESINGLE_MAGIC && magic != APPLEDOUBLE_MAGIC) || APPLE_HEADER + count * APPLE_ENTRY > length) {
        return MAC_FILE_PLAIN;
    }
    // Every entry is checked before any is used, so one bad entry makes the whole input plain and
    // leaves the file untouched.
    for (size_t i = 0; i < count; i++) {
        const uint8_t *entry = bytes + APPLE_HEADER + i * APPLE_ENTRY;
        if ((uint64_t)read_be32(entry + 4) + read_be32(entry + 8) > length) {
            return MAC_FILE_PLAIN;
        }
    }
    for (size_t i = 0; i < count; i++) {
        const uint8_t *entry = bytes + APPLE_HEADER + i * APPLE_ENTRY;
        const uint8_t *at = bytes + read_be32(entry + 4);
        const uint32_t size = read_be32(entry + 8);
        switch (read_be32(entry)) {
        case ENTRY_DATA:
            // Only an AppleSingle data entry is kept, and only the first. For the resource fork
            // the first entry also wins, while for the name and Finder info the last entry wins.
            if (magic == APPLESINGLE_MAGIC && !file->data) {
                file->data = copy_of(at, size);
                file->data_length = file->data ? size : 0;
            }
            break;
        case ENTRY_RESOURCE:
            if (!file->resource) {
                file->resource = copy_of(at, size);
                file->resource_length = file->resource ? size : 0;
            }
            break;
        case ENTRY_NAME: set_name_bytes(file, at, size); break;
        case ENTRY_FINDER_INFO:
            if (size >= 8) {
                file->type = read_be32(at);
                file->creator = read_be32(at + 4);
            }
            break;
        default: break;
        }
    }
    return magic == APPLESINGLE_MAGIC ? MAC_FILE_APPLESINGLE : MAC_FILE_APPLEDOUBLE;
}

MacFileForm mac_file_split(const uint8_t *bytes, size_t length, MacFile *file)
{
    if (split_macbinary(bytes, length, file)) {
        return MAC_FILE_MACBINARY;
    }
    const MacFileForm form = split_apple(bytes, length, file);
    // Plain input becomes the data fork only if its length fits the 32-bit field.
    if (form == MAC_FILE_PLAIN && length <= UINT32_MAX) {
        file->data = copy_of(bytes, length);
        file->data_length = file->data ? (uint32_t)length : 0;
    }
    return form;
}

// Each byte that is not printable ASCII, and each ':', becomes '_'. A UTF-8 lead byte (0xC0 and
// up) becomes one '_' and its continuation bytes are skipped, so "é" (C3 A9) gives a single "_".
void mac_file_set_name(MacFile *file, const char *ascii)
{
    uint8_t name[MAC_NAME_MAX];
    size_t length = 0;
    for (const char *c = ascii; *c && length < MAC_NAME_MAX; c++) {
        const unsigned char byte = (unsigned char)*c;
        if (byte >= 0x80 && (byte & 0xC0) == 0x80) {
            continue;  /* the rest of a character already replaced */
        }
        name[length++] = byte < 0x20 || byte >= 0x7F || byte == ':' ? '_' : byte;
    }
    set_name_bytes(file, name, length);
}

// Layout is the header, then the padded data, then the padded resource fork; calloc zeroes the
// padding. For example, 300 data bytes and no resource fork give 128 + 384 = 512 bytes.
uint8_t *mac_file_to_macbinary(const MacFile *file, size_t *length)
{
    *length = HEADER + padded(file->data_length) + padded(file->resource_length);
    uint8_t *out = (uint8_t *)SDL_calloc(1, *length);
    if (!out) {
        fatal_error("Out of memory");
    }
    SDL_memcpy(out + NAME_LENGTH, file->name, 1u + file->name[0]);
    // An empty name is written as "_" because split_macbinary rejects a zero name length.
    if (file->name[0] == 0) {
        out[NAME_LENGTH] = 1;
        out[NAME_LENGTH + 1] = '_';
    }
    const auto put32 = [out](size_t at, uint32_t value) {
        out[at] = (uint8_t)(value >> 24);
        out[at + 1] = (uint8_t)(value >> 16);
        out[at + 2] = (uint8_t)(value >> 8);
        out[at + 3] = (uint8_t)value;
    };
    put32(TYPE, file->type);
    put32(CREATOR, file->creator);
    put32(DATA_LENGTH, file->data_length);
    put32(RESOURCE_LENGTH, file->resource_length);
    put32(SIGNATURE, fourcc("mBIN"));
    out[VERSION] = 130;
    out[VERSION + 1] = 129;
    // The CRC is taken after every header field is written, since it covers bytes 0 to 123.
    const uint16_t crc = crc16_xmodem(out, CRC);
    out[CRC] = (uint8_t)(crc >> 8);
    out[CRC + 1] = (uint8_t)crc;
    if (file->data_length) {
        SDL_memcpy(out + HEADER, file->data, file->data_length);
    }
    if (file->resource_length) {
        SDL_memcpy(out + HEADER + padded(file->data_length), file->resource, file->resource_length);
    }
    return out;
}

void mac_file_free(MacFile *file)
{
    SDL_free(file->data);
    SDL_free(file->resource);
    *file = MacFile{};
}
