/* A Macintosh file apart from any disk: its name, type, creator and both
 * forks, taken out of the forms other systems keep them in (MacBinary,
 * AppleSingle, an AppleDouble companion, or a plain file that is all data
 * fork) and put back together as MacBinary III, which the resource file
 * reader knows by its signature whatever the type. */
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t MAC_NAME_MAX = 63;

struct MacFile {
    uint8_t name[MAC_NAME_MAX + 1];  /* Mac Roman: a length byte, then the name */
    uint32_t type, creator;
    uint8_t *data;       /* owned, or none when empty */
    uint32_t data_length;
    uint8_t *resource;   /* owned, or none when empty */
    uint32_t resource_length;
};

enum MacFileForm {
    MAC_FILE_PLAIN,        /* the bytes are the data fork */
    MAC_FILE_MACBINARY,
    MAC_FILE_APPLESINGLE,
    MAC_FILE_APPLEDOUBLE,  /* the data fork is the file the companion is for */
};

/* Fills *file (which must be empty) from the bytes, copying what it keeps;
 * every length and entry is checked against `length`, and bytes that
 * claim to be a container but do not hold together are taken as plain. */
MacFileForm mac_file_split(const uint8_t *bytes, size_t length, MacFile *file);

/* Sets the name from UTF-8 text, which must be Mac Roman's ASCII part to
 * survive; other characters become '_'. At most MAC_NAME_MAX bytes. */
void mac_file_set_name(MacFile *file, const char *ascii);

/* The file as MacBinary III (header with CRC, then each fork padded to
 * 128 bytes): a new buffer (free with SDL_free) and its length. */
uint8_t *mac_file_to_macbinary(const MacFile *file, size_t *length);

void mac_file_free(MacFile *file);
