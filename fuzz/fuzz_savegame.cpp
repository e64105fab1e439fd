/* The saved-game reader and restorer on arbitrary files, then what the
 * level loop does with a restored world before play moves it: the awake
 * areas, and one small frame from the player, as the restored tree, doors
 * and pushwall come from the file. Whole frames are fuzz_render_level's
 * business; drawing them here would leave time for few inputs.
 *
 * Input: a saved-game file. So that the reader gets past the scenario and
 * the world blocks land on a real level, the scenario path it stores is
 * replaced before it is read: by the file of the same name in the free
 * data set beside this program when there is one (the seeds of the data
 * set's levels), otherwise by the saved-game test scenario, written once
 * into a temporary folder. An input too short to hold its path is read as
 * it is. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/byte_order.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"
#include "world/play.h"
#include "writer/savegame_scenario.h"
#include "writer/seeds.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

constexpr uint16_t FRAME_WIDTH = 64, FRAME_HEIGHT = 40;

struct FuzzSavegame {
    std::string folder;
    std::string test_scenario;
    std::string dataset_levels;  /* ends with '/'; empty without the data set */
    std::string save_path;
};
static FuzzSavegame fuzz;

static void remove_folder()
{
    std::error_code ignored;
    fs::remove_all(fuzz.folder, ignored);
}

static void prepare()
{
    if (!fuzz.folder.empty()) {
        return;
    }
    std::string pattern = (fs::temp_directory_path() / "stahl-fuzz-savegame-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "fuzz_savegame: no temporary folder\n");
        std::abort();
    }
    fuzz.folder = pattern + "/";
    std::atexit(remove_folder);
    fuzz.test_scenario = fuzz.folder + "Saves (2 Levels).bin";
    write_file(fuzz.test_scenario, compose_resource_fork(savegame_scenario_resources(2)));
    fuzz.save_path = fuzz.folder + "input.save";
    const std::string dataset = seeds_dataset_folder();
    if (!dataset.empty()) {
        fuzz.dataset_levels = dataset + "/Levels/";
    }
    static uint8_t pixels[FRAME_WIDTH * FRAME_MAX_HEIGHT];
    render_to_memory(pixels, FRAME_WIDTH, FRAME_WIDTH, FRAME_HEIGHT, FRAME_HEIGHT, SCREEN_MODE_NONE);
}

static std::string scenario_for(const std::string &stored)
{
    const size_t slash = stored.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? stored : stored.substr(slash + 1);
    std::error_code error;
    if (!fuzz.dataset_levels.empty() && !name.empty() && name.find('\0') == std::string::npos &&
        fs::is_regular_file(fuzz.dataset_levels + name, error)) {
        return fuzz.dataset_levels + name;
    }
    return fuzz.test_scenario;
}

/* The input with its stored path pointing at a scenario that exists. */
static std::vector<uint8_t> with_known_scenario(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> file(data, data + size);
    if (size < 8 || std::memcmp(data, "SDL3", 4) != 0) {
        return file;
    }
    const uint64_t stored_length = read_le32(data + 4);
    if (8 + stored_length > size) {
        return file;
    }
    const std::string scenario = scenario_for(std::string((const char *)data + 8, (size_t)stored_length));
    file.erase(file.begin() + 8, file.begin() + 8 + (ptrdiff_t)stored_length);
    file.insert(file.begin() + 8, scenario.begin(), scenario.end());
    const uint32_t n = (uint32_t)scenario.size();
    for (int i = 0; i < 4; i++) {
        file[4 + i] = (uint8_t)(n >> (8 * i));
    }
    return file;
}

static void exercise_restored_world()
{
    mark_awake_areas();
    for (int i = 0; i < world.actor_count; i++) {
        (void)area_is_awake(world.actors[i].area);
    }
    frame_inputs.weapon_hidden = 0;
    view_follow_player();
    render_frame();
}

static void reset_game()
{
    savegame_scenario_release();
    game_state = {};
    world = {};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    prepare();
    const std::vector<uint8_t> file = with_known_scenario(data, size);
    FILE *out = std::fopen(fuzz.save_path.c_str(), "wb");
    if (!out) {
        std::abort();
    }
    const bool written = file.empty() || std::fwrite(file.data(), 1, file.size(), out) == file.size();
    if (std::fclose(out) != 0 || !written) {
        std::abort();
    }

    /* The reader checks the tree against the level's map: a file it
     * accepted is restored onto that level (which may still fail to load
     * here for textures a data-set scenario takes from the main file). */
    if (savegame_read(fuzz.save_path.c_str()) && load_level_map(game_state.level)) {
        if (!savegame_restore()) {
            __builtin_trap();
        }
        exercise_restored_world();
    }
    reset_game();
    return 0;
}
