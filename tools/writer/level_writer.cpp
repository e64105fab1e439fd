/*
 * Builds level map bytes and the scenario resources around them from plans the caller fills in by
 * hand. A LevelMapPlan gathers tile bytes, object records and partition-tree records through
 * map_tile, add_map_object, add_pushwall and the bsp_ helpers. encode_level_map lays the plan out,
 * so it must run after the last addition. level_test_resources packs the level table, the word
 * list, the textures, the remap table and the sprite shapes into KDAT resources, and adds no level
 * maps.
 */
#include "writer/level_writer.h"

#include "writer/encoders.h"

// Tiles are stored row by row, so column 3, row 2 is byte 2 * 64 + 3 = 131. The index is not
// checked, so callers keep both values within 0..63.
uint8_t &map_tile(LevelMapPlan &plan, int column, int row)
{
    return plan.tiles[(size_t)row * LEVEL_MAP_SIDE + column];
}

LevelMapPlan walled_level_map()
{
    LevelMapPlan plan;
    for (int i = 0; i < LEVEL_MAP_SIDE; i++) {
        map_tile(plan, i, 0) = map_tile(plan, i, LEVEL_MAP_SIDE - 1) = wall_tile(0);
        map_tile(plan, 0, i) = map_tile(plan, LEVEL_MAP_SIDE - 1, i) = wall_tile(0);
    }
    return plan;
}

void add_map_object(LevelMapPlan &plan, int column, int row, uint8_t type)
{
    put_u8(plan.objects, (uint32_t)column);
    put_u8(plan.objects, (uint32_t)row);
    put_u8(plan.objects, type);
    plan.object_count++;
}

void add_pushwall(LevelMapPlan &plan, int column, int row, uint8_t pair)
{
    add_map_object(plan, column, row, 98);
    // The pair byte makes the type-98 record four bytes long, and object_count still grows by one
    // record.
    put_u8(plan.objects, pair);
}

BspBytes bsp_node(uint8_t split, uint8_t kind, uint16_t greater, uint16_t lesser)
{
    return {split, kind, (uint8_t)greater, (uint8_t)(greater >> 8), (uint8_t)lesser, (uint8_t)(lesser >> 8)};
}

BspBytes bsp_segment(uint8_t plane, uint8_t flags, uint8_t start, uint8_t end, uint8_t row, uint8_t area)
{
    // A segment record always has bit 0x80 set in its second byte, whatever flags holds, while a
    // node record keeps kind as given.
    return {plane, (uint8_t)(flags | 0x80), start, end, row, area};
}

std::vector<BspBytes> single_segment_tree()
{
    return {bsp_segment(2, 0x40 | 1, 2, 4, 0, 0)};
}

Bytes encode_level_map(const LevelMapPlan &plan)
{
    Bytes out = plan.tiles;
    // The tile copy is cut or zero-padded to exactly 4096 bytes, so the fixed part stays 4168
    // bytes even if the plan's tiles were resized.
    out.resize((size_t)LEVEL_MAP_SIDE * LEVEL_MAP_SIDE, 0);
    for (int code = 0; code < 64; code++) {
        // Only a list of exactly 64 bytes is used; any other length, empty or not, writes codes
        // 0..63 unchanged.
        put_u8(out, plan.area_numbers.size() == 64 ? plan.area_numbers[code] : (uint32_t)code);
    }
    // 4096 tile bytes + 64 area numbers + four 2-byte words = 4168. With two 3-byte objects and
    // one pushwall, the tree starts at 4168 + 10 = 4178.
    const size_t object_offset = LEVEL_MAP_FIXED_SIZE;
    const size_t bsp_offset = object_offset + plan.objects.size();
    // An override changes only the header word, and the objects and records still land where they
    // were computed; this is how broken headers are made.
    put_le16(out, plan.object_count_word.value_or(plan.object_count));
    put_le16(out, plan.object_offset_word.value_or((uint16_t)object_offset));
    put_le16(out, plan.bsp_count_word.value_or((uint16_t)plan.bsp.size()));
    put_le16(out, plan.bsp_offset_word.value_or((uint16_t)bsp_offset));
    put_bytes(out, plan.objects);
    for (const BspBytes &record : plan.bsp) {
        out.insert(out.end(), record.begin(), record.end());
    }
    return out;
}

