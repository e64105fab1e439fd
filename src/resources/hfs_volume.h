/* Reading files off a classic Macintosh (HFS) volume image, read-only.
 *
 * The volume may start the image, lie in the first Apple_HFS partition of
 * an Apple partition map (CD images), or follow an 84-byte Disk Copy 4.2
 * header. The catalog's leaf nodes are walked once at open time into a
 * list of files with their folder paths; fork bytes are read on demand,
 * through the extents-overflow tree when a fork has more than three pieces.
 *
 * Everything read from the image is checked before it is used: node sizes
 * and numbers, record offsets, key and name lengths, leaf links (a loop is
 * an error, not a hang), folder parents, and every extent against the
 * volume and the image. A volume larger than 4 GiB is refused, as are
 * HFS+ volumes, with a message saying so. */
#pragma once

#include <cstdint>
#include <cstdio>

enum HfsForkKind { HFS_DATA_FORK, HFS_RESOURCE_FORK };

struct HfsExtent {
    uint16_t start;  /* allocation block */
    uint16_t count;
};

struct HfsFile {
    char *path;            /* UTF-8, folders below the volume's root joined by '/' (owned) */
    uint8_t mac_name[32];  /* the Mac Roman name: a length byte, then up to 31 bytes */
    uint32_t id, parent;
    uint32_t type, creator;
    uint32_t length[2];        /* logical length by HfsForkKind */
    HfsExtent extents[2][3];   /* first extent record by HfsForkKind */
};

struct HfsVolume;  /* the open volume: see hfs_volume.cpp */

enum HfsOpenResult {
    HFS_OPENED,
    HFS_NOT_A_VOLUME, /* no HFS signature where a volume could start */
    HFS_REFUSED,      /* a volume, but HFS+ or damaged: the message says which */
};

/* Opens the volume in an image already open for reading; the file stays
 * the caller's and must outlive the volume. On failure *error is a fixed
 * English sentence without the image's name. */
HfsOpenResult hfs_volume_open(FILE *image, HfsVolume **volume, const char **error);
void hfs_volume_close(HfsVolume *volume);

/* The volume's name (UTF-8) and its files in catalog order. */
const char *hfs_volume_name(const HfsVolume *volume);
int hfs_file_count(const HfsVolume *volume);
const HfsFile *hfs_file(const HfsVolume *volume, int index);

/* A new buffer (free with SDL_free; one byte even for an empty fork)
 * holding the fork's bytes, its length in *length; none with *error set
 * when an extent is out of bounds, the pieces do not cover the length, or
 * the image cannot be read. */
uint8_t *hfs_read_fork(const HfsVolume *volume, const HfsFile *file, HfsForkKind fork, uint32_t *length,
                       const char **error);

/* Mac Roman bytes as UTF-8 into out (size bytes, always terminated; a
 * 31-byte name needs at most 94 bytes and the terminator). */
void mac_roman_to_utf8(const uint8_t *bytes, size_t count, char *out, size_t size);
