/* Level map resources and the scenario resources a level loads with them
 * (level table, wall-texture list and textures, sprite shapes), built
 * field by field so tests, fuzz seeds and benchmarks can make any map,
 * including broken ones.
 *
 * A level map is 64 x 64 tile bytes (row by row), 64 area numbers and four
 * little-endian words: object count, object offset, partition-tree record
 * count and offset. encode_level_map puts the objects right after the
 * header and the records after the objects unless the LevelMapPlan sets the
 * header. */
#pragma once

#include "writer/byte_writer.h"
#include "writer/fork_writer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

/* The writer spells out the map's layout itself rather than taking the
 * loader's constants, so that a misreading of the format cannot hide in
 * both the loader and the fixtures that test it. Resource ids are facts,
 * not layout, and come from the game's catalogue. */
constexpr int LEVEL_MAP_SIDE = 64;
constexpr size_t LEVEL_MAP_FIXED_SIZE = 4168;

using BspBytes = std::array<uint8_t, 6>;

struct LevelMapPlan {
    Bytes tiles = Bytes(LEVEL_MAP_SIDE * LEVEL_MAP_SIDE, 0);
    Bytes area_numbers;     /* 64 bytes; empty means code k is area k */
    Bytes objects;          /* the records' bytes */
    uint16_t object_count = 0;
    std::vector<BspBytes> bsp;
    /* Header words written instead of the computed ones. */
    std::optional<uint16_t> object_count_word, object_offset_word, bsp_count_word, bsp_offset_word;
};

uint8_t &map_tile(LevelMapPlan &plan, int column, int row);
/* A wall of wall pair p (0-based) is tile byte 0x81 + p. */
constexpr uint8_t wall_tile(int pair) { return (uint8_t)(0x81 + pair); }
/* Surrounds the map with walls of pair 0 and leaves the inside floor of
 * area code 0. */
LevelMapPlan walled_level_map();
void add_map_object(LevelMapPlan &plan, int column, int row, uint8_t type);
/* A pushwall record: four bytes, the last the 1-based wall pair. */
void add_pushwall(LevelMapPlan &plan, int column, int row, uint8_t pair);

BspBytes bsp_node(uint8_t split, uint8_t kind, uint16_t greater, uint16_t lesser);
BspBytes bsp_segment(uint8_t plane, uint8_t flags, uint8_t start, uint8_t end, uint8_t row, uint8_t area);
/* A one-segment tree: enough for maps that need a valid tree but do not
 * care about its shape. */
std::vector<BspBytes> single_segment_tree();

Bytes encode_level_map(const LevelMapPlan &plan);

/* Big-endian 16-bit words, the form of the sound, song and wall-texture
 * lists. */
Bytes encode_word_list(const std::vector<uint16_t> &words);

struct LevelTableRow {
    uint16_t next_level, secret_level, par, floor_digit_a, floor_digit_b;
};
Bytes encode_level_table(uint16_t first_map_id, const std::vector<LevelTableRow> &levels);

/* An unpacked sprite shape of `width` columns, each one post from texel row
 * top to bottom - 1 filled with `colour`, its texels after the post lists. */
Bytes plain_sprite_shape(uint16_t width, uint16_t top, uint16_t bottom, uint8_t colour);

/* Ids the test scenario uses. */
constexpr uint16_t TEST_FIRST_MAP_ID = 2000;
constexpr uint16_t TEST_TEXTURE_BASE_ID = 1000;  /* texture t is TEST_TEXTURE_BASE_ID + t */

/* Everything a level needs besides its maps: a level table of `level_count`
 * levels from TEST_FIRST_MAP_ID (level n shows floor digits n / 10, n % 10),
 * a wall-texture list of `texture_entries` entries naming packed textures
 * 0..63 (texture t filled with colour t + 1; entries for odd textures ask
 * for the remap), a remap table adding 100 to every colour, and sprite
 * shapes 1..174 (shape s of width s % 8 + 1 in colour s). */
std::vector<ForkResource> level_test_resources(uint16_t level_count, uint16_t texture_entries = 65);
