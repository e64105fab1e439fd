/* Seeds for fuzz_level_map: a little-endian 16-bit map length, the level
 * map, then one packed sprite shape (must agree with
 * fuzz/fuzz_level_map.cpp). Hand-made maps cover every object type and
 * tree form; the free data set's levels, when the build has generated them
 * beside this program, add real maps. */
#include "writer/encoders.h"
#include "writer/level_writer.h"
#include "writer/seeds.h"

#include "assets/game_tables.h"
#include "assets/sprite_shapes.h"
#include "base/byte_order.h"
#include "resources/resource_file.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// The map's length is written, but the shape's is not: the shape is whatever follows the map.
static void write_seed(const std::string &folder, const std::string &name, const Bytes &map, const Bytes &shape)
{
    Bytes seed;
    put_le16(seed, (uint32_t)map.size());
    put_bytes(seed, map);
    put_bytes(seed, shape);
    write_file((fs::path(folder) / name).string(), seed);
}

/* A walled room with one of every object type, doors in a wall line, a
 * pushwall and a two-segment tree. */
static LevelMapPlan every_object_map()
{
    // Row 20 becomes a wall line from x 1 to 62, and the door objects placed on row 20 below sit
    // in it.
    LevelMapPlan plan = walled_level_map();
    for (int x = 1; x < 63; x++) {
        map_tile(plan, x, 20) = wall_tile(5);
    }
    add_map_object(plan, 5, 5, 19);
    // Kinds 23 to 59 fill row 8 from x 2 to 31, then wrap to row 9. For example, kind 30 (value
    // 53) lands at x 2, y 9.
    for (int kind = 0; kind < 37; kind++) {
        add_map_object(plan, 2 + kind % 30, 8 + kind / 30, (uint8_t)(23 + kind));
    }
    // Values 90 to 97 go on row 20 at x 4, 8, …, 32, inside the wall line.
    for (int kind = 0; kind < 8; kind++) {
        add_map_object(plan, 4 + 4 * kind, 20, (uint8_t)(90 + kind));
    }
    add_pushwall(plan, 40, 20, 6);
    // Values 100 and 101 sit on the map's first and last columns, 0 and 63.
    add_map_object(plan, 0, 30, 100);
    add_map_object(plan, 63, 30, 101);
    for (int kind = 0; kind < 17; kind++) {
        add_map_object(plan, 2 + kind, 30, (uint8_t)(108 + kind));
    }
    for (int kind = 0; kind < 14; kind++) {
        add_map_object(plan, 2 + kind, 40, (uint8_t)(126 + kind));
    }
    // These values fall outside every range placed above, for example 125 between 124 and 126. All
    // of them are stacked on the single tile (50, 50).
    for (uint8_t ignored : {0, 18, 60, 89, 99, 102, 125, 140, 255}) {
        add_map_object(plan, 50, 50, ignored);
    }
    plan.bsp = {bsp_node(40, 0, 1, 2), bsp_segment(40, 0x40 | 1, 2, 126, 10, 0),
                bsp_segment(40, 0x40 | 3, 2, 126, 129, 1)};
    return plan;
}

// The program's own path comes from /proc/self/exe. Its folder is checked first, then that
// folder's parent, for a Levels directory. An empty string means no data set, and callers test for
// that.
std::string seeds_dataset_folder()
{
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    for (const fs::path &folder : {program.parent_path(), program.parent_path().parent_path()}) {
        if (fs::is_directory(folder / "Levels")) {
            return folder.string();
        }
    }
    return {};
}

/* The game's reader finds the resource; its bytes are read here. */
static Bytes read_game_data(const fs::path &path, ResourceFile *file, uint16_t id)
{
    // Resources are looked up as type KDAT with the given id. If there is no such resource, the
    // result is empty bytes.
    const ResourceEntry *entry = resource_find(file, fourcc("KDAT"), id);
    if (!entry) {
        return {};
    }
    // The bytes are read straight from the file at the entry's offset. A failed seek or a short
    // read leaves the stream failed, so an empty result is returned rather than a partly filled
    // buffer.
    Bytes out(entry->length);
    std::ifstream in(path, std::ios::binary);
    in.seekg(entry->offset);
    in.read((char *)out.data(), (std::streamsize)out.size());
    return in ? out : Bytes{};
}

static void write_dataset_seeds(const std::string &folder)
{
    const fs::path dataset = seeds_dataset_folder();
    if (dataset.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: no generated data set beside the program; level seeds are hand-made only\n");
        return;
    }
    int written = 0;
    // Files in Levels that do not open as resource files are skipped.
    for (const auto &entry : fs::directory_iterator(dataset / "Levels")) {
        ResourceFile *file = resource_file_open(entry.path().string().c_str(), nullptr);
        if (!file) {
            continue;
        }
        const Bytes table = read_game_data(entry.path(), file, LEVEL_TABLE_ID);
        const Bytes shape = read_game_data(entry.path(), file, SHAPE_BASE_ID + 30);
        // The level table starts with a big-endian count and then the first map id. For example,
        // count 3 and first 200 give maps 200, 201 and 202. A table shorter than 4 bytes gives a
        // count of 0, so that file adds no seeds.
        const uint16_t count = table.size() >= 4 ? read_be16(table.data()) : 0;
        const uint16_t first = table.size() >= 4 ? read_be16(table.data() + 2) : 0;
        for (uint16_t n = 0; n < count; n++) {
            const Bytes map = read_game_data(entry.path(), file, (uint16_t)(first + n));
            // Missing maps are skipped. Because `written` spans all files, names run dataset-0,
            // dataset-1, … without gaps.
            if (!map.empty()) {
                write_seed(folder, "dataset-" + std::to_string(written++), map, shape);
            }
        }
        resource_file_close(file);
    }
}

void write_level_map_seeds(const std::string &folder)
{
    // One plain shape is shared by every hand-made seed.
    const Bytes shape = encode_sprite_shape(plain_sprite_shape(3, 8, 120, 40));
    write_seed(folder, "empty", encode_level_map(LevelMapPlan{}), shape);
    write_seed(folder, "every-object", encode_level_map(every_object_map()), shape);
    Bytes short_map = encode_level_map(LevelMapPlan{});
    // The last byte of the empty map's encoding is dropped.
    short_map.pop_back();
    write_seed(folder, "one-byte-short", short_map, shape);
    LevelMapPlan looping = walled_level_map();
    looping.bsp = {bsp_node(10, 1, 1, 0), bsp_segment(10, 0x40, 0, 2, 0, 0)};
    write_seed(folder, "looping-tree", encode_level_map(looping), shape);
    // The shape is encoded from two zero bytes, the case the seed name calls width zero.
    write_seed(folder, "width-zero-shape", encode_level_map(walled_level_map()), encode_sprite_shape(Bytes{0, 0}));
    // The data-set seeds come after the hand-made ones and only add to them.
    write_dataset_seeds(folder);
}
