/* One whole pass of play without presentation, in each screen mode, on the
 * free data set's level with the most actors, every one of them awake and
 * chasing: the controls from a fixed command, the world's pass, and the
 * frame. Reports the median pass and, beside each other, the medians of
 * the world part and the render part. The player is in god mode so the
 * pass stays the same kind of pass for as long as the framework runs it.
 * BM_PlayPassHighDetail adds the view drawn for the eyes at a window's
 * size after the mode's frame, as play with "View Detail" on does. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/high_detail.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/play.h"
#include "world/weapons.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

static const char *PASS_SCENARIO = "Levels/Stahlgard Keep (7 Levels).bin";
/* Turning round and round: every pass sees another part of the level. */
constexpr uint16_t PASS_COMMAND = CMD_TURN_LEFT;

/* The data set lies in the build folder, one above the benchmark. Finds
 * the level with the most actors; -1 without the data set. */
static int busiest_level()
{
    static int busiest = -2;
    if (busiest != -2) {
        return busiest;
    }
    busiest = -1;
    const char *base = SDL_GetBasePath();
    const std::string folder = std::string(base ? base : "./") + "../";
    if (!resources.main_file) {
        resources.main_file = resource_file_open((folder + "StahlKeep.bin").c_str(), nullptr);
    }
    if (!resources.main_file) {
        return busiest;
    }
    game_tables_change_scenario((folder + PASS_SCENARIO).c_str());
    load_game_tables();
    int most = 0;
    for (uint16_t level = 0; game_tables.level_table && level < game_tables.level_table->level_count; level++) {
        if (load_level_map(level) && world.actor_count > most) {
            most = world.actor_count;
            busiest = level;
        }
        release_level_map();
        free_level_graphics();
    }
    return busiest;
}

static std::vector<uint8_t> pass_pixels;

static void start_busy_level(int mode, uint16_t level)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    pass_pixels.assign((size_t)m.width * FRAME_MAX_HEIGHT, 0);
    render_to_memory(pass_pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)mode);
    load_level_map(level);
    game_state.difficulty = 3;
    new_game_defaults();
    game_state.god_mode = 1;
    game_state.level = level;
    level_enter();
    for (uint16_t i = 1; i < world.actor_count; i++) {
        Actor &actor = world.actors[i];
        if (actor.kind <= LAST_ENEMY_KIND && !(actor.flags & ACTOR_DEAD)) {
            actor.flags |= ACTOR_AWAKE;
            enter_state(actor, actor_kinds[actor.kind].chase_state);
        }
    }
}

static double median(std::vector<double> &values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

/* Passes in `mode`, each drawing the detailed view into `detail` when it
 * has pixels. */
static void run_passes(benchmark::State &state, int mode, const DetailTarget &detail)
{
    const int level = busiest_level();
    if (level < 0) {
        state.SkipWithError("the free data set is not beside the benchmark");
        return;
    }
    start_busy_level(mode, (uint16_t)level);

    std::vector<Actor> at_start(world.actors, world.actors + world.actor_count);
    using Clock = std::chrono::steady_clock;
    std::vector<double> world_us, render_us, pass_us;
    for (auto _ : state) {
        const auto start = Clock::now();
        play.tics = 1;
        input.player_command = PASS_COMMAND;
        controls_from_command(input.player_command);
        weapons.aim_column = (uint16_t)(frame_buffer.view_width / 2);
        world_pass();
        game_state.outcome = OUTCOME_PLAYING;
        const auto between = Clock::now();
        view_follow_player();
        render_frame();
        if (detail.pixels) {
            render_detail_view(detail);
        }
        const auto end = Clock::now();
        benchmark::DoNotOptimize(pass_pixels.data());
        world_us.push_back(std::chrono::duration<double, std::micro>(between - start).count());
        render_us.push_back(std::chrono::duration<double, std::micro>(end - between).count());
        pass_us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["level"] = level;
    state.counters["actors"] = world.actor_count;
    int moved = 0;
    for (size_t i = 1; i < at_start.size(); i++) {
        moved += world.actors[i].x != at_start[i].x || world.actors[i].y != at_start[i].y;
    }
    state.counters["actors_moved"] = moved;
    state.counters["median_us"] = median(pass_us);
    state.counters["world_us"] = median(world_us);
    state.counters["render_us"] = median(render_us);
    release_level_map();
    free_level_graphics();
}

static void BM_PlayPass(benchmark::State &state)
{
    run_passes(state, (int)state.range(0), {});
}
BENCHMARK(BM_PlayPass)->DenseRange(0, SCREEN_MODE_COUNT - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);

static void BM_PlayPassHighDetail(benchmark::State &state)
{
    const int width = (int)state.range(0), height = (int)state.range(1);
    std::vector<uint8_t> pixels((size_t)width * height);
    run_passes(state, 3, {pixels.data(), (uint32_t)width, (uint16_t)width, (uint16_t)height});
}
BENCHMARK(BM_PlayPassHighDetail)->Args({1920, 1080})->Unit(benchmark::kMicrosecond);
