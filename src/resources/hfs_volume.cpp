/*
 * Reads the catalog of a classic HFS volume inside a disk image and lists its files with their
 * paths, types, creators and fork extents, so that a fork can then be read back. hfs_volume_open
 * finds where the volume starts, reads the master directory block and then two B-tree files
 * through read_pieces: first the extents-overflow tree, whose records later let fragmented forks
 * continue, then the catalog, whose leaves fill the folder and file arrays of the HfsVolume. The
 * folders are then sorted by id so that each file's path can be built by walking parent ids up to
 * the root. Every length, offset and link taken from the image is bounds-checked, and damage is
 * reported as a message through *error. The volume keeps the image stream it was given but never
 * closes it.
 */
#include "resources/hfs_volume.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/file_io.h"

#include <SDL3/SDL.h>

// Partition map entries, partition starts and the MDB's first allocation block are all counted in
// sectors of this size.
constexpr uint32_t SECTOR = 512;
constexpr uint32_t MDB_OFFSET = 1024;
constexpr uint16_t HFS_SIGNATURE = 0x4244;       /* "BD" */
constexpr uint16_t HFS_PLUS_SIGNATURE = 0x482B;  /* "H+" */
constexpr uint16_t HFSX_SIGNATURE = 0x4858;      /* "HX" */

/* Master directory block fields. */
constexpr uint32_t MDB_BLOCK_COUNT = 18;
constexpr uint32_t MDB_BLOCK_SIZE = 20;
constexpr uint32_t MDB_FIRST_BLOCK = 28;
constexpr uint32_t MDB_EMBEDDED_SIGNATURE = 124;
constexpr uint32_t MDB_EXTENTS_LENGTH = 130;
constexpr uint32_t MDB_EXTENTS_RECORD = 134;
constexpr uint32_t MDB_CATALOG_LENGTH = 146;
constexpr uint32_t MDB_CATALOG_RECORD = 150;
// Bytes of the MDB that are read; every field above ends inside them (the catalog's extent record
// at 150 ends at 162).
constexpr uint32_t MDB_SIZE = 162;

// Fixed catalog ids: the extents file never looks up overflow records for itself, the root folder
// ends a path walk, and a root whose parent is 1 names the volume.
constexpr uint32_t EXTENTS_FILE_ID = 3;
constexpr uint32_t CATALOG_FILE_ID = 4;
constexpr uint32_t ROOT_FOLDER_ID = 2;
constexpr uint32_t ROOT_PARENT_ID = 1;

/* B-tree nodes. */
constexpr uint32_t NODE_DESCRIPTOR_SIZE = 14;
constexpr uint8_t NODE_LEAF = 0xFF;
// Fields of the header record, which follows the 14-byte descriptor of node 0: the first leaf's
// number at 24 and the node size at 32.
constexpr uint32_t HEADER_FIRST_LEAF = NODE_DESCRIPTOR_SIZE + 10;
constexpr uint32_t HEADER_NODE_SIZE = NODE_DESCRIPTOR_SIZE + 18;
// btree_init needs at least 14 + 32 = 46 bytes before it reads the node size.
constexpr uint32_t HEADER_RECORD_SIZE = 32;
constexpr uint32_t MIN_NODE_SIZE = 512;
constexpr uint32_t MAX_NODE_SIZE = 32768;

/* Catalog records. */
constexpr uint32_t CATALOG_KEY_MIN = 6;
constexpr uint32_t CATALOG_KEY_MAX = 37;
constexpr uint32_t MAX_NAME_LENGTH = 31;
constexpr uint8_t RECORD_FOLDER = 1;
constexpr uint8_t RECORD_FILE = 2;
// Least data lengths after a catalog key; the field offsets below count from the start of that
// data.
constexpr uint32_t FOLDER_RECORD_SIZE = 70;
constexpr uint32_t FOLDER_ID = 6;
constexpr uint32_t FILE_RECORD_SIZE = 102;
constexpr uint32_t FILE_TYPE = 4;
constexpr uint32_t FILE_CREATOR = 8;
constexpr uint32_t FILE_ID = 20;
constexpr uint32_t FILE_DATA_LENGTH = 26;
constexpr uint32_t FILE_RESOURCE_LENGTH = 36;
constexpr uint32_t FILE_DATA_EXTENTS = 74;
constexpr uint32_t FILE_RESOURCE_EXTENTS = 86;

