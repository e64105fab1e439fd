/*
 * Builds a resource fork from three buffers that grow together: the data area, the reference lists
 * and the type list. It then puts the 16-byte header in front and appends the map. The wrappers
 * place that fork in a MacBinary II header or an AppleSingle or AppleDouble entry table, or leave
 * it raw. write_container picks the wrapper and writes one file, or two for AppleDouble.
 * fork_map_offset and fork_reference_item read positions back out of a composed fork.
 */
#include "writer/fork_writer.h"

#include "base/byte_order.h"

#include <algorithm>
#include <filesystem>

constexpr size_t MAP_HEADER_SIZE = 28;
constexpr size_t TYPE_ITEM_SIZE = 8;
constexpr size_t REFERENCE_ITEM_SIZE = 12;
constexpr uint16_t NO_NAME = 0xFFFF;
constexpr uint32_t APPLESINGLE_MAGIC = 0x00051600;
constexpr uint32_t APPLEDOUBLE_MAGIC = 0x00051607;
constexpr uint32_t APPLE_VERSION = 0x00020000;
constexpr uint32_t ENTRY_DATA_FORK = 1;
constexpr uint32_t ENTRY_RESOURCE_FORK = 2;
constexpr uint32_t ENTRY_REAL_NAME = 3;
constexpr uint8_t MACBINARY_II_VERSION = 129;

Bytes compose_resource_fork(const std::vector<ForkResource> &resources)
{
    std::vector<uint32_t> types;
    for (const ForkResource &r : resources) {
        // Types keep the order they first appear in, and a repeated type gets only one type entry.
        // Every resource is still written, even ones with duplicate ids.
        if (std::find(types.begin(), types.end(), r.type) == types.end()) {
            types.push_back(r.type);
        }
    }

    Bytes data;
    Bytes references;
    Bytes type_list;
    // Counts are stored minus one, so an empty list stores 0xFFFF after truncation.
    put_be16(type_list, (uint32_t)types.size() - 1);
    // Each type's reference offset counts from the start of the type list. That is 2 count bytes
    // plus 8 per type, plus the earlier references. With two types the first list is at 18 and the
    // next at 18 + 12 * k.
    const size_t type_list_size = 2 + TYPE_ITEM_SIZE * types.size();
    for (uint32_t type : types) {
        const size_t first_reference = references.size();
        size_t count = 0;
        for (const ForkResource &r : resources) {
            if (r.type != type) {
                continue;
            }
            put_be16(references, r.id);
            put_be16(references, NO_NAME);
            put_u8(references, 0);
            // The data offset is relative to the data area. It is taken before this resource's
            // length and bytes are appended.
            put_be24(references, (uint32_t)data.size());
            put_be32(references, 0);
            put_be32(data, (uint32_t)r.bytes.size());
            put_bytes(data, r.bytes);
            count++;
        }
        put_be32(type_list, type);
        put_be16(type_list, (uint32_t)count - 1);
        put_be16(type_list, (uint32_t)(type_list_size + first_reference));
    }

    // The map follows the data area directly. A single 10-byte resource puts it at 256 + 4 + 10 =
    // 270.
    const uint32_t map_offset = (uint32_t)(FORK_DATA_AREA + data.size());
    const uint32_t map_length = (uint32_t)(MAP_HEADER_SIZE + type_list.size() + references.size());
    Bytes header;
    put_be32(header, FORK_DATA_AREA);
    put_be32(header, map_offset);
    put_be32(header, (uint32_t)data.size());
    put_be32(header, map_length);

    Bytes fork = header;
    // The header is followed by zeros up to byte 256, where the data area begins.
    fork.resize(FORK_DATA_AREA, 0);
    put_bytes(fork, data);
    put_bytes(fork, header);  /* the map starts with a copy of the header */
    put_be32(fork, 0);        /* next map handle */
    put_be16(fork, 0);        /* file reference number */
    put_be16(fork, 0);        /* fork attributes */
    put_be16(fork, MAP_TYPE_LIST);
    put_be16(fork, map_length);  /* the name list is empty and ends the map */
    put_bytes(fork, type_list);
    put_bytes(fork, references);
    return fork;
}

size_t fork_map_offset(const Bytes &fork) { return read_be32(fork.data() + 4); }

size_t fork_reference_item(const Bytes &fork, size_t n)
{
    // Reads the type-list offset stored at map + 24, then the type count minus one at the start of
    // that list.
    const size_t type_list = fork_map_offset(fork) + read_be16(fork.data() + fork_map_offset(fork) + 24);
    const size_t type_count = (size_t)read_be16(fork.data() + type_list) + 1;
    return type_list + 2 + TYPE_ITEM_SIZE * type_count + REFERENCE_ITEM_SIZE * n;
}

