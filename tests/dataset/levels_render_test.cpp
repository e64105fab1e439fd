/* The shipped levels as the game sees them: loaded from the generated
 * files by the game's own level loader and drawn by its renderer, which
 * must cover every column of the view from anywhere a player can stand. */
#include "dataset/levels/dataset.h"
#include "dataset/levels/level_reader.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"
#include "support/temp_folder.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

// Each scenario folder under this root is built in SetUp.
static const std::string MAPS_ROOT = std::string(STAHL_SOURCE_DIR) + "/tools/dataset/maps";
// Written into every column's wall height before a frame; a column still holding it after
// render_frame was never drawn.
constexpr uint16_t UNDRAWN = 0xFFFF;

class ShippedLevelsRender : public ::testing::Test {
protected:
    TempFolder folder;
    std::vector<DatasetFile> files;
    std::vector<uint8_t> pixels;

    void SetUp() override
    {
        /* Levels need nothing of the main file but that it is there. */
        const std::vector<std::string> folders = scenario_folders(MAPS_ROOT);
        for (size_t i = 0; i < folders.size(); i++) {
            DatasetFile file;
            Diagnostics diagnostics;
            ASSERT_TRUE(build_scenario_file(folders[i], (uint32_t)i, file, diagnostics));
            files.push_back(file);
        }
        // The main file is composed from the startup resources and opened as resources.main_file
        // before any scenario tables are loaded.
        const std::string main = folder.write("main.rsrc", compose_resource_fork(startup_resources()));
        resources.main_file = resource_file_open(main.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        const ScreenMode &mode = SCREEN_MODES[0];
        pixels.assign((size_t)mode.width * FRAME_MAX_HEIGHT, 0);
        // Frames are drawn into pixels in the first screen mode, with the buffer sized for
        // FRAME_MAX_HEIGHT rows.
        render_to_memory(pixels.data(), mode.width, mode.width, mode.height, mode.view_height, 0);
    }

    // The game keeps its state in globals, so each one is released and reset to leave the next
    // test an empty state.
    void TearDown() override
    {
        release_level_map();
        free_level_graphics();
        release_game_tables();
        resources_close_all();
        world = {};
        game_state = {};
        level_map = {};
        level_view = {};
        video = {};
    }
};

TEST_F(ShippedLevelsRender, EveryColumnIsDrawnFromEveryStandingPlace)
{
    for (size_t s = 0; s < files.size(); s++) {
        const std::string path = write_dataset_file(folder.path, files[s], CONTAINER_MACBINARY);
        // Switching the scenario and then loading the tables makes level_table describe this
        // file's levels.
        game_tables_change_scenario(path.c_str());
        load_game_tables();
        ASSERT_NE(game_tables.level_table, nullptr);
        for (uint16_t n = 0; n < game_tables.level_table->level_count; n++) {
            ASSERT_TRUE(load_level_map(n)) << files[s].base << " level " << n;
            ReadLevel read;
            std::string error;
            // The loaded map bytes are decoded again with the dataset reader, so walls can be told
            // apart by tile kind.
            ASSERT_TRUE(read_level_map(Bytes(level_map.map, level_map.map + level_map.map_length), read, error));
            int frames = 0;
            // Border tiles are skipped, and (x + 2y) % 3 keeps about a third of the rest: (1,1)
            // gives 3 and is kept, (2,1) gives 4 and is not.
            for (int y = 1; y < MAP_SIZE - 1; y++) {
                for (int x = 1; x < MAP_SIZE - 1; x++) {
                    /* Floor only, no door or pushwall tile; every third one. */
                    const uint16_t tile = world.tiles[y][x];
                    if (tile_is_wall(read.tile(x, y)) || (tile & 0x0600) || (x + 2 * y) % 3 != 0) {
                        continue;
                    }
                    // Six headings, 0 to 480 in steps of 96, are drawn with the viewer at the
                    // tile's centre, 128 into its 256 units.
                    for (uint16_t heading = 0; heading < 512; heading += 96) {
                        view.view_x = (uint16_t)(x * 256 + 128);
                        view.view_y = (uint16_t)(y * 256 + 128);
                        view.view_heading = heading;
                        std::fill(std::begin(walls.wall_heights), std::end(walls.wall_heights), UNDRAWN);
                        render_frame();
                        frames++;
                        for (int column = 0; column < frame_buffer.view_width; column++) {
                            ASSERT_NE(walls.wall_heights[column], UNDRAWN)
                                << files[s].base << " level " << n << ": column " << column << " undrawn from " << x
                                << "," << y << " heading " << heading;
                        }
                    }
                }
            }
            // Fails if sampling visited too few places for the check to mean much.
            EXPECT_GT(frames, 50);
            release_level_map();
        }
    }
}
