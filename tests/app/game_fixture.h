/* A game set up the way start-up sets one up, on a main resource file of
 * the test's own, in the smallest screen mode under the dummy drivers, and
 * everything it held released afterwards. */
#pragma once

#include "assets/game_tables.h"
#include "persist/config.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "state/world.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "world/play.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <vector>

class GameFixture : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        event_loop = {};  /* SDL's clock starts again at 0 */
    }
    void TearDown() override
    {
        savegame_discard();
        release_level_caches();
        release_game_tables();
        video_close();
        resources_close_all();
        savegame_paths_free();
        SDL_Quit();
        world = {};
        game_state = {};
    }

    /* `resources` as the main file, its game tables loaded, the window in
     * the smallest mode and the view tables built. */
    void open_main_file(const std::vector<ForkResource> &resources_list)
    {
        resources.main_file =
            resource_file_open(folder.write("main", compose_resource_fork(resources_list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        load_game_tables();
        start_window();
    }
    void start_window()
    {
        settings_defaults();
        settings.view_size = set_screen_mode(0);
        if (!view_tables.scale_table) {
            view_tables_alloc();
        }
    }
};