const char *container_form_name(ContainerForm form)
{
    switch (form) {
    case CONTAINER_RAW: return "raw";
    case CONTAINER_MACBINARY: return "MacBinary";
    case CONTAINER_APPLESINGLE: return "AppleSingle";
    case CONTAINER_APPLEDOUBLE: return "AppleDouble";
    }
    return "?";
}

uint16_t crc16_xmodem(const uint8_t *bytes, size_t size)
{
    uint16_t crc = 0;
    for (size_t i = 0; i < size; i++) {
        // Uses polynomial 0x1021 and initial value 0, taking the most significant bit first.
        crc ^= (uint16_t)(bytes[i] << 8);
        for (int bit = 0; bit < 8; bit++) {
            crc = (uint16_t)((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
        }
    }
    return crc;
}

Bytes wrap_macbinary(const Bytes &fork, const MacFileInfo &info)
{
    Bytes out(128, 0);
    // The name is cut to 63 bytes and written from byte 2, after its length byte.
    const size_t name_length = std::min<size_t>(info.name.size(), 63);
    out[MACBINARY_NAME_LENGTH_AT] = (uint8_t)name_length;
    std::copy_n(info.name.begin(), name_length, out.begin() + 2);
    patch_be32(out, MACBINARY_TYPE_AT, info.type);
    patch_be32(out, MACBINARY_CREATOR_AT, info.creator);
    // The data-fork and resource-fork lengths go at 83 and 87, and the two version bytes at 122
    // and 123.
    patch_be32(out, 83, (uint32_t)info.data_fork.size());
    patch_be32(out, 87, (uint32_t)fork.size());
    out[122] = MACBINARY_II_VERSION;
    out[123] = MACBINARY_II_VERSION;
    // The CRC covers bytes 0..123 as written so far, so every header field must be set before this
    // line.
    patch_be16(out, MACBINARY_CRC_AT, crc16_xmodem(out.data(), MACBINARY_CRC_AT));
    put_bytes(out, info.data_fork);
    pad_to(out, 128);
    put_bytes(out, fork);
    pad_to(out, 128);
    return out;
}

struct AppleEntry {
    uint32_t id;
    Bytes bytes;
};

static Bytes wrap_apple(uint32_t magic, const std::vector<AppleEntry> &entries)
{
    Bytes out;
    put_be32(out, magic);
    put_be32(out, APPLE_VERSION);
    out.resize(out.size() + 16, 0);
    put_be16(out, (uint32_t)entries.size());
    // The fixed part is 4 magic, 4 version, 16 zero bytes and a 2-byte count, 26 bytes in all.
    // Entry data starts after the 12-byte descriptors, at 26 + 24 = 50 for two entries.
    size_t offset = out.size() + 12 * entries.size();
    for (const AppleEntry &e : entries) {
        put_be32(out, e.id);
        put_be32(out, (uint32_t)offset);
        put_be32(out, (uint32_t)e.bytes.size());
        offset += e.bytes.size();
    }
    for (const AppleEntry &e : entries) {
        put_bytes(out, e.bytes);
    }
    return out;
}

Bytes wrap_applesingle(const Bytes &fork, const MacFileInfo &info)
{
    std::vector<AppleEntry> entries = {
        {ENTRY_REAL_NAME, Bytes(info.name.begin(), info.name.end())},
        {ENTRY_RESOURCE_FORK, fork},
    };
    // An empty data fork gets no entry at all.
    if (!info.data_fork.empty()) {
        entries.push_back({ENTRY_DATA_FORK, info.data_fork});
    }
    return wrap_apple(APPLESINGLE_MAGIC, entries);
}

Bytes wrap_appledouble(const Bytes &fork) { return wrap_apple(APPLEDOUBLE_MAGIC, {{ENTRY_RESOURCE_FORK, fork}}); }

Bytes wrap_container(ContainerForm form, const Bytes &fork, const MacFileInfo &info)
{
    switch (form) {
    case CONTAINER_MACBINARY: return wrap_macbinary(fork, info);
    case CONTAINER_APPLESINGLE: return wrap_applesingle(fork, info);
    case CONTAINER_APPLEDOUBLE: return wrap_appledouble(fork);
    case CONTAINER_RAW: break;
    }
    return fork;
}

std::string write_container(const std::string &folder, const std::string &file_name, ContainerForm form,
                            const Bytes &fork, const MacFileInfo &info)
{
    const std::filesystem::path dir(folder);
    std::string path = (dir / file_name).string();
    // The data file is written first. If that write fails, the companion is never written.
    if (form == CONTAINER_APPLEDOUBLE) {
        if (!write_file(path, info.data_fork)) {
            return "";
        }
        path = (dir / ("._" + file_name)).string();
    }
    return write_file(path, wrap_container(form, fork, info)) ? path : "";
}
