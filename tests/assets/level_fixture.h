/* A scenario built by the writer library, opened as the main resource file
 * with its game tables loaded, for loading level maps. */
#pragma once

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"
#include "writer/level_writer.h"

#include <gtest/gtest.h>

inline void reset_level_state()
{
    release_level_map();
    free_level_graphics();
    release_game_tables();
    resources_close_all();
    world = {};
    game_state = {};
    level_map = {};
}

class LevelFixture : public ::testing::Test {
protected:
    TempFolder folder;

    void TearDown() override { reset_level_state(); }

    /* Level n of the scenario is maps[n]; `extra` replaces or adds
     * resources of the same type and id. */
    void open_scenario(const std::vector<Bytes> &maps, uint16_t texture_entries = 65,
                       const std::vector<ForkResource> &extra = {})
    {
        std::vector<ForkResource> list = level_test_resources((uint16_t)maps.size(), texture_entries);
        for (size_t n = 0; n < maps.size(); n++) {
            list.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), maps[n]});
        }
        for (const ForkResource &r : extra) {
            std::erase_if(list, [&](const ForkResource &old) { return old.type == r.type && old.id == r.id; });
            list.push_back(r);
        }
        const std::string path = folder.write("scenario", compose_resource_fork(list));
        resources.main_file = resource_file_open(path.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        load_game_tables();
    }

    bool load(const LevelMapPlan &plan, uint16_t texture_entries = 65, const std::vector<ForkResource> &extra = {})
    {
        open_scenario({encode_level_map(plan)}, texture_entries, extra);
        return load_level_map(0);
    }
};
