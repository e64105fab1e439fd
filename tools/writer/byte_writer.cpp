/*
 * Appends big- and little-endian integers of 8, 16, 24 and 32 bits to a growing byte vector,
 * overwrites 16- and 32-bit fields already written at a known offset, pads with zeros, and writes
 * a finished vector to a file. The wider writers are built from the narrower ones, so byte order
 * follows from the order of the calls. Values are cut to the field width without any check.
 */
#include "writer/byte_writer.h"

#include <cstdio>

void put_u8(Bytes &out, uint32_t value) { out.push_back((uint8_t)value); }

void put_be16(Bytes &out, uint32_t value)
{
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

void put_be24(Bytes &out, uint32_t value)
{
    out.push_back((uint8_t)(value >> 16));
    put_be16(out, value);
}

void put_be32(Bytes &out, uint32_t value)
{
    put_be16(out, value >> 16);
    put_be16(out, value);
}

void put_le16(Bytes &out, uint32_t value)
{
    out.push_back((uint8_t)value);
    out.push_back((uint8_t)(value >> 8));
}

void put_le32(Bytes &out, uint32_t value)
{
    put_le16(out, value);
    put_le16(out, value >> 16);
}

void put_bytes(Bytes &out, const Bytes &bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

void put_text(Bytes &out, const std::string &text) { out.insert(out.end(), text.begin(), text.end()); }

// The caller must keep at + 1 below the size, since operator[] does no bounds check.
void patch_be16(Bytes &out, size_t at, uint32_t value)
{
    out[at] = (uint8_t)(value >> 8);
    out[at + 1] = (uint8_t)value;
}

void patch_le16(Bytes &out, size_t at, uint32_t value)
{
    out[at] = (uint8_t)value;
    out[at + 1] = (uint8_t)(value >> 8);
}

void patch_be32(Bytes &out, size_t at, uint32_t value)
{
    patch_be16(out, at, value >> 16);
    patch_be16(out, at + 2, value);
}

void pad_to(Bytes &out, size_t unit)
{
    // An empty vector is already a multiple, so it gets no bytes. A unit of zero would divide by
    // zero.
    while (out.size() % unit != 0) {
        out.push_back(0);
    }
}

bool write_file(const std::string &path, const Bytes &bytes)
{
    FILE *file = std::fopen(path.c_str(), "wb");
    if (!file) {
        return false;
    }
    // fclose still runs after a short write, and a failed close also makes the result false.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}
