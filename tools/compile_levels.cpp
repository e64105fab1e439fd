/* compile_levels: the level compiler for level makers. Compiles a folder
 * of text maps, one level per map in name order, into a scenario file the
 * game lists in its picker. Every mistake is printed as "file:line:
 * message" and nothing is written until there are none. */
#include "dataset/levels/dataset.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

static void usage(FILE *to, const char *program)
{
    std::fprintf(to,
                 "usage: %s MAP_FOLDER [OUTPUT_FOLDER] [--form FORM]\n"
                 "Compiles the text maps (*.txt) of MAP_FOLDER, in name order, into the scenario\n"
                 "file \"<folder name> (<n> Levels)\" in OUTPUT_FOLDER (default: here) and prints\n"
                 "its path. FORM is the container: macbinary (the default), applesingle,\n"
                 "appledouble or raw.\n"
                 "  -h, --help    show this help\n",
                 program);
}

int main(int argc, char **argv)
{
    const std::string program = std::filesystem::path(argc > 0 ? argv[0] : "compile_levels").filename().string();
    std::vector<std::string> positional;
    std::string form_text = "macbinary";
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        if (arg == "-h" || arg == "--help") {
            usage(stdout, program.c_str());
            return 0;
        }
        if (arg == "--form" && i + 1 < argc) {
            form_text = argv[++i];
        } else if (arg.compare(0, 1, "-") == 0) {
            usage(stderr, program.c_str());
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    ContainerForm form = CONTAINER_MACBINARY;
    if (!parse_container_form(form_text, form) || positional.empty() || positional.size() > 2) {
        usage(stderr, program.c_str());
        return 2;
    }
    DatasetFile file;
    Diagnostics diagnostics;
    const bool built = build_scenario_file(positional[0], 0, file, diagnostics);
    for (const std::string &line : diagnostics.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    if (!built) {
        return 1;
    }
    /* Straight into the output folder, not into a Levels folder of it. */
    file.base = std::filesystem::path(file.base).filename().string();
    const std::string output = positional.size() == 2 ? positional[1] : ".";
    const std::string path = write_dataset_file(output, file, form);
    if (path.empty()) {
        std::fprintf(stderr, "%s: cannot write into %s\n", program.c_str(), output.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}
