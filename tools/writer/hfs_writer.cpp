/*
 * Lays out a small HFS volume image in memory. It holds four reserved sectors with the master
 * directory block in the third, a fixed-size extents tree, a catalog tree, then each file's data
 * and resource forks. Fork blocks are placed first, with a spare block after every piece, so the
 * catalog's file records can name their extents. The catalog and overflow-extent records are then
 * sorted and packed into one-level B-trees of 512-byte nodes. The two wrappers put a finished
 * volume behind a partition map or an 84-byte image header.
 */
#include "writer/hfs_writer.h"

#include <algorithm>

constexpr uint32_t BLOCK = 512;
constexpr uint32_t FIRST_BLOCK_SECTOR = 4;
constexpr uint32_t FIRST_FILE_ID = 100;
constexpr uint32_t EXTENTS_TREE_BLOCKS = 4;

struct Extent {
    uint16_t start, count;
};

struct Record {
    uint32_t parent;
    std::string name;
    Bytes data;
};

// The key is a length byte (6 + name length), a zero, the parent id, the name length and the name,
// padded to even. The name "Disk" gives length byte 10 and 11 bytes, padded to 12.
static Bytes catalog_key(uint32_t parent, const std::string &name)
{
    Bytes key;
    put_u8(key, (uint32_t)(6 + name.size()));
    put_u8(key, 0);
    put_be32(key, parent);
    put_u8(key, (uint32_t)name.size());
    put_text(key, name);
    pad_to(key, 2);
    return key;
}

static void put_extents(Bytes &out, const std::vector<Extent> &extents, size_t from)
{
    // Always writes three extents starting at `from`, with zeros for the ones that do not exist.
    for (size_t i = from; i < from + 3; i++) {
        put_be16(out, i < extents.size() ? extents[i].start : 0);
        put_be16(out, i < extents.size() ? extents[i].count : 0);
    }
}

/* Records laid into leaf nodes in order, after a header node. */
static Bytes compose_btree(const std::vector<Bytes> &records, uint32_t max_key_length)
{
    std::vector<std::vector<const Bytes *>> leaves(1);
    // Each leaf starts with a 14-byte node descriptor and keeps 2 bytes for its free-space offset.
    // Each record costs its own bytes plus a 2-byte offset.
    size_t used = 14 + 2;
    for (const Bytes &record : records) {
        // A record that would pass 512 bytes starts a new leaf. Records are never split across
        // nodes.
        if (used + record.size() + 2 > BLOCK) {
            leaves.emplace_back();
            used = 14 + 2;
        }
        leaves.back().push_back(&record);
        used += record.size() + 2;
    }
    // Node 0 is the header and the leaves are nodes 1..n. With no records there is still one empty
    // leaf, so the tree has two nodes.
    const uint32_t node_count = 1 + (uint32_t)leaves.size();
    Bytes tree;
    put_be32(tree, 0);
    put_be32(tree, 0);
    put_u8(tree, 1);  /* header node */
    put_u8(tree, 0);
    put_be16(tree, 3);
    put_be16(tree, 0);
    put_be16(tree, 1);               /* depth */
    put_be32(tree, 1);               /* root */
    put_be32(tree, (uint32_t)records.size());
    put_be32(tree, 1);               /* first leaf */
    put_be32(tree, node_count - 1);  /* last leaf */
    put_be16(tree, BLOCK);
    put_be16(tree, max_key_length);
    put_be32(tree, node_count);
    put_be32(tree, 0);
    tree.resize(BLOCK - 8, 0);
    // Offsets are read back from the node's end, so the word at 510 gives the header record at 14.
    // The others point to 120, 248 and free space at 504.
    for (uint32_t offset : {504u, 248u, 120u, 14u}) {
        put_be16(tree, offset);
    }
    for (size_t n = 0; n < leaves.size(); n++) {
        Bytes node;
        // Leaf n sits in node n + 1. Its forward link is node n + 2, or 0 for the last leaf, and
        // its backward link is node n, or 0 for the first.
        put_be32(node, n + 1 < leaves.size() ? (uint32_t)n + 2 : 0);
        put_be32(node, n > 0 ? (uint32_t)n : 0);
        put_u8(node, 0xFF);
        put_u8(node, 1);
        put_be16(node, (uint32_t)leaves[n].size());
        put_be16(node, 0);
        std::vector<uint32_t> offsets;
        for (const Bytes *record : leaves[n]) {
            offsets.push_back((uint32_t)node.size());
            put_bytes(node, *record);
        }
        // One more offset marks free space. Offsets are written last-first, so the first record's
        // offset ends the node.
        offsets.push_back((uint32_t)node.size());
        node.resize(BLOCK - 2 * offsets.size(), 0);
        for (size_t i = offsets.size(); i-- > 0;) {
            put_be16(node, offsets[i]);
        }
        put_bytes(tree, node);
    }
    return tree;
}

