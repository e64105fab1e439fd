/* One frame of the 3D view without presentation, in each screen mode, from
 * a busy place of the free data set: the barracks' drill hall, pillars,
 * chandeliers and troopers in view. Besides the framework's figures it
 * reports the median frame time and the median time of a plain memset of
 * the same view area measured in the same run, and their ratio. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/world.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

static const char *SCENARIO = "Levels/Stahlgard Keep (7 Levels).bin";
constexpr uint16_t BUSY_LEVEL = 1;
constexpr uint16_t BUSY_X = 23 * 256 + 128, BUSY_Y = 19 * 256 + 128, BUSY_HEADING = 0;

/* The data set lies in the build folder, one above the benchmark. */
static bool load_busy_level()
{
    static int loaded = -1;
    if (loaded >= 0) {
        return loaded;
    }
    const char *base = SDL_GetBasePath();
    const std::string folder = std::string(base ? base : "./") + "../";
    resources.main_file = resource_file_open((folder + "StahlKeep.bin").c_str(), nullptr);
    loaded = resources.main_file != nullptr;
    if (loaded) {
        game_tables_change_scenario((folder + SCENARIO).c_str());
        load_game_tables();
        loaded = game_tables.level_table && load_level_map(BUSY_LEVEL);
    }
    return loaded;
}

static std::vector<uint8_t> frame_pixels;

static void use_mode(int mode)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    frame_pixels.assign((size_t)m.width * FRAME_MAX_HEIGHT, 0);
    render_to_memory(frame_pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)mode);
}

static double median(std::vector<double> &values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

static void BM_RenderView(benchmark::State &state)
{
    if (!load_busy_level()) {
        state.SkipWithError("the free data set is not beside the benchmark");
        return;
    }
    const int mode = (int)state.range(0);
    use_mode(mode);
    view.view_x = BUSY_X;
    view.view_y = BUSY_Y;
    view.view_heading = BUSY_HEADING;
    frame_inputs.weapon_hidden = 1;

    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = Clock::now();
        render_frame();
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(frame_pixels.data());
    }
    state.counters["sprites"] = sprites.count;

    const size_t area = (size_t)frame_buffer.view_width * frame_buffer.view_height;
    std::vector<double> fills;
    for (size_t i = 0; i < frames.size(); i++) {
        auto start = Clock::now();
        std::memset(frame_pixels.data(), (int)(i & 0xFF), area);
        benchmark::ClobberMemory();
        fills.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double frame_us = median(frames), fill_us = median(fills);
    state.counters["median_us"] = frame_us;
    state.counters["memset_us"] = fill_us;
    state.counters["ratio"] = frame_us / fill_us;
}
BENCHMARK(BM_RenderView)->DenseRange(0, SCREEN_MODE_COUNT - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);
