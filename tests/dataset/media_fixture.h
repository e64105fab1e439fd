/* The free data set's media written once per test run into a main file
 * and a scenario file, and opened as the game opens them. */
#pragma once

#include "dataset/media.h"
#include "resources/game_data.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <memory>

struct MediaFiles {
    TempFolder folder;
    std::vector<ForkResource> main;
    std::vector<ForkResource> scenario;
    std::string main_path;
    std::string scenario_path;
};

inline const MediaFiles &media_files()
{
    static std::unique_ptr<MediaFiles> files;
    if (!files) {
        files = std::make_unique<MediaFiles>();
        files->main = media_main_resources();
        files->scenario = media_scenario_resources({"Test Keep", 1});
        files->main_path = write_container(files->folder.path, "StahlKeep.bin", CONTAINER_MACBINARY,
                                           compose_resource_fork(files->main));
        files->scenario_path = write_container(files->folder.path, "Test Keep.bin", CONTAINER_RAW,
                                               compose_resource_fork(files->scenario));
    }
    return *files;
}

inline const ForkResource *find_media(const std::vector<ForkResource> &list, uint32_t type, uint16_t id)
{
    for (const ForkResource &r : list) {
        if (r.type == type && r.id == id) {
            return &r;
        }
    }
    return nullptr;
}

/* Both files open as the game holds them: the main file and the scenario. */
class MediaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const MediaFiles &files = media_files();
        resources.main_file = resource_file_open(files.main_path.c_str(), nullptr);
        resources.scenario_file = resource_file_open(files.scenario_path.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        ASSERT_NE(resources.scenario_file, nullptr);
    }
    void TearDown() override { resources_close_all(); }
};