/* Extents-overflow records: key length 7, fork (0x00 data, 0xFF resource),
 * file id, first allocation block of the piece; then three extents. */
constexpr uint32_t OVERFLOW_KEY_LENGTH = 7;
// The key's length byte, fork byte, 4-byte file id and 2-byte first block take 8 bytes, then three
// 4-byte extents follow.
constexpr uint32_t OVERFLOW_RECORD_SIZE = 8 + 12;

/* Apple partition map and Disk Copy 4.2 header. */
constexpr uint16_t DRIVER_SIGNATURE = 0x4552;     /* "ER" */
constexpr uint16_t PARTITION_SIGNATURE = 0x504D;  /* "PM" */
constexpr uint32_t PARTITION_MAP_COUNT = 4;
constexpr uint32_t PARTITION_START = 8;
constexpr uint32_t PARTITION_TYPE = 48;
constexpr uint32_t MAX_PARTITIONS = 64;
constexpr uint32_t DISK_COPY_HEADER_SIZE = 84;
constexpr uint32_t DISK_COPY_MAGIC = 82;

/* Folders nested deeper than this are taken for a parent loop. */
constexpr int MAX_FOLDER_DEPTH = 100;

// One catalog folder record: its own id, its parent's id and a name already passed through
// path_component, owned here and freed by hfs_volume_close.
struct HfsFolder {
    uint32_t id, parent;
    char *name;  /* UTF-8, made safe as a path component */
};

// Three more extents for one fork of file_id, starting at fork block first_block, which is the
// number of blocks that fork's earlier pieces cover.
struct HfsOverflow {
    uint8_t fork;  /* HfsForkKind */
    uint32_t file_id;
    uint16_t first_block;
    HfsExtent extents[3];
};

struct HfsVolume {
    FILE *image;
    // Every read through read_image is checked against this, so no read asks past the image's end.
    uint64_t image_length;
    uint64_t blocks_at;  /* image position of allocation block 0 */
    uint32_t block_size;
    // Sixteen bits wide, as in the MDB; read_pieces checks every extent against it.
    uint16_t block_count;
    char *name;
    HfsFile *files;
    int file_count, file_capacity;
    HfsFolder *folders;  /* sorted by id once the catalog is read */
    int folder_count, folder_capacity;
    HfsOverflow *overflow;
    int overflow_count, overflow_capacity;
};

