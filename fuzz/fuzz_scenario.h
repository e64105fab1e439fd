/* The scenario the level-map and world fuzz targets load: an input's map
 * bytes and its packed shape (served for every shape 1..174), with a fixed
 * and valid rest: a level table naming the map, a wall-texture list of 65
 * entries, the textures and a remap table, all in one in-memory file
 * indexed the way the resource map parser indexes a real one.
 *
 * Input of both targets: a little-endian 16-bit map length L, then L bytes
 * of level map (fewer if the input ends), then the rest. */
#pragma once

#include "assets/game_tables.h"
#include "base/byte_order.h"
#include "resources/game_data.h"

#include <SDL3/SDL.h>
#include <cstdio>
#include <vector>

constexpr uint16_t MAP_ID = 2000;
constexpr uint16_t TEXTURE_BASE_ID = 1000;
constexpr uint16_t TEXTURE_IDS = 4;

struct Piece {
    uint16_t id;
    uint32_t offset, length;
};

inline void put_be16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

inline Piece append(std::vector<uint8_t> &blob, uint16_t id, const uint8_t *bytes, size_t length)
{
    const Piece piece{id, (uint32_t)blob.size(), (uint32_t)length};
    blob.insert(blob.end(), bytes, bytes + length);
    return piece;
}

/* A packed texture: flag bytes of all literals and a colour ramp, then the
 * stream ends early and the rest stays zero. */
inline std::vector<uint8_t> packed_texture(uint8_t colour)
{
    std::vector<uint8_t> out;
    for (int group = 0; group < 16; group++) {
        out.push_back(0xFF);
        for (int i = 0; i < 8; i++) {
            out.push_back((uint8_t)(colour + group + i));
        }
    }
    return out;
}

inline ResourceFile *in_memory_file(std::vector<uint8_t> &blob, std::vector<Piece> &pieces)
{
    const size_t size = sizeof(ResourceFile) + sizeof(ResourceType) + sizeof(ResourceEntry) * pieces.size();
    ResourceFile *file = (ResourceFile *)SDL_calloc(1, size);
    ResourceType *type = (ResourceType *)(file + 1);
    ResourceEntry *entries = (ResourceEntry *)(type + 1);
    for (size_t i = 0; i < pieces.size(); i++) {
        entries[i].id = pieces[i].id;
        entries[i].offset = pieces[i].offset;
        entries[i].length = pieces[i].length;
    }
    type->code = fourcc("KDAT");
    type->count = (uint16_t)pieces.size();
    type->entries = entries;
    file->type_count = 1;
    file->types = type;
    file->file = fmemopen(blob.data(), blob.size(), "rb");
    return file;
}

struct FuzzInput {
    const uint8_t *map;
    size_t map_length;
    const uint8_t *rest;
    size_t rest_length;
};

/* False when the input is too short to hold the length. */
inline bool split_fuzz_input(const uint8_t *data, size_t size, FuzzInput &input)
{
    if (size < 2) {
        return false;
    }
    input.map_length = SDL_min((size_t)read_le16(data), size - 2);
    input.map = data + 2;
    input.rest = input.map + input.map_length;
    input.rest_length = size - 2 - input.map_length;
    return true;
}

/* Opens the scenario as the main resource file and loads its tables;
 * false when the in-memory file could not be opened. `blob` must outlive
 * the file. Close with resources_close_all. */
inline bool open_fuzz_scenario(const FuzzInput &input, const uint8_t *shape, size_t shape_length,
                               std::vector<uint8_t> &blob)
{
    const uint8_t *map = input.map;
    const size_t map_length = input.map_length;
    std::vector<Piece> pieces;
    uint8_t remap[256];
    for (int i = 0; i < 256; i++) {
        remap[i] = (uint8_t)(255 - i);
    }
    pieces.push_back(append(blob, 136, remap, sizeof remap));
    std::vector<uint8_t> list;
    for (int entry = 0; entry <= 64; entry++) {
        put_be16(list, (uint16_t)((TEXTURE_BASE_ID + entry % TEXTURE_IDS) | (entry % 3 ? 0x8000 : 0x4000)));
    }
    pieces.push_back(append(blob, 137, list.data(), list.size()));
    std::vector<uint8_t> table;
    const uint16_t level_table[] = {1, MAP_ID, 0xFFFF, 0xFFFF, 90, 0, 1};
    for (uint16_t word : level_table) {
        put_be16(table, word);
    }
    pieces.push_back(append(blob, 146, table.data(), table.size()));
    const Piece shape_piece = append(blob, 0, shape, shape_length);
    for (uint16_t id = 428; id <= 601; id++) {
        pieces.push_back({id, shape_piece.offset, shape_piece.length});
    }
    for (uint16_t t = 0; t < TEXTURE_IDS; t++) {
        const std::vector<uint8_t> texture = packed_texture((uint8_t)(t * 40));
        pieces.push_back(append(blob, (uint16_t)(TEXTURE_BASE_ID + t), texture.data(), texture.size()));
    }
    pieces.push_back(append(blob, MAP_ID, map, map_length));
    blob.push_back(0);  /* fmemopen wants a buffer even for an empty input */

    resources.main_file = in_memory_file(blob, pieces);
    if (!resources.main_file->file) {
        return false;
    }
    load_game_tables();
    return true;
}
