/* Appending and patching fixed-width numbers in byte vectors, for every
 * writer of Macintosh-format data. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

void put_u8(Bytes &out, uint32_t value);
void put_be16(Bytes &out, uint32_t value);
void put_be24(Bytes &out, uint32_t value);
void put_be32(Bytes &out, uint32_t value);
void put_le16(Bytes &out, uint32_t value);
void put_le32(Bytes &out, uint32_t value);
void put_bytes(Bytes &out, const Bytes &bytes);
/* The characters of text, without a terminator. */
void put_text(Bytes &out, const std::string &text);

void patch_be16(Bytes &out, size_t at, uint32_t value);
void patch_le16(Bytes &out, size_t at, uint32_t value);
void patch_be32(Bytes &out, size_t at, uint32_t value);

/* Pads with zero bytes to a multiple of `unit`. */
void pad_to(Bytes &out, size_t unit);

bool write_file(const std::string &path, const Bytes &bytes);
