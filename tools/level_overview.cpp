/* level_overview: draws one level of a scenario from above, the whole
 * 64 x 64 map with a legend, into a PNG, for level makers. The level is
 * read by the game's own loaders: the main resource file and the scenario
 * as the game opens them, the level map as a level start loads it.
 *
 *   level_overview --rsrc MAIN SCENARIO --level N --out FILE.png
 *
 * Levels count from 0. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "overview/overview.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "resources/scenario.h"
#include "writer/png_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct Options {
    std::string rsrc, scenario, out;
    int level = -1;
};

static std::string program_name = "level_overview";

static void print_usage(FILE *to)
{
    std::fprintf(to,
                 "usage: %s --rsrc MAIN SCENARIO --level N --out FILE.png\n"
                 "Draws level N (from 0) of the scenario file SCENARIO from above, the whole\n"
                 "64 x 64 map with a legend, into the PNG file FILE.png, reading the pictures\n"
                 "from the main resource file MAIN as the game does.\n"
                 "  -h, --help    show this help\n",
                 program_name.c_str());
}

[[noreturn]] static void usage()
{
    print_usage(stderr);
    std::exit(2);
}

static bool parse_level(const char *text, int &level)
{
    char *end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (end == text || *end || n < 0 || n > 0xFFFF) {
        return false;
    }
    level = (int)n;
    return true;
}

static Options parse_options(int argc, char **argv)
{
    Options o;
    if (argc > 0) {
        const std::string path = argv[0];
        program_name = path.substr(path.find_last_of('/') + 1);
    }
    for (int i = 1; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "-h" || a == "--help") {
            print_usage(stdout);
            std::exit(0);
        }
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--rsrc" && v) {
            o.rsrc = v, i++;
        } else if (a == "--out" && v) {
            o.out = v, i++;
        } else if (a == "--level" && v) {
            if (!parse_level(v, o.level)) {
                std::fprintf(stderr, "%s: --level takes a level number from 0, not '%s'\n", program_name.c_str(), v);
                std::exit(2);
            }
            i++;
        } else if (a.rfind("--", 0) != 0 && o.scenario.empty()) {
            o.scenario = a;
        } else {
            usage();
        }
    }
    if (o.rsrc.empty() || o.scenario.empty() || o.out.empty() || o.level < 0) {
        usage();
    }
    return o;
}

/* The palette the level is played in, as the game applies it (entry 0
 * white); a grey ramp when the main file has none. */
static std::vector<uint8_t> play_palette()
{
    std::vector<uint8_t> colours(768);
    for (int i = 0; i < 768; i++) {
        colours[i] = (uint8_t)(i / 3);
    }
    if (ResourceEntry *entry = game_data_load(PLAY_PALETTE_ID)) {
        if (entry->length >= 768) {
            std::memcpy(colours.data(), entry->data, 768);
        }
        game_data_release(PLAY_PALETTE_ID);
    }
    colours[0] = colours[1] = colours[2] = 255;
    return colours;
}

/* "Levels/Proving Grounds (3 Levels).bin" is "Proving Grounds (3 Levels)". */
static std::string scenario_title(const std::string &path)
{
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) {
        name.resize(dot);
    }
    return name;
}

/* The game stops at a scenario it cannot open; the tool says why first. */
static bool opens_as_resource_file(const std::string &path)
{
    ResourceFile *file = resource_file_open(path.c_str(), nullptr);
    resource_file_close(file);
    return file != nullptr;
}

int main(int argc, char **argv)
{
    const Options o = parse_options(argc, argv);
    resources.main_file = resource_file_open(o.rsrc.c_str(), nullptr);
    if (!resources.main_file) {
        std::fprintf(stderr, "%s: %s is not a resource file\n", program_name.c_str(), o.rsrc.c_str());
        return 1;
    }
    if (!opens_as_resource_file(o.scenario)) {
        std::fprintf(stderr, "%s: %s is missing or not a scenario file\n", program_name.c_str(), o.scenario.c_str());
        return 1;
    }
    scenario_open(o.scenario.c_str());
    load_game_tables();
    if (!level_entry((uint16_t)o.level)) {
        std::fprintf(stderr, "%s: %s has no level %d\n", program_name.c_str(), o.scenario.c_str(), o.level);
        return 1;
    }
    if (!load_level_map((uint16_t)o.level)) {
        std::fprintf(stderr, "%s: level %d of %s does not load\n", program_name.c_str(), o.level, o.scenario.c_str());
        return 1;
    }
    const std::vector<uint8_t> palette = play_palette();
    RgbCanvas canvas;
    draw_level_overview(canvas, palette.data(), scenario_title(o.scenario), o.level);
    if (!write_file(o.out, png_encode(canvas.pixels.data(), canvas.width, canvas.height, canvas.width * 3, PNG_RGB))) {
        std::fprintf(stderr, "%s: cannot write %s\n", program_name.c_str(), o.out.c_str());
        return 1;
    }
    return 0;
}
