/* Composing classic Macintosh resource forks and wrapping them in the four
 * containers the game reads: MacBinary II, AppleSingle, AppleDouble and a
 * raw fork.
 *
 * The fork is laid out as the Resource Manager writes one: a 256-byte
 * header area, the data area (each resource a 4-byte length and its
 * bytes), then the map with its type list, reference lists and no names.
 * Types appear in the order they first occur in the list and ids in the
 * order given, so callers can hand the reader unsorted maps. */
#pragma once

#include "base/byte_order.h"
#include "writer/byte_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct ForkResource {
    uint32_t type;
    uint16_t id;
    Bytes bytes;
};

/* Byte positions inside a composed fork, for tests that damage one. */
constexpr size_t FORK_DATA_AREA = 256;
constexpr size_t MAP_TYPE_LIST = 28;  /* from the start of the map */

/* The fork of these resources. An empty list gives a map with no types. */
Bytes compose_resource_fork(const std::vector<ForkResource> &resources);

/* Where the map of a composed fork starts, and where its n-th reference
 * item lies (counting through all types in map order): for damaging forks
 * on purpose. A reference item is id (2), name offset (2), attributes (1),
 * data offset (3) and a reserved word (4). */
size_t fork_map_offset(const Bytes &fork);
size_t fork_reference_item(const Bytes &fork, size_t n);

/* What the containers record besides the resource fork. */
struct MacFileInfo {
    std::string name = "Untitled";  /* the Macintosh name; MacBinary keeps 63 bytes at most */
    uint32_t type = fourcc("APPL");
    uint32_t creator = fourcc("STHL");
    Bytes data_fork;
};

enum ContainerForm {
    CONTAINER_RAW,
    CONTAINER_MACBINARY,
    CONTAINER_APPLESINGLE,
    CONTAINER_APPLEDOUBLE,
};
constexpr ContainerForm CONTAINER_FORMS[] = {CONTAINER_RAW, CONTAINER_MACBINARY, CONTAINER_APPLESINGLE,
                                              CONTAINER_APPLEDOUBLE};
const char *container_form_name(ContainerForm form);

/* Header offsets of the MacBinary II header, for tests that alter it. */
constexpr size_t MACBINARY_NAME_LENGTH_AT = 1;
constexpr size_t MACBINARY_TYPE_AT = 65;
constexpr size_t MACBINARY_CREATOR_AT = 69;
constexpr size_t MACBINARY_SECONDARY_LENGTH_AT = 120;
constexpr size_t MACBINARY_CRC_AT = 124;

/* 128-byte header (name, type, creator, fork lengths, version bytes 129
 * and 129, CRC-16/XMODEM of bytes 0..123), then the data fork and the
 * resource fork, each padded to a multiple of 128. */
Bytes wrap_macbinary(const Bytes &fork, const MacFileInfo &info);
/* Magic 0x00051600, version 2; entries real name (3), resource fork (2)
 * and, when there is one, the data fork (1). */
Bytes wrap_applesingle(const Bytes &fork, const MacFileInfo &info);
/* The "._" companion: magic 0x00051607, version 2, one resource-fork
 * entry. The data fork goes in a file of its own. */
Bytes wrap_appledouble(const Bytes &fork);
/* One of the above by form; the raw form is the fork itself and the
 * AppleDouble form its companion. */
Bytes wrap_container(ContainerForm form, const Bytes &fork, const MacFileInfo &info);

/* Writes the container into folder under file_name and returns the path
 * to open, or "" when a file could not be written. AppleDouble writes the
 * companion "._" + file_name and the data file file_name (info.data_fork,
 * usually empty), and returns the companion's path. */
std::string write_container(const std::string &folder, const std::string &file_name, ContainerForm form,
                            const Bytes &fork, const MacFileInfo &info = {});

uint16_t crc16_xmodem(const uint8_t *bytes, size_t size);