/* Appends a fork's blocks to the volume in `pieces` extents. */
static std::vector<Extent> place_fork(Bytes &blocks, uint32_t first_block, const Bytes &fork, int pieces)
{
    Bytes padded = fork;
    pad_to(padded, BLOCK);
    const uint32_t count = (uint32_t)(padded.size() / BLOCK);
    // Allows at least one piece and at most one per block, so a 3-block fork asked for 5 pieces
    // gets 3.
    pieces = std::max(1, std::min(pieces, (int)count));
    std::vector<Extent> extents;
    uint32_t done = 0;
    for (int p = 0; p < pieces; p++) {
        // Pieces take equal shares and the last takes the remainder, so 10 blocks in 3 pieces give
        // 3, 3 and 4.
        const uint32_t take = p + 1 == pieces ? count - done : count / (uint32_t)pieces;
        extents.push_back({(uint16_t)(first_block + blocks.size() / BLOCK), (uint16_t)take});
        blocks.insert(blocks.end(), padded.begin() + done * BLOCK, padded.begin() + (done + take) * BLOCK);
        // An empty fork still gets one zero-length extent and a spare block.
        blocks.resize(blocks.size() + BLOCK, 0);  /* the gap that keeps pieces apart */
        done += take;
    }
    return extents;
}

Bytes compose_hfs_volume(const std::string &volume_name, const std::vector<HfsWriterFolder> &folders,
                         const std::vector<HfsWriterFile> &files)
{
    std::vector<Record> catalog;
    Bytes root;
    put_be16(root, 0x0100);
    root.resize(70, 0);
    // The root folder's id, 2, goes at offset 6, and its parent is 1.
    patch_be32(root, 6, 2);
    catalog.push_back({1, volume_name, root});
    for (const HfsWriterFolder &folder : folders) {
        Bytes record;
        put_be16(record, 0x0100);
        record.resize(70, 0);
        patch_be32(record, 6, folder.id);
        catalog.push_back({folder.parent, folder.name, record});
    }

    /* Extents B-tree (2 nodes), then the catalog, then the forks. */
    std::vector<Bytes> overflow;
    Bytes fork_blocks;
    /* Room enough for a record per node, so that the forks' places are
     * known before the trees are laid out. */
    const uint32_t extents_blocks = EXTENTS_TREE_BLOCKS;
    // Reserves two blocks plus one per file and folder. The forks are placed before the catalog is
    // composed, so the catalog has to fit this count.
    const uint32_t catalog_blocks = 2 + (uint32_t)(files.size() + folders.size());
    const uint32_t forks_at = extents_blocks + catalog_blocks;
    uint32_t id = FIRST_FILE_ID;
    for (const HfsWriterFile &file : files) {
        // Data forks always take one extent. Resource forks may be split into
        // file.resource_pieces.
        const std::vector<Extent> data = place_fork(fork_blocks, forks_at, file.data, 1);
        const std::vector<Extent> resource = place_fork(fork_blocks, forks_at, file.resource, file.resource_pieces);
        Bytes record;
        put_be16(record, 0x0200);
        put_be16(record, 0);
        put_be32(record, file.type);
        put_be32(record, file.creator);
        record.resize(20, 0);
        put_be32(record, id);
        put_be16(record, data[0].start);
        put_be32(record, (uint32_t)file.data.size());
        // The data physical length comes from its single extent. The resource length is its size
        // rounded up to 512, because its first extent may be only one piece.
        put_be32(record, (uint32_t)(data[0].count * BLOCK));
        put_be16(record, resource[0].start);
        put_be32(record, (uint32_t)file.resource.size());
        put_be32(record, (uint32_t)(file.resource.size() + BLOCK - 1) / BLOCK * BLOCK);
        // The data extents start at byte 74, then the resource extents, then a zero word, for a
        // 102-byte record.
        record.resize(74, 0);
        put_extents(record, data, 0);
        put_extents(record, resource, 0);
        put_be32(record, 0);
        catalog.push_back({file.parent, file.name, record});
        uint32_t first = 0;
        // Extents after the third go to the overflow tree in groups of three. Each group is keyed
        // by file id and the blocks already covered. With 7 pieces, the groups start at pieces 3
        // and 6, keyed by the block counts of pieces 0..2 and 0..5.
        for (size_t i = 0; i < resource.size(); i++) {
            if (i >= 3 && i % 3 == 0) {
                Bytes key;
                put_u8(key, 7);
                put_u8(key, 0xFF);
                put_be32(key, id);
                put_be16(key, first);
                put_extents(key, resource, i);
                overflow.push_back(key);
            }
            first += resource[i].count;
        }
        id++;
    }
    // Sorts by parent id, then by name. The sort is stable, so equal keys keep their insertion
    // order.
    std::stable_sort(catalog.begin(), catalog.end(), [](const Record &a, const Record &b) {
        return a.parent != b.parent ? a.parent < b.parent : a.name < b.name;
    });
    std::vector<Bytes> catalog_records;
    for (const Record &record : catalog) {
        Bytes bytes = catalog_key(record.parent, record.name);
        put_bytes(bytes, record.data);
        catalog_records.push_back(bytes);
    }
    Bytes extents_tree = compose_btree(overflow, 7);
    Bytes catalog_tree = compose_btree(catalog_records, 37);
    // Both trees are sized to the block counts fixed before the forks were placed.
    extents_tree.resize((size_t)extents_blocks * BLOCK, 0);
    catalog_tree.resize((size_t)catalog_blocks * BLOCK, 0);

    // Four reserved 512-byte sectors come before the first allocation block. The master directory
    // block is copied into sector 2.
    Bytes volume(FIRST_BLOCK_SECTOR * BLOCK, 0);
    Bytes mdb;
    put_be16(mdb, 0x4244);
    mdb.resize(14, 0);
    put_be16(mdb, 3);  /* bitmap sector */
    put_be16(mdb, 0);
    // Counts the tree blocks and every fork block, spare blocks included.
    const uint32_t block_count = forks_at + (uint32_t)(fork_blocks.size() / BLOCK);
    put_be16(mdb, block_count);
    put_be32(mdb, BLOCK);
    put_be32(mdb, 4 * BLOCK);
    put_be16(mdb, FIRST_BLOCK_SECTOR);
    // The next unused file id, one past the last file.
    put_be32(mdb, id);
    put_be16(mdb, 0);
    // The volume name is cut to 27 bytes.
    put_u8(mdb, (uint32_t)std::min<size_t>(volume_name.size(), 27));
    put_text(mdb, volume_name.substr(0, 27));
    mdb.resize(130, 0);
    put_be32(mdb, extents_blocks * BLOCK);
    put_extents(mdb, {{0, (uint16_t)extents_blocks}}, 0);
    put_be32(mdb, catalog_blocks * BLOCK);
    put_extents(mdb, {{(uint16_t)extents_blocks, (uint16_t)catalog_blocks}}, 0);
    std::copy(mdb.begin(), mdb.end(), volume.begin() + 2 * BLOCK);

    put_bytes(volume, extents_tree);
    put_bytes(volume, catalog_tree);
    volume.resize((FIRST_BLOCK_SECTOR + forks_at) * BLOCK, 0);
    put_bytes(volume, fork_blocks);
    return volume;
}

