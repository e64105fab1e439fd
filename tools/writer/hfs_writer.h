/* Composing small classic Mac (HFS) volumes for the fuzz seeds, and the
 * two wrappings real images come in, around any volume. The volumes: 512-byte
 * blocks, each fork where the previous one ends unless it is asked to be
 * cut into pieces, which then lie one block apart and continue in the
 * extents-overflow tree after the first three. The catalog holds folder
 * and file records only (no thread records) in as many leaf nodes as they
 * need, with no index nodes. */
#pragma once

#include "writer/byte_writer.h"

#include <string>
#include <vector>

struct HfsWriterFolder {
    std::string name;  /* Mac Roman bytes */
    uint32_t id;       /* 16 and up; the root is 2 */
    uint32_t parent;
};

struct HfsWriterFile {
    std::string name;
    uint32_t parent;
    uint32_t type, creator;
    Bytes data, resource;
    int resource_pieces = 1;
};

Bytes compose_hfs_volume(const std::string &volume_name, const std::vector<HfsWriterFolder> &folders,
                         const std::vector<HfsWriterFile> &files);

/* An Apple partition map (driver descriptor, a two-entry map) with the
 * volume in its Apple_HFS partition, as CD images have it. */
Bytes wrap_in_partition_map(const Bytes &volume);
/* A Disk Copy 4.2 image: the 84-byte header, then the volume. */
Bytes wrap_in_disk_copy(const Bytes &volume, const std::string &name);
