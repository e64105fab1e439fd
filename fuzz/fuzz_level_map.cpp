/* The level loader on arbitrary map bytes and an arbitrary sprite shape,
 * and what the game builds from a loaded level besides its frames: the
 * automap's miniatures and the awake areas. Nothing is drawn, so that
 * many inputs a second go deep into the loader; fuzz_render_level draws
 * the same inputs.
 *
 * Input: a little-endian 16-bit map length, the level map, then the packed
 * shape served for every shape (fuzz_scenario.h). */
#include "fuzz_scenario.h"

#include "assets/level_map.h"
#include "resources/game_data.h"
#include "state/world.h"

#include <SDL3/SDL.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input;
    if (!split_fuzz_input(data, size, input)) {
        return 0;
    }
    std::vector<uint8_t> blob;
    if (open_fuzz_scenario(input, input.rest, input.rest_length, blob)) {
        if (load_level_map(0)) {
            SDL_free(build_map_miniatures());
            mark_awake_areas();
        }
        release_level_map();
        free_level_graphics();
        release_game_tables();
    }
    resources_close_all();
    return 0;
}