Bytes wrap_in_partition_map(const Bytes &volume)
{
    constexpr uint32_t MAP_ENTRIES = 2;
    // The volume begins at sector 64, after block 0, the two map entries and 61 empty sectors.
    constexpr uint32_t VOLUME_SECTOR = 1 + MAP_ENTRIES + 61;  /* a driver-sized gap, as real maps leave */
    Bytes image;
    put_be16(image, 0x4552);  /* "ER" */
    put_be16(image, 512);
    // Block 0 records 512-byte blocks and a total that includes the volume's sectors.
    put_be32(image, (uint32_t)(VOLUME_SECTOR + volume.size() / 512));
    pad_to(image, 512);
    const auto entry = [&](uint32_t start, uint32_t count, const char *name, const char *type) {
        put_be16(image, 0x504D);  /* "PM" */
        put_be16(image, 0);
        put_be32(image, MAP_ENTRIES);
        put_be32(image, start);
        put_be32(image, count);
        Bytes text(64, 0);
        // The name goes at the start of a 64-byte field and the type 32 bytes in, with the rest
        // zero.
        std::copy(name, name + std::char_traits<char>::length(name), text.begin());
        std::copy(type, type + std::char_traits<char>::length(type), text.begin() + 32);
        put_bytes(image, text);
        pad_to(image, 512);
    };
    entry(1, MAP_ENTRIES, "Apple", "Apple_partition_map");
    entry(VOLUME_SECTOR, (uint32_t)(volume.size() / 512), "Disk", "Apple_HFS");
    image.resize((size_t)VOLUME_SECTOR * 512, 0);
    put_bytes(image, volume);
    return image;
}

Bytes wrap_in_disk_copy(const Bytes &volume, const std::string &name)
{
    Bytes image;
    put_u8(image, (uint32_t)name.size());
    put_text(image, name);
    image.resize(64, 0);
    put_be32(image, (uint32_t)volume.size());
    put_be32(image, 0);  /* no tag bytes */
    uint32_t checksum = 0;
    // Adds each big-endian 16-bit word, then rotates right by one bit. An odd last byte is left
    // out.
    for (size_t i = 0; i + 1 < volume.size(); i += 2) {
        checksum += (uint32_t)(volume[i] << 8 | volume[i + 1]);
        checksum = checksum >> 1 | checksum << 31;
    }
    put_be32(image, checksum);
    put_be32(image, 0);
    // The size byte is 1 for volumes up to 819200 bytes, and 3 otherwise.
    put_u8(image, volume.size() <= 800 * 1024 ? 1 : 3);  /* 800K or 1440K */
    put_u8(image, 0x22);
    put_be16(image, 0x0100);
    put_bytes(image, volume);
    return image;
}
