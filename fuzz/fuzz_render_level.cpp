/* The renderer drawing whatever the level loader made of arbitrary map
 * bytes and an arbitrary sprite shape, from several viewpoints: the one
 * target that draws whole frames. fuzz_level_map takes the same inputs
 * without drawing.
 *
 * Input: a little-endian 16-bit map length, the level map, then the packed
 * shape served for every shape (fuzz_scenario.h). */
#include "fuzz_scenario.h"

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


extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!split_fuzz_input(data, size, input)) {
        return 0;
    }
    std::vector<uint8_t> blob;
    if (open_fuzz_scenario(input, input.rest, input.rest_length, blob)) {
        if (load_level_map(0)) {
            render_frames();
        }
        release_level_map();
        free_level_graphics();
        release_game_tables();
    }
    resources_close_all();
    return 0;
}
