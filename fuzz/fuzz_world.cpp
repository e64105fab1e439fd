/* The game world run for some hundreds of passes from arbitrary commands on
 * arbitrary maps: the level loads as in the level-map target (the same
 * inputs and seeds), then every pass takes the next four bytes of the rest
 * of the input, round and round, as the command word, the ticks and a
 * motion, and the world advances. Every eighth pass a frame is drawn so the
 * weapons aim at real sprites, a small one: the pixels are
 * fuzz_render_level's business, and drawing full frames here would leave
 * time for few inputs. Low command bits, which no device sets, type the
 * cheat words. Nothing may read or write outside an array. */
#include "fuzz_scenario.h"

#include "assets/level_map.h"
#include "platform/input.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/automap.h"
#include "world/cheats.h"
#include "world/death_victory.h"
#include "world/play.h"
#include "world/weapons.h"

constexpr int PASSES = 400;
constexpr int BYTES_PER_PASS = 4;
constexpr int RENDER_EVERY = 8;

/* Wide enough for sprites to either side of the aiming column. */
constexpr uint16_t VIEW_WIDTH = 64, VIEW_HEIGHT = 40;

static void prepare_view()
{
    static uint8_t pixels[VIEW_WIDTH * FRAME_MAX_HEIGHT];
    if (frame_buffer.pixels) {
        return;
    }
    render_to_memory(pixels, VIEW_WIDTH, VIEW_WIDTH, VIEW_HEIGHT, VIEW_HEIGHT, SCREEN_MODE_NONE);
}

static void draw()
{
    view_follow_player();
    render_frame();
}

static void pass(const uint8_t *bytes)
{
    const uint16_t command = (uint16_t)(bytes[0] | bytes[1] << 8);
    const int8_t motion = (int8_t)bytes[3];
    if (command & 0x000F) {
        cheat_apply((command & 0x000F) % CHEAT_COUNT);
    }
    play.tics = (uint16_t)(bytes[2] % (MAX_TICS + 1));
    switch (bytes[2] >> 6) {
    case 1: input.turn_accum = motion; break;
    case 2: input.strafe_accum = motion * 8; break;
    case 3: input.forward_accum = motion; break;
    default: break;
    }
    input.player_command = command;
    controls_from_command(command);
    weapons.aim_column = frame_buffer.view_width / 2;
    world_pass();
    /* Deaths and exits end nothing here: play on the same level. */
    if (game_state.outcome == OUTCOME_DIED) {
        game_state.lives = 3;
        death_lower_weapon();
        death_refill();
    }
    game_state.outcome = OUTCOME_PLAYING;
}

static void play_level(const FuzzInput &fuzz)
{
    prepare_view();
    game_state.difficulty = fuzz.rest_length ? fuzz.rest[0] & 3 : 0;
    new_game_defaults();
    game_state.outcome = OUTCOME_PLAYING;
    level_enter();
    input = InputState{};
    uint8_t fixed[BYTES_PER_PASS] = {0x00, 0x88, 1, 0};  /* forward and attack */
    for (int p = 0; p < PASSES; p++) {
        const uint8_t *bytes = fixed;
        uint8_t taken[BYTES_PER_PASS];
        if (fuzz.rest_length) {
            for (int i = 0; i < BYTES_PER_PASS; i++) {
                taken[i] = fuzz.rest[((size_t)p * BYTES_PER_PASS + i) % fuzz.rest_length];
            }
            bytes = taken;
        }
        pass(bytes);
        if (p % RENDER_EVERY == 0) {
            draw();
        }
    }
    automap.miniatures = build_map_miniatures();
    automap_draw(fuzz.rest_length ? fuzz.rest[0] % 64 : 0, fuzz.rest_length > 1 ? fuzz.rest[1] % 64 : 0);
    SDL_free(automap.miniatures);
    automap.miniatures = nullptr;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput fuzz;
    if (!split_fuzz_input(data, size, fuzz)) {
        return 0;
    }
    std::vector<uint8_t> blob;
    if (open_fuzz_scenario(fuzz, fuzz.rest, fuzz.rest_length, blob)) {
        if (load_level_map(0)) {
            play_level(fuzz);
        }
        release_level_map();
        free_level_graphics();
        release_game_tables();
    }
    resources_close_all();
    return 0;
}
