/*
 * Builds the data set's files in memory and writes each one out in a chosen container form.
 * build_dataset puts the main resource file first, then walks the sorted scenario folders and
 * passes each folder's index to build_scenario_file as its preview variant. That function compiles
 * the folder's maps, links them with the media's level songs and composes one resource fork. The
 * main file's fork is the media's own resources plus a sound list and a song list. Writing takes
 * its file name from container_file_name and its bytes from write_container.
 */
#include "dataset/levels/dataset.h"

#include "dataset/media.h"
#include "base/catalogue.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

static const uint32_t KDAT = fourcc("KDAT");

// Errors go into `error` and are not reported. A root that cannot be opened gives an empty list,
// which build_dataset then reports as "no scenario folders".
std::vector<std::string> scenario_folders(const std::string &maps_root)
{
    std::vector<std::string> folders;
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(maps_root, error)) {
        if (entry.is_directory(error)) {
            folders.push_back(entry.path().string());
        }
    }
    // Directory iteration order is unspecified, so the list is sorted. Each folder's index becomes
    // its preview variant, so this order fixes the output bytes.
    std::sort(folders.begin(), folders.end());
    return folders;
}

ScenarioMedia dataset_scenario_media(const std::string &title, uint32_t preview_variant)
{
    ScenarioMedia media;
    media.wall_texture_list = media_wall_texture_list();
    media.sound_ids = media_sound_ids();
    media.title_song = media_title_song();
    media.intermission_song = media_intermission_song();
    media.level_songs = media_level_songs();
    media.resources = media_scenario_resources({title, preview_variant});
    return media;
}

std::vector<ForkResource> dataset_main_resources()
{
    std::vector<ForkResource> resources = media_main_resources();
    // The sound list holds the same sound ids the scenarios get from media_sound_ids.
    resources.push_back({KDAT, SOUND_LIST_ID, sound_list_resource(media_sound_ids())});
    // The song list holds two words: the title song first, then the intermission song.
    resources.push_back({KDAT, SONG_LIST_ID, word_list_resource({media_title_song(), media_intermission_song()})});
    return resources;
}

/* "maps/My Castle/" and "maps/My Castle" are both "My Castle". */
static std::string folder_name(const std::string &folder)
{
    // absolute() resolves relative names, so a folder given as "." takes the working directory's
    // name. lexically_normal keeps a trailing slash, which leaves the filename empty and needs the
    // parent step below.
    std::filesystem::path path = std::filesystem::absolute(folder).lexically_normal();
    if (path.filename().empty()) {
        path = path.parent_path();
    }
    return path.filename().string();
}

bool build_scenario_file(const std::string &folder, uint32_t preview_variant, DatasetFile &file,
                         Diagnostics &diagnostics)
{
    const std::string name = folder_name(folder);
    std::vector<CompiledLevel> levels;
    // On any failure `file` is returned untouched.
    if (!compile_scenario_folder(folder, levels, diagnostics)) {
        return false;
    }
    const ScenarioMedia media = dataset_scenario_media(name, preview_variant);
    std::vector<LevelTableEntry> entries;
    if (!link_levels(levels, media.level_songs, entries, diagnostics)) {
        return false;
    }
    // The title carries the number of compiled levels, as in "Name (7 Levels)".
    const std::string title = scenario_file_title(name, levels.size());
    file.base = std::string(LEVELS_FOLDER) + "/" + title;
    file.fork = compose_resource_fork(scenario_resources(levels, entries, media));
    file.info.name = title;
    file.info.type = fourcc("SCEN");
    return true;
}

DatasetFile main_dataset_file()
{
    DatasetFile main;
    main.base = MAIN_FILE_BASE;
    main.fork = compose_resource_fork(dataset_main_resources());
    main.info.name = MAIN_FILE_BASE;
    return main;
}

bool build_dataset(const std::string &maps_root, std::vector<DatasetFile> &files, Diagnostics &diagnostics)
{
    // The main file goes in before the folders are listed, so a failure still leaves it in
    // `files`.
    files.clear();
    files.push_back(main_dataset_file());
    const std::vector<std::string> folders = scenario_folders(maps_root);
    if (folders.empty()) {
        diagnostics.error(maps_root, 0, "no scenario folders");
        return false;
    }
    for (size_t i = 0; i < folders.size(); i++) {
        DatasetFile file;
        // The first scenario that fails stops the run; the files built before it stay in `files`.
        if (!build_scenario_file(folders[i], (uint32_t)i, file, diagnostics)) {
            return false;
        }
        files.push_back(file);
    }
    return true;
}

std::string container_file_name(const std::string &base, ContainerForm form)
{
    switch (form) {
    case CONTAINER_RAW: return base + ".rsrc";
    case CONTAINER_MACBINARY: return base + ".bin";
    case CONTAINER_APPLESINGLE: return base + ".skp";
    case CONTAINER_APPLEDOUBLE: return base;
    }
    // Reached only for a value outside the enumerators.
    return base;
}

bool parse_container_form(const std::string &text, ContainerForm &form)
{
    // Each form's name is lowered before the compare, but `text` is not, so "Raw" does not match.
    for (ContainerForm candidate : CONTAINER_FORMS) {
        std::string name = container_form_name(candidate);
        for (char &c : name) {
            c = (char)std::tolower((unsigned char)c);
        }
        if (text == name) {
            form = candidate;
            return true;
        }
    }
    return false;
}

std::string write_dataset_file(const std::string &folder, const DatasetFile &file, ContainerForm form)
{
    const std::filesystem::path path = std::filesystem::path(folder) / container_file_name(file.base, form);
    std::error_code error;
    // Creates the "Levels" subfolder for scenario files; a folder that already exists is not an
    // error.
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        return "";
    }
    return write_container(path.parent_path().string(), path.filename().string(), form, file.fork, file.info);
}
