/* The free data set as files: the main resource file (the media's
 * pictures, sounds, instruments and songs, plus a sound list and a song
 * list so the menus have sound and the title its music before a scenario
 * is chosen) and the shipped scenarios, each compiled from its folder of
 * text maps. The same bytes come out every time. */
#pragma once

#include "dataset/levels/scenario.h"

#include <string>
#include <vector>

constexpr const char *MAIN_FILE_BASE = "StahlKeep";
constexpr const char *LEVELS_FOLDER = "Levels";

/* The shipped scenarios are the folders under the maps root, in name
 * order; a folder's name is the scenario's name, and its position picks
 * the scene of its preview picture. */
std::vector<std::string> scenario_folders(const std::string &maps_root);

/* One file of the set: its path under the output folder without the
 * container's extension, and its fork. */
struct DatasetFile {
    std::string base;  /* "StahlKeep" or "Levels/Name (7 Levels)" */
    Bytes fork;
    MacFileInfo info;
};

ScenarioMedia dataset_scenario_media(const std::string &title, uint32_t preview_variant);
std::vector<ForkResource> dataset_main_resources();

/* The main resource file. */
DatasetFile main_dataset_file();
/* Compiles and assembles one scenario from a folder of text maps; its
 * file is "Levels/" + the folder's name + " (n Levels)". */
bool build_scenario_file(const std::string &folder, uint32_t preview_variant, DatasetFile &file,
                         Diagnostics &diagnostics);
/* The main file and every shipped scenario. */
bool build_dataset(const std::string &maps_root, std::vector<DatasetFile> &files, Diagnostics &diagnostics);

/* The file name a container form gets: ".rsrc" raw, ".bin" MacBinary,
 * ".skp" AppleSingle; AppleDouble keeps the bare name (its companion is
 * "._" + name). */
std::string container_file_name(const std::string &base, ContainerForm form);
/* A form by its lower-case name: "raw", "macbinary", "applesingle" or
 * "appledouble"; false for any other. */
bool parse_container_form(const std::string &text, ContainerForm &form);
/* Writes the file under `folder` (creating subfolders); the path written,
 * or "" on failure. */
std::string write_dataset_file(const std::string &folder, const DatasetFile &file, ContainerForm form);
