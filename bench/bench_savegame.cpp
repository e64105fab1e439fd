/* Writing and reading back a saved game of the busiest level of the free
 * data set (the one with the most actors), in the middle of nothing: the
 * level as it loads. Writing goes through the temporary file, its flush to
 * disk and the rename; reading is savegame_read and savegame_restore, with
 * the level start between them (the map loaded again) left out of the
 * time. The file's size is reported as a counter. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/strings.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/world.h"
#include "writer/savegame_scenario.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

struct BusiestLevel {
    std::string scenario;
    uint16_t level = 0;
    uint16_t actors = 0;
};

/* The data set lies in the build folder, one up from this program. */
fs::path dataset_folder()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path().parent_path();
}

BusiestLevel find_busiest_level()
{
    BusiestLevel busiest;
    for (const auto &entry : fs::directory_iterator(dataset_folder() / "Levels")) {
        game_tables_change_scenario(entry.path().string().c_str());
        load_game_tables();
        for (uint16_t n = 0; game_tables.level_table && n < game_tables.level_table->level_count; n++) {
            if (load_level_map(n) && world.actor_count > busiest.actors) {
                busiest = {entry.path().string(), n, world.actor_count};
            }
        }
    }
    return busiest;
}

std::string save_path() { return (fs::temp_directory_path() / "stahl_bench.save").string(); }

/* The busiest level loaded and running; false when the data set is
 * missing. */
bool start_busiest_level(benchmark::State &state, BusiestLevel &busiest)
{
    resources.main_file = resource_file_open((dataset_folder() / "StahlKeep.bin").string().c_str(), nullptr);
    if (!resources.main_file) {
        state.SkipWithError("the free data set has not been generated");
        return false;
    }
    busiest = find_busiest_level();
    replace_string(&savegame_paths.current_scenario_path, busiest.scenario.c_str());
    game_tables_change_scenario(busiest.scenario.c_str());
    load_game_tables();
    game_state = {};
    game_state.difficulty = 3;
    game_state.level = busiest.level;
    if (!load_level_map(busiest.level)) {
        state.SkipWithError("the level did not load");
        return false;
    }
    game_state.outcome = OUTCOME_PLAYING;
    state.SetLabel(fs::path(busiest.scenario).filename().string() + " level " + std::to_string(busiest.level) + ", " +
                   std::to_string(busiest.actors) + " actors");
    return true;
}

void close_all()
{
    savegame_scenario_release();
    std::error_code error;
    fs::remove(save_path(), error);
}

void BM_SavegameWrite(benchmark::State &state)
{
    BusiestLevel busiest;
    if (start_busiest_level(state, busiest)) {
        const std::string path = save_path();
        for (auto _ : state) {
            if (savegame_write(path.c_str()) != SAVEGAME_WRITTEN) {
                state.SkipWithError(savegame.message);
                break;
            }
        }
        state.counters["bytes"] = (double)fs::file_size(path);
    }
    close_all();
}
BENCHMARK(BM_SavegameWrite)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

void BM_SavegameReadAndRestore(benchmark::State &state)
{
    BusiestLevel busiest;
    if (start_busiest_level(state, busiest)) {
        const std::string path = save_path();
        if (savegame_write(path.c_str()) != SAVEGAME_WRITTEN) {
            state.SkipWithError(savegame.message);
        }
        for (auto _ : state) {
            if (!savegame_read(path.c_str())) {
                state.SkipWithError(savegame.message);
                break;
            }
            state.PauseTiming();
            const bool loaded = load_level_map(game_state.level);
            state.ResumeTiming();
            if (!loaded || !savegame_restore()) {
                state.SkipWithError("the saved world did not come back");
                break;
            }
        }
        state.counters["bytes"] = (double)fs::file_size(path);
    }
    close_all();
}
BENCHMARK(BM_SavegameReadAndRestore)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace
