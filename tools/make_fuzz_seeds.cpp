/* make_fuzz_seeds OUTPUT_FOLDER: writes one seed corpus per fuzz target,
 * each in a subfolder named after the target. */
#include "dataset/audio/fuzz_seeds.h"
#include "writer/seeds.h"

#include <cstdio>
#include <filesystem>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    struct Corpus { const char *target; void (*write)(const std::string &); };
    const Corpus corpora[] = {
        {"fuzz_resource_file", write_resource_file_seeds},
        {"fuzz_lzss", write_lzss_seeds},
        {"fuzz_picture", write_picture_seeds},
        {"fuzz_config", write_config_seeds},
        {"fuzz_level_map", write_level_map_seeds},
        /* The drawing target loads the same maps and shapes. */
        {"fuzz_render_level", write_level_map_seeds},
        {"fuzz_midi", write_midi_seeds},
        {"fuzz_sound", write_sound_seeds},
        /* The world target reads the same inputs: the tail is its commands. */
        {"fuzz_world", write_level_map_seeds},
        {"fuzz_savegame", write_savegame_seeds},
        {"fuzz_demo", write_demo_seeds},
        {"fuzz_hfs_volume", write_hfs_seeds},
    };
    for (const Corpus &c : corpora) {
        const std::filesystem::path folder = root / c.target;
        std::filesystem::create_directories(folder);
        c.write(folder.string());
    }
    return 0;
}