Bytes encode_word_list(const std::vector<uint16_t> &words)
{
    Bytes out;
    for (uint16_t word : words) {
        put_be16(out, word);
    }
    return out;
}

Bytes encode_level_table(uint16_t first_map_id, const std::vector<LevelTableRow> &levels)
{
    Bytes out;
    put_be16(out, (uint32_t)levels.size());
    put_be16(out, first_map_id);
    for (const LevelTableRow &row : levels) {
        for (uint16_t word : {row.next_level, row.secret_level, row.par, row.floor_digit_a, row.floor_digit_b}) {
            put_be16(out, word);
        }
    }
    return out;
}

Bytes plain_sprite_shape(uint16_t width, uint16_t top, uint16_t bottom, uint8_t colour)
{
    /* One shared post list for every column: {top, bottom, pixels}, end. */
    const size_t list_at = 2 + 2 * (size_t)width;
    const size_t texels_at = list_at + 8;
    Bytes out;
    put_be16(out, width);
    for (uint16_t c = 0; c < width; c++) {
        put_be16(out, (uint32_t)list_at);
    }
    put_be16(out, top * 2u);
    put_be16(out, bottom * 2u);
    // Stored so that adding a texel row gives that row's byte: with width 3, top 10 and texels_at
    // 16, the word is 6, and row 10 lands on byte 16.
    put_be16(out, (uint32_t)(texels_at - top));
    put_be16(out, 0xFFFF);
    out.resize(texels_at + (bottom > top ? bottom - top : 0), colour);
    return out;
}

std::vector<ForkResource> level_test_resources(uint16_t level_count, uint16_t texture_entries)
{
    const uint32_t KDAT = fourcc("KDAT");
    std::vector<ForkResource> resources;
    std::vector<LevelTableRow> levels;
    for (uint16_t n = 0; n < level_count; n++) {
        levels.push_back({(uint16_t)(n + 1 < level_count ? n + 1 : 0xFFFF), 0xFFFF, 90, (uint16_t)(n / 10),
                          (uint16_t)(n % 10)});
    }
    resources.push_back({KDAT, LEVEL_TABLE_ID, encode_level_table(TEST_FIRST_MAP_ID, levels)});

    // The list starts with one 0 word that texture_entries counts, so at least one word is always
    // written. The default of 65 names textures 0..63 once each, and larger counts start over at
    // texture 0.
    std::vector<uint16_t> list{0};
    for (uint16_t t = 0; t + 1 < texture_entries; t++) {
        list.push_back((uint16_t)((TEST_TEXTURE_BASE_ID + t % 64) | (t % 2 ? 0x8000 : 0)));
    }
    resources.push_back({KDAT, WALL_TEXTURE_LIST_ID, encode_word_list(list)});
    for (uint16_t t = 0; t < 64; t++) {
        resources.push_back({KDAT, (uint16_t)(TEST_TEXTURE_BASE_ID + t), encode_wall_texture(Bytes(128 * 128, (uint8_t)(t + 1)))});
    }
    Bytes remap(256);
    for (int i = 0; i < 256; i++) {
        // The sum wraps in the byte, so 200 becomes 44.
        remap[i] = (uint8_t)(i + 100);
    }
    resources.push_back({KDAT, REMAP_TABLE_ID, remap});
    for (uint16_t s = SHAPE_FIRST; s <= SHAPE_LAST; s++) {
        const Bytes shape = plain_sprite_shape((uint16_t)(s % 8 + 1), 10, 100, (uint8_t)s);
        resources.push_back({KDAT, (uint16_t)(SHAPE_BASE_ID + s), encode_sprite_shape(shape)});
    }
    return resources;
}
