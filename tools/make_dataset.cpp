/* make_dataset: writes the free data set the game runs on when no original
 * files are present. Problems in maps are printed as "file:line: message";
 * a player's own folder of maps is compiled by compile_levels. */
#include "dataset/levels/dataset.h"

#include <cstdio>
#include <string>

// Prints the command line to stderr; every caller then returns 2.
static void usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s OUTPUT_FOLDER [--maps FOLDER] [--form FORM]\n"
                 "         writes the free data set: StahlKeep and Levels/ under OUTPUT_FOLDER\n"
                 "FORM is macbinary (the default), applesingle, appledouble, raw, or all: each\n"
                 "form in a folder of its own under OUTPUT_FOLDER.\n",
                 program);
}

static void print(const Diagnostics &diagnostics)
{
    for (const std::string &line : diagnostics.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

// Builds the whole data set once, then writes every file in each chosen form. With every_form each
// form gets its own subfolder named by container_form_name; otherwise the files go straight into
// output. The first file that cannot be written stops the run with 1, and an empty path from
// write_dataset_file counts as that failure.
static int write_all(const std::string &output, const std::string &maps, bool every_form, ContainerForm form)
{
    std::vector<DatasetFile> files;
    Diagnostics diagnostics;
    const bool built = build_dataset(maps, files, diagnostics);
    // Printed before the success check, so warnings from a build that succeeded still reach
    // stderr.
    print(diagnostics);
    if (!built) {
        return 1;
    }
    for (ContainerForm each : CONTAINER_FORMS) {
        if (!every_form && each != form) {
            continue;
        }
        const std::string folder = every_form ? output + "/" + container_form_name(each) : output;
        for (const DatasetFile &file : files) {
            if (write_dataset_file(folder, file, each).empty()) {
                std::fprintf(stderr, "make_dataset: cannot write %s into %s\n", file.base.c_str(), folder.c_str());
                return 1;
            }
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    std::vector<std::string> positional;
    std::string maps = STAHL_MAPS_FOLDER, form_text = "macbinary";
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        // An option given as the last argument has no value and falls to the "--" branch below,
        // which prints usage.
        const bool has_value = i + 1 < argc;
        if (arg == "--maps" && has_value) {
            maps = argv[++i];
        } else if (arg == "--form" && has_value) {
            form_text = argv[++i];
        } else if (arg.compare(0, 2, "--") == 0) {
            usage(argv[0]);
            return 2;
        } else {
            positional.push_back(arg);
        }
    }
    // For "all" the parse is skipped and form keeps this value, which write_all then ignores.
    // Exactly one positional argument, the output folder, is accepted.
    ContainerForm form = CONTAINER_MACBINARY;
    const bool every_form = form_text == "all";
    if ((!every_form && !parse_container_form(form_text, form)) || positional.size() != 1) {
        usage(argv[0]);
        return 2;
    }
    return write_all(positional[0], maps, every_form, form);
}
