/* Loading the largest level of the free data set the build generated
 * beside the game: reading the map, building the tile map and wall rows,
 * unpacking its wall textures and sprite shapes and placing its objects.
 * No window, so no loading bar is drawn. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "resources/game_data.h"
#include "state/level_view.h"

#include <benchmark/benchmark.h>
#include <filesystem>

namespace fs = std::filesystem;

struct LargestLevel {
    std::string scenario;
    uint16_t level = 0;
    uint32_t length = 0;
};

/* The data set lies in the build folder, one up from this program. */
static fs::path dataset_folder()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}

static LargestLevel find_largest_level()
{
    LargestLevel largest;
    for (const auto &entry : fs::directory_iterator(dataset_folder() / "Levels")) {
        game_tables_change_scenario(entry.path().string().c_str());
        load_game_tables();
        for (uint16_t n = 0; game_tables.level_table && n < game_tables.level_table->level_count; n++) {
            const ResourceEntry *map = game_data_find((uint16_t)(game_tables.level_table->first_map_id + n));
            if (map && map->length > largest.length) {
                largest = {entry.path().string(), n, map->length};
            }
        }
    }
    return largest;
}

static void BM_LoadLevelMap(benchmark::State &state)
{
    resources.main_file = resource_file_open((dataset_folder() / "StahlKeep.bin").string().c_str(), nullptr);
    if (!resources.main_file) {
        state.SkipWithError("the free data set has not been generated");
        return;
    }
    const LargestLevel largest = find_largest_level();
    game_tables_change_scenario(largest.scenario.c_str());
    load_game_tables();
    for (auto _ : state) {
        if (!load_level_map(largest.level)) {
            state.SkipWithError("the level did not load");
            break;
        }
    }
    int textures = 0, shapes = 0;
    for (const uint8_t *texture : level_view.wall_textures) {
        textures += texture != nullptr;
    }
    for (const Shape &shape : level_view.shapes) {
        shapes += shape.bytes != nullptr;
    }
    state.counters["textures"] = textures;
    state.counters["shapes"] = shapes;
    state.SetLabel(fs::path(largest.scenario).filename().string() + " level " + std::to_string(largest.level));
    release_level_map();
    free_level_graphics();
    release_game_tables();
    resources_close_all();
}
BENCHMARK(BM_LoadLevelMap)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