// Indexed by byte minus 0x80; mac_roman_to_utf8 encodes each entry in at most three UTF-8 bytes,
// so every entry must stay below 0x10000.
static const uint16_t MAC_ROMAN_HIGH[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// Stops before a character that would not fit together with the terminator, so the output never
// ends partway through a sequence; a size of 0 writes nothing at all.
void mac_roman_to_utf8(const uint8_t *bytes, size_t count, char *out, size_t size)
{
    size_t at = 0;
    for (size_t i = 0; i < count; i++) {
        const uint32_t code = bytes[i] < 0x80 ? bytes[i] : MAC_ROMAN_HIGH[bytes[i] - 0x80];
        char encoded[3];
        size_t length = 1;
        if (code < 0x80) {
            encoded[0] = (char)code;
        } else if (code < 0x800) {
            encoded[0] = (char)(0xC0 | (code >> 6));
            encoded[1] = (char)(0x80 | (code & 0x3F));
            length = 2;
        } else {
            encoded[0] = (char)(0xE0 | (code >> 12));
            encoded[1] = (char)(0x80 | ((code >> 6) & 0x3F));
            encoded[2] = (char)(0x80 | (code & 0x3F));
            length = 3;
        }
        // Room is always left for the '\0': with size 4 and 2 bytes written, a 2-byte character
        // needs 4 < 4 and is dropped.
        if (at + length >= size) {
            break;
        }
        SDL_memcpy(out + at, encoded, length);
        at += length;
    }
    if (size > 0) {
        out[at] = '\0';
    }
}

/* A name as one component of a path: the Mac allowed '/' and control
 * characters in names, neither of which may stand in one here. */
static char *path_component(const uint8_t *pascal_name)
{
    // At most 31 bytes of three UTF-8 bytes each, plus the terminator, so no checked name is ever
    // cut short.
    char name[MAX_NAME_LENGTH * 3 + 1];
    mac_roman_to_utf8(pascal_name + 1, pascal_name[0], name, sizeof name);
    for (char *c = name; *c; c++) {
        // file_path joins components with '/'; every byte of a multibyte character is 0x80 or
        // above, so only single-byte characters are changed.
        if (*c == '/') {
            *c = ':';
        } else if ((unsigned char)*c < 0x20 || *c == 0x7F) {
            *c = '_';
        }
    }
    return format_alloc("%s", name);
}

// Doubles the capacity, starting at 64, only when count has reached it; the caller stores the
// returned pointer and then writes at index count. Running out of memory ends the program rather
// than returning null.
static void *grow(void *items, int count, int *capacity, size_t item_size)
{
    if (count < *capacity) {
        return items;
    }
    *capacity = *capacity ? *capacity * 2 : 64;
    void *grown = SDL_realloc(items, item_size * (size_t)*capacity);
    if (!grown) {
        fatal_error("Out of memory");
    }
    return grown;
}

static bool read_image(const HfsVolume *volume, uint64_t position, void *buffer, uint32_t size)
{
    // file_read_at takes a 32-bit position, so a position beyond that is refused rather than cut
    // down.
    return position + size <= volume->image_length && position <= UINT32_MAX &&
           file_read_at(volume->image, (uint32_t)position, buffer, size);
}

// Each extent is four big-endian bytes: start block, then block count.
static void read_extent_record(const uint8_t *record, HfsExtent extents[3])
{
    for (int i = 0; i < 3; i++) {
        extents[i].start = read_be16(record + 4 * i);
        extents[i].count = read_be16(record + 4 * i + 2);
    }
}

// A linear search; the first record matching fork, file and starting fork block is the one used.
static const HfsOverflow *find_overflow(const HfsVolume *volume, uint8_t fork, uint32_t file_id, uint32_t first_block)
{
    for (int i = 0; i < volume->overflow_count; i++) {
        const HfsOverflow &o = volume->overflow[i];
        if (o.fork == fork && o.file_id == file_id && o.first_block == first_block) {
            return &o;
        }
    }
    return nullptr;
}

/* Reads the first `length` bytes of a fork whose pieces start with
 * `first` and continue in the overflow records of (fork, file_id). */
static uint8_t *read_pieces(const HfsVolume *volume, const HfsExtent first[3], uint8_t fork, uint32_t file_id,
                            uint32_t length, const char **error)
{
    // Rounded up: a 1000-byte fork with 512-byte blocks needs 2 blocks. A fork needing more blocks
    // than the volume has, or more bytes than the image holds, is refused before its buffer is
    // allocated, so a damaged length cannot cause a huge allocation.
    const uint64_t needed_blocks = ((uint64_t)length + volume->block_size - 1) / volume->block_size;
    if (needed_blocks > volume->block_count || length > volume->image_length) {
        *error = "a fork is longer than the volume";
        return nullptr;
    }
    // At least one byte, so an empty fork still comes back as a buffer; the loop then reads
    // nothing.
    uint8_t *bytes = (uint8_t *)alloc_or_die(length ? length : 1);
    const HfsExtent *record = first;
    uint32_t done_blocks = 0;
    uint32_t done_bytes = 0;
    // Each pass reads up to three extents, then moves on to the overflow record that starts at the
    // number of blocks done so far.
    while (done_bytes < length) {
        for (int i = 0; i < 3 && done_bytes < length; i++) {
            const HfsExtent extent = record[i];
            // An empty extent adds neither bytes nor blocks.
            if (extent.count == 0) {
                continue;
            }
            // For example, start 1000 with count 50 on a volume of 1024 blocks ends at 1050 and is
            // refused.
            if ((uint32_t)extent.start + extent.count > volume->block_count) {
                *error = "an extent lies past the end of the volume";
                SDL_free(bytes);
                return nullptr;
            }
            const uint64_t extent_bytes = (uint64_t)extent.count * volume->block_size;
            // Only the bytes still wanted are read from an extent: with three 512-byte blocks and
            // 200 bytes left, take is 200.
            const uint32_t take = (uint32_t)SDL_min(extent_bytes, (uint64_t)(length - done_bytes));
            if (!read_image(volume, volume->blocks_at + (uint64_t)extent.start * volume->block_size,
                            bytes + done_bytes, take)) {
                *error = "an extent lies past the end of the image";
                SDL_free(bytes);
                return nullptr;
            }
            done_bytes += take;
            // Counted whole, since overflow records are keyed by fork block; a partly read extent
            // is always the last, as done_bytes then reaches length.
            done_blocks += extent.count;
        }
        if (done_bytes < length) {
            /* Each overflow record starts where the pieces so far end, so a
             * record that adds no blocks cannot be found twice. */
            const HfsOverflow *more = file_id == EXTENTS_FILE_ID || done_blocks > UINT16_MAX
                                          ? nullptr
                                          : find_overflow(volume, fork, file_id, done_blocks);
            // The extents file holds the overflow records, so none are looked up for it, and a
            // block count beyond 16 bits can match no first_block.
            if (!more || (record == more->extents)) {
                *error = "a fork's extents end before its length";
                SDL_free(bytes);
                return nullptr;
            }
            record = more->extents;
        }
    }
    return bytes;
}

// *length is set from the catalog even when reading fails; the buffer returned is the caller's to
// SDL_free. The fork byte matches the one in overflow keys.
uint8_t *hfs_read_fork(const HfsVolume *volume, const HfsFile *file, HfsForkKind fork, uint32_t *length,
                       const char **error)
{
    *length = file->length[fork];
    return read_pieces(volume, file->extents[fork], fork == HFS_RESOURCE_FORK ? 0xFF : 0x00, file->id, *length,
                       error);
}

/* A B-tree file read whole, and the node it is walking. */
struct BTree {
    const uint8_t *bytes;
    uint32_t length;
    // Read from the header node; node_count counts whole nodes only.
    uint32_t node_size;
    uint32_t node_count;
};

// The header node is checked before any link is followed. The node size test (x & (x - 1)) is zero
// only for powers of two: 4096 & 4095 is 0, while 3000 & 2999 is not.
static bool btree_init(BTree *tree, const uint8_t *bytes, uint32_t length, const char **error)
{
    *tree = BTree{bytes, length, 0, 0};
    if (length < NODE_DESCRIPTOR_SIZE + HEADER_RECORD_SIZE) {
        *error = "a B-tree file is too short for its header node";
        return false;
    }
    tree->node_size = read_be16(bytes + HEADER_NODE_SIZE);
    if (tree->node_size < MIN_NODE_SIZE || tree->node_size > MAX_NODE_SIZE ||
        (tree->node_size & (tree->node_size - 1)) != 0 || tree->node_size > length) {
        *error = "a B-tree's node size is not a power of two from 512 to 32768 within its file";
        return false;
    }
    // A 10000-byte file of 4096-byte nodes has 2 nodes; the tail cannot be reached, since links at
    // or past node_count are refused.
    tree->node_count = length / tree->node_size;
    return true;
}

/* Calls visit(record, record_length, context) for every record of every
 * leaf node in link order; false with *error at the first damage. */
static bool btree_walk_leaves(const BTree &tree, bool (*visit)(const uint8_t *, uint32_t, void *, const char **),
                              void *context, const char **error)
{
    // One zeroed flag per node, so a link cycle is caught when a node comes up a second time.
    uint8_t *seen = (uint8_t *)SDL_calloc(tree.node_count, 1);
    if (!seen) {
        fatal_error("Out of memory");
    }
    bool ok = true;
    // Leaves are followed from the header's first-leaf field through each node's forward link at
    // byte 0; a link of 0 ends the chain.
    uint32_t node_number = read_be32(tree.bytes + HEADER_FIRST_LEAF);
    while (ok && node_number != 0) {
        if (node_number >= tree.node_count) {
            *error = "a B-tree node link points past the end of its file";
            ok = false;
            break;
        }
        if (seen[node_number]) {
            *error = "a B-tree's leaf nodes link in a loop";
            ok = false;
            break;
        }
        seen[node_number] = 1;
        const uint8_t *node = tree.bytes + (size_t)node_number * tree.node_size;
        // In the node descriptor the kind is at byte 8 and the record count at bytes 10 and 11.
        const uint32_t records = read_be16(node + 10);
        if (node[8] != NODE_LEAF) {
            *error = "a B-tree's leaf chain reaches a node that is not a leaf";
            ok = false;
            break;
        }
        // The offset table at the node's end has records + 1 entries; a 512-byte node claiming 249
        // records needs 14 + 500 = 514 bytes and is refused.
        if (NODE_DESCRIPTOR_SIZE + 2 * (records + 1) > tree.node_size) {
            *error = "a B-tree node holds more records than fit in it";
            ok = false;
            break;
        }
        // Offsets are read backwards from the node's last two bytes; record r runs from its offset
        // up to record r + 1's.
        const uint8_t *offsets = node + tree.node_size - 2;
        for (uint32_t r = 0; ok && r < records; r++) {
            const uint32_t start = read_be16(offsets - 2 * r);
            const uint32_t end = read_be16(offsets - 2 * (r + 1));
            // A record must start after the descriptor, be at least one byte long and end before
            // the offset table.
            if (start < NODE_DESCRIPTOR_SIZE || end <= start || end > tree.node_size - 2 * (records + 1)) {
                *error = "a B-tree node's record offsets are out of order or outside the node";
                ok = false;
                break;
            }
            // A visitor that returns false ends the walk, leaving its own message in *error.
            ok = visit(node + start, end - start, context, error);
        }
        node_number = read_be32(node);
    }
    SDL_free(seen);
    return ok;
}

// Records are appended in leaf order; find_overflow later searches them in that order.
static bool visit_overflow(const uint8_t *record, uint32_t length, void *context, const char **error)
{
    HfsVolume *volume = (HfsVolume *)context;
    if (record[0] != OVERFLOW_KEY_LENGTH || length < OVERFLOW_RECORD_SIZE) {
        *error = "an extents-overflow record has the wrong size";
        return false;
    }
    volume->overflow = (HfsOverflow *)grow(volume->overflow, volume->overflow_count, &volume->overflow_capacity,
                                           sizeof(HfsOverflow));
    HfsOverflow &o = volume->overflow[volume->overflow_count++];
    o.fork = record[1];
    o.file_id = read_be32(record + 2);
    o.first_block = read_be16(record + 6);
    read_extent_record(record + 8, o.extents);
    return true;
}

// Key: its length byte at 0, the parent id at bytes 2 to 5, a Pascal name from byte 6.
static bool visit_catalog(const uint8_t *record, uint32_t length, void *context, const char **error)
{
    HfsVolume *volume = (HfsVolume *)context;
    const uint32_t key_length = record[0];
    if (key_length < CATALOG_KEY_MIN || key_length > CATALOG_KEY_MAX || key_length + 1 > length) {
        *error = "a catalog key's length is outside 6 to 37 bytes or its record";
        return false;
    }
    const uint8_t *name = record + 6;
    // The name's length byte and characters occupy 7 + length bytes from the record's start, which
    // must end within key_length + 1.
    if (name[0] > MAX_NAME_LENGTH || 7u + name[0] > key_length + 1) {
        *error = "a catalog name is longer than 31 characters or its key";
        return false;
    }
    const uint32_t parent = read_be32(record + 2);
    // Data starts after the key and its length byte, rounded up to even: a key length of 7 puts it
    // at 8, and 8 puts it at 10.
    const uint32_t data_at = (key_length + 2) & ~1u;
    const uint8_t *data = record + data_at;
    const uint32_t data_length = length > data_at ? length - data_at : 0;
    if (data_length == 0) {
        *error = "a catalog record holds nothing after its key";
        return false;
    }
    // Records of any kind other than folder or file are skipped without error.
    if (data[0] == RECORD_FOLDER) {
        if (data_length < FOLDER_RECORD_SIZE) {
            *error = "a catalog folder record is too short";
            return false;
        }
        volume->folders = (HfsFolder *)grow(volume->folders, volume->folder_count, &volume->folder_capacity,
                                            sizeof(HfsFolder));
        volume->folders[volume->folder_count++] = HfsFolder{read_be32(data + FOLDER_ID), parent, path_component(name)};
    } else if (data[0] == RECORD_FILE) {
        if (data_length < FILE_RECORD_SIZE) {
            *error = "a catalog file record is too short";
            return false;
        }
        volume->files =
            (HfsFile *)grow(volume->files, volume->file_count, &volume->file_capacity, sizeof(HfsFile));
        HfsFile &file = volume->files[volume->file_count++];
        // Zeroed so that path stays null until resolve_paths sets it; hfs_volume_close frees it
        // either way.
        file = HfsFile{};
        // Copies the length byte and the name, whose length was checked above to be at most 31.
        SDL_memcpy(file.mac_name, name, 1u + name[0]);
        file.id = read_be32(data + FILE_ID);
        file.type = read_be32(data + FILE_TYPE);
        file.creator = read_be32(data + FILE_CREATOR);
        file.length[HFS_DATA_FORK] = read_be32(data + FILE_DATA_LENGTH);
        file.length[HFS_RESOURCE_FORK] = read_be32(data + FILE_RESOURCE_LENGTH);
        read_extent_record(data + FILE_DATA_EXTENTS, file.extents[HFS_DATA_FORK]);
        read_extent_record(data + FILE_RESOURCE_EXTENTS, file.extents[HFS_RESOURCE_FORK]);
        file.parent = parent;
    }
    return true;
}

// Compares rather than subtracts, since ids are unsigned 32-bit and their difference would not fit
// an int.
static int SDLCALL compare_folder_ids(const void *a, const void *b)
{
    const uint32_t x = ((const HfsFolder *)a)->id, y = ((const HfsFolder *)b)->id;
    return x < y ? -1 : x > y;
}

// Valid only once resolve_paths has sorted the folders; with duplicate ids, any one of them may be
// returned.
static const HfsFolder *find_folder(const HfsVolume *volume, uint32_t id)
{
    const HfsFolder key = {id, 0, nullptr};
    return (const HfsFolder *)SDL_bsearch(&key, volume->folders, (size_t)volume->folder_count, sizeof(HfsFolder),
                                          compare_folder_ids);
}

/* The file's path below the root: its folders' names from the top down. */
static char *file_path(const HfsVolume *volume, uint32_t parent, const uint8_t *mac_name, const char **error)
{
    const HfsFolder *chain[MAX_FOLDER_DEPTH];
    int depth = 0;
    // chain[0] is the nearest folder and the last one sits just below the root.
    while (parent != ROOT_FOLDER_ID) {
        const HfsFolder *folder = find_folder(volume, parent);
        if (!folder) {
            *error = "a file's folder is missing from the catalog";
            return nullptr;
        }
        if (depth == MAX_FOLDER_DEPTH) {
            *error = "the catalog's folders nest in a loop";
            return nullptr;
        }
        chain[depth++] = folder;
        parent = folder->parent;
    }
    char *path = path_component(mac_name);
    // Each folder name goes in front, nearest first: f in B in A gives B/f, then A/B/f.
    for (int i = 0; i < depth; i++) {
        char *longer = format_alloc("%s/%s", chain[i]->name, path);
        SDL_free(path);
        path = longer;
    }
    return path;
}

// Runs only after the whole catalog is walked, since sorting and searching need every folder,
// wherever in the leaves it came.
static bool resolve_paths(HfsVolume *volume, const char **error)
{
    SDL_qsort(volume->folders, (size_t)volume->folder_count, sizeof(HfsFolder), compare_folder_ids);
    const HfsFolder *root = find_folder(volume, ROOT_FOLDER_ID);
    // The root folder's own record names the volume; without such a record whose parent is 1, the
    // name is empty.
    volume->name = format_alloc("%s", root && root->parent == ROOT_PARENT_ID ? root->name : "");
    for (int i = 0; i < volume->file_count; i++) {
        HfsFile &file = volume->files[i];
        file.path = file_path(volume, file.parent, file.mac_name, error);
        if (!file.path) {
            return false;
        }
    }
    return true;
}

/* Reads one of the two B-tree files the master directory block places. */
static uint8_t *read_system_file(const HfsVolume *volume, const uint8_t *mdb, uint32_t length_at, uint32_t record_at,
                                 uint32_t file_id, uint32_t *length, const char **error)
{
    HfsExtent extents[3];
    read_extent_record(mdb + record_at, extents);
    *length = read_be32(mdb + length_at);
    // Fork byte 0x00 is the data fork. The catalog's own pieces may continue in overflow records,
    // which is why the extents file is read first.
    return read_pieces(volume, extents, 0x00, file_id, *length, error);
}

static bool read_catalog(HfsVolume *volume, const uint8_t *mdb, const char **error)
{
    uint32_t length = 0;
    uint8_t *bytes = read_system_file(volume, mdb, MDB_EXTENTS_LENGTH, MDB_EXTENTS_RECORD, EXTENTS_FILE_ID, &length,
                                      error);
    BTree tree;
    // Overflow records are gathered before the catalog is read, so that both the catalog file and
    // the files it lists can use them.
    bool ok = bytes && btree_init(&tree, bytes, length, error) && btree_walk_leaves(tree, visit_overflow, volume, error);
    SDL_free(bytes);
    if (!ok) {
        return false;
    }
    bytes = read_system_file(volume, mdb, MDB_CATALOG_LENGTH, MDB_CATALOG_RECORD, CATALOG_FILE_ID, &length, error);
    ok = bytes && btree_init(&tree, bytes, length, error) && btree_walk_leaves(tree, visit_catalog, volume, error);
    SDL_free(bytes);
    return ok && resolve_paths(volume, error);
}

static uint16_t signature_at(FILE *image, uint64_t image_length, uint64_t volume_at)
{
    uint8_t signature[2];
    // Zero, which is no signature, when the MDB would reach past the image or cannot be read.
    return volume_at + MDB_OFFSET + MDB_SIZE <= image_length &&
                   file_read_at(image, (uint32_t)(volume_at + MDB_OFFSET), signature, sizeof signature)
               ? read_be16(signature)
               : 0;
}

static bool is_volume_signature(uint16_t signature)
{
    return signature == HFS_SIGNATURE || signature == HFS_PLUS_SIGNATURE || signature == HFSX_SIGNATURE;
}

/* The first Apple_HFS partition of a partition map; 0 when there is none. */
static uint64_t partition_position(FILE *image)
{
    uint8_t block[SECTOR];
    // A partition map image starts with a driver block, and its entries take sectors 1, 2 and so
    // on.
    if (!file_read_at(image, 0, block, sizeof block) || read_be16(block) != DRIVER_SIGNATURE) {
        return 0;
    }
    uint32_t entries = 1;
    // entries comes from each entry read, and 64 bounds the loop, so a damaged count cannot make
    // it read far.
    for (uint32_t i = 0; i < entries && i < MAX_PARTITIONS; i++) {
        if (!file_read_at(image, SECTOR * (i + 1), block, sizeof block) || read_be16(block) != PARTITION_SIGNATURE) {
            break;
        }
        entries = read_be32(block + PARTITION_MAP_COUNT);
        // The 32-byte type field must hold exactly "Apple_HFS" followed by its terminator.
        if (SDL_strncmp((const char *)block + PARTITION_TYPE, "Apple_HFS", 32) == 0) {
            return (uint64_t)read_be32(block + PARTITION_START) * SECTOR;
        }
    }
    return 0;
}

/* Where the volume starts: after a Disk Copy 4.2 header, in the first
 * Apple_HFS partition of a partition map, or at the start of the image;
 * the first of these with a volume signature. */
static uint64_t volume_position(FILE *image, uint64_t image_length)
{
    uint8_t header[DISK_COPY_HEADER_SIZE];
    const bool disk_copy = file_read_at(image, 0, header, sizeof header) && header[0] <= 63 &&
                           read_be16(header + DISK_COPY_MAGIC) == 0x0100;
    // A candidate of 0 is skipped in the loop, so a plain volume at the start falls through to the
    // final 0.
    const uint64_t candidates[] = {disk_copy ? DISK_COPY_HEADER_SIZE : 0, partition_position(image)};
    for (uint64_t at : candidates) {
        if (at != 0 && is_volume_signature(signature_at(image, image_length, at))) {
            return at;
        }
    }
    return 0;
}

// Frees the partly built volume; the image stays open for the caller.
static HfsOpenResult refuse(HfsVolume *volume, const char *message, const char **error)
{
    *error = message;
    hfs_volume_close(volume);
    return HFS_REFUSED;
}

HfsOpenResult hfs_volume_open(FILE *image, HfsVolume **opened, const char **error)
{
    *opened = nullptr;
    const int64_t image_length = file_length(image);
    uint8_t mdb[MDB_SIZE];
    // volume_position gives 0 both for a plain volume and for none found; the MDB signature read
    // next settles which.
    const uint64_t at = image_length > 0 ? volume_position(image, (uint64_t)image_length) : 0;
    if (image_length <= 0 || at + MDB_OFFSET + MDB_SIZE > (uint64_t)image_length ||
        !file_read_at(image, (uint32_t)(at + MDB_OFFSET), mdb, sizeof mdb)) {
        *error = "no Mac volume found in it";
        return HFS_NOT_A_VOLUME;
    }
    const uint16_t signature = read_be16(mdb);
    const char *hfs_plus = "the volume is HFS+ (Mac OS Extended), which is not read here: copy the game's files "
                           "off it on a Mac (or mount it), then import that folder";
    if (signature == HFS_PLUS_SIGNATURE || signature == HFSX_SIGNATURE) {
        *error = hfs_plus;
        return HFS_REFUSED;
    }
    if (signature != HFS_SIGNATURE) {
        *error = "no Mac volume found in it";
        return HFS_NOT_A_VOLUME;
    }
    // An HFS volume wrapping an embedded HFS+ one is refused in the same way as a bare HFS+
    // volume.
    if (read_be16(mdb + MDB_EMBEDDED_SIGNATURE) == HFS_PLUS_SIGNATURE) {
        *error = hfs_plus;
        return HFS_REFUSED;
    }
    // Every read goes through file_read_at's 32-bit position, so larger images are refused
    // outright.
    if (image_length > (int64_t)UINT32_MAX) {
        *error = "the image is larger than 4 GiB";
        return HFS_REFUSED;
    }
    HfsVolume *volume = (HfsVolume *)SDL_calloc(1, sizeof(HfsVolume));
    if (!volume) {
        fatal_error("Out of memory");
    }
    volume->image = image;
    volume->image_length = (uint64_t)image_length;
    volume->block_size = read_be32(mdb + MDB_BLOCK_SIZE);
    volume->block_count = read_be16(mdb + MDB_BLOCK_COUNT);
    // For example, a volume at 84 with first block 16 puts block 0 at 84 + 16 × 512 = 8276.
    volume->blocks_at = at + (uint64_t)read_be16(mdb + MDB_FIRST_BLOCK) * SECTOR;
    if (volume->block_size == 0 || volume->block_size % SECTOR != 0) {
        return refuse(volume, "the volume's allocation block size is zero or not a multiple of 512", error);
    }
    if (volume->block_count == 0) {
        return refuse(volume, "the volume has no allocation blocks", error);
    }
    if (!read_catalog(volume, mdb, error)) {
        // *error already holds the catalog's message; passing it to refuse only frees the volume.
        return refuse(volume, *error, error);
    }
    *opened = volume;
    return HFS_OPENED;
}

// Frees every path and folder name, then the arrays and the volume; the image stream is left open.
void hfs_volume_close(HfsVolume *volume)
{
    if (!volume) {
        return;
    }
    for (int i = 0; i < volume->file_count; i++) {
        SDL_free(volume->files[i].path);
    }
    for (int i = 0; i < volume->folder_count; i++) {
        SDL_free(volume->folders[i].name);
    }
    SDL_free(volume->files);
    SDL_free(volume->folders);
    SDL_free(volume->overflow);
    SDL_free(volume->name);
    SDL_free(volume);
}

const char *hfs_volume_name(const HfsVolume *volume) { return volume->name; }
int hfs_file_count(const HfsVolume *volume) { return volume->file_count; }
// index must be below hfs_file_count; it is used as it comes.
const HfsFile *hfs_file(const HfsVolume *volume, int index) { return &volume->files[index]; }
