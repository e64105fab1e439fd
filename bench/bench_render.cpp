/* One frame of the 3D view without presentation, in each screen mode, from
 * a busy place of the free data set: the barracks' drill hall, pillars,
 * chandeliers and troopers in view. Besides the framework's figures it
 * reports the median frame time and the median time of a plain memset of
 * the same view area measured in the same run, and their ratio. The
 * detailed view is measured the same way at window sizes, beside a memset
 * of its pixels alone (BM_FrameMemset). */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "platform/video.h"
#include "renderer/high_detail.h"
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

using Clock = std::chrono::steady_clock;

static bool enter_busy_scene(benchmark::State &state, int mode)
{
    if (!load_busy_level()) {
        state.SkipWithError("the free data set is not beside the benchmark");
        return false;
    }
    use_mode(mode);
    view.view_x = BUSY_X;
    view.view_y = BUSY_Y;
    view.view_heading = BUSY_HEADING;
    frame_inputs.weapon_hidden = 1;
    return true;
}

/* The medians of the frames timed, and of as many memsets of `area` bytes
 * of `pixels`, and their ratio. */
static void report_against_memset(benchmark::State &state, std::vector<double> &frames, uint8_t *pixels, size_t area)
{
    std::vector<double> fills;
    for (size_t i = 0; i < frames.size(); i++) {
        auto start = Clock::now();
        std::memset(pixels, (int)(i & 0xFF), area);
        benchmark::ClobberMemory();
        fills.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    const double frame_us = median(frames), fill_us = median(fills);
    state.counters["median_us"] = frame_us;
    state.counters["memset_us"] = fill_us;
    state.counters["ratio"] = frame_us / fill_us;
}

static void BM_RenderView(benchmark::State &state)
{
    if (!enter_busy_scene(state, (int)state.range(0))) {
        return;
    }
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = Clock::now();
        render_frame();
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(frame_pixels.data());
    }
    state.counters["sprites"] = sprites.count;
    report_against_memset(state, frames, frame_pixels.data(),
                          (size_t)frame_buffer.view_width * frame_buffer.view_height);
}
BENCHMARK(BM_RenderView)->DenseRange(0, SCREEN_MODE_COUNT - 1)->ArgName("mode")->Unit(benchmark::kMicrosecond);

/* The busy scene drawn in detail to fill a window of width x height, for
 * the 640 x 480 mode (its 640 x 400 view widened to the window's shape). */
static void BM_HighDetailView(benchmark::State &state)
{
    if (!enter_busy_scene(state, 3)) {
        return;
    }
    const int width = (int)state.range(0), height = (int)state.range(1);
    std::vector<uint8_t> pixels((size_t)width * height);
    const DetailTarget target = {pixels.data(), (uint32_t)width, (uint16_t)width, (uint16_t)height};
    std::vector<double> frames;
    for (auto _ : state) {
        auto start = Clock::now();
        render_detail_view(target);
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        benchmark::DoNotOptimize(pixels.data());
    }
    report_against_memset(state, frames, pixels.data(), pixels.size());
}
BENCHMARK(BM_HighDetailView)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);

/* A memset of a window's pixels, the yardstick of the detailed view. */
static void BM_FrameMemset(benchmark::State &state)
{
    std::vector<uint8_t> pixels((size_t)state.range(0) * state.range(1));
    int value = 0;
    for (auto _ : state) {
        std::memset(pixels.data(), value++ & 0xFF, pixels.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)pixels.size());
}
BENCHMARK(BM_FrameMemset)->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
