/* The level loader on arbitrary map bytes and an arbitrary sprite shape,
 * and the renderer drawing whatever loaded from several viewpoints.
 *
 * Input: a little-endian 16-bit map length L, then L bytes of level map
 * (fewer if the input ends), then the packed shape resource served for
 * every shape 1..174. The rest of the scenario is fixed and valid: a level
 * table naming the map, a wall-texture list of 65 entries, the textures
 * and a remap table. The resources live in one in-memory file, indexed the
 * way the resource map parser indexes a real one. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/byte_order.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/world.h"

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

static void put_be16(std::vector<uint8_t> &out, uint16_t value)
{
    out.push_back((uint8_t)(value >> 8));
    out.push_back((uint8_t)value);
}

static Piece append(std::vector<uint8_t> &blob, uint16_t id, const uint8_t *bytes, size_t length)
{
    const Piece piece{id, (uint32_t)blob.size(), (uint32_t)length};
    blob.insert(blob.end(), bytes, bytes + length);
    return piece;
}

/* A packed texture: flag bytes of all literals and a colour ramp, then the
 * stream ends early and the rest stays zero. */
static std::vector<uint8_t> packed_texture(uint8_t colour)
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

static ResourceFile *in_memory_file(std::vector<uint8_t> &blob, std::vector<Piece> &pieces)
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

/* A FrameBuffer in plain memory at 640 x 400, the tables built for it. */
static void prepare_view()
{
    static uint8_t pixels[640 * FRAME_MAX_HEIGHT];
    if (frame_buffer.pixels) {
        return;
    }
    render_to_memory(pixels, 640, 640, 400, 320, 2);
}

/* Frames from the start, from every actor's and door's tile and from a few
 * fixed places, with the doors half open and some segment moving as the
 * pushwall, so every part of the tree and every object gets drawn. */
static void render_frames()
{
    prepare_view();
    frame_inputs.weapon_hidden = 1;
    for (int i = 0; i < world.door_count; i++) {
        world.doors[i].position = (uint16_t)(i * 37);
    }
    if (level_view.bsp_count) {
        level_view.pushwall_segment = &level_view.bsp[level_view.bsp_count / 2];
        world.pushwall.offset_x = 100;
        world.pushwall.offset_y = -60;
    }
    auto render_from = [](uint16_t x, uint16_t y, uint16_t heading) {
        view.view_x = x;
        view.view_y = y;
        view.view_heading = heading;
        render_frame();
    };
    for (uint16_t heading = 0; heading < 512; heading += 128) {
        render_from(world.actors[0].x, world.actors[0].y, (uint16_t)(heading + 17));
    }
    for (int i = 1; i < world.actor_count; i += 7) {
        render_from((uint16_t)(world.actors[i].x + 40), world.actors[i].y, (uint16_t)(i * 45));
    }
    for (int i = 0; i < world.door_count; i += 5) {
        render_from((uint16_t)(world.doors[i].tile_x * 256 + 128), (uint16_t)(world.doors[i].tile_y * 256 + 100), 96);
    }
    render_from(0, 0, 0);
    render_from(16383, 8000, 300);
    render_from(5000, 12000, 451);
    frame_inputs.overlay_sprite = 8;
    frame_inputs.overlay_scale = 200;
    render_from(8000, 8000, 64);
    frame_inputs.overlay_scale = 0;
}

/* What the game does with a loaded level besides playing it. */
static void exercise_loaded_level()
{
    SDL_free(build_map_miniatures());
    render_frames();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2) {
        return 0;
    }
    const size_t map_length = SDL_min((size_t)read_le16(data), size - 2);
    const uint8_t *map = data + 2;
    const uint8_t *shape = map + map_length;
    const size_t shape_length = size - 2 - map_length;

    std::vector<uint8_t> blob;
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
    if (resources.main_file->file) {
        load_game_tables();
        if (load_level_map(0)) {
            exercise_loaded_level();
        }
        release_level_map();
        free_level_graphics();
        release_game_tables();
    }
    resources_close_all();
    return 0;
}
