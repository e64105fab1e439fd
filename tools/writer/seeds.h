/* Seed corpora for the fuzz targets, written from the writer library. Each
 * function fills one folder with small valid and near-valid inputs. */
#pragma once

#include <cstddef>
#include <string>

void write_resource_file_seeds(const std::string &folder);
void write_lzss_seeds(const std::string &folder);
void write_picture_seeds(const std::string &folder);
void write_config_seeds(const std::string &folder);
void write_level_map_seeds(const std::string &folder);
void write_savegame_seeds(const std::string &folder);
void write_demo_seeds(const std::string &folder);
void write_hfs_seeds(const std::string &folder);

/* The longest lines the demo writer makes: the longest scenario name, in
 * three-byte characters, and `passes` passes with every field at its
 * widest. */
struct DemoFile;
DemoFile widest_demo(size_t passes);

/* Where the build put the free data set: beside the running program or one
 * folder up (the folder holding "Levels"); empty when it is in neither. */
std::string seeds_dataset_folder();
