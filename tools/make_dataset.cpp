/* make_dataset: writes the free data set the game runs on when no original
 * files are present, or compiles a player's folder of text maps into a
 * scenario file. Problems in maps are printed as "file:line: message". */
#include "dataset/levels/dataset.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

static void usage(const char *program)
{
    std::fprintf(stderr,
                 "usage: %s OUTPUT_FOLDER [--maps FOLDER] [--form FORM]\n"
                 "         writes the free data set: StahlKeep and Levels/ under OUTPUT_FOLDER\n"
                 "       %s --compile MAP_FOLDER [OUTPUT_FOLDER] [--form FORM]\n"
                 "         compiles the text maps of MAP_FOLDER into the scenario file\n"
                 "         \"<folder name> (<n> Levels)\" in OUTPUT_FOLDER (default: here)\n"
                 "FORM is macbinary (the default), applesingle, appledouble, raw, or, for the\n"
                 "data set, all: each form in a folder of its own under OUTPUT_FOLDER.\n",
                 program, program);
}

static bool parse_form(const std::string &text, ContainerForm &form)
{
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

static void print(const Diagnostics &diagnostics)
{
    for (const std::string &line : diagnostics.lines) {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

static int write_all(const std::string &output, const std::string &maps, bool every_form, ContainerForm form)
{
    std::vector<DatasetFile> files;
    Diagnostics diagnostics;
    const bool built = build_dataset(maps, files, diagnostics);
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

static int compile_user_scenario(const std::string &maps, const std::string &output, ContainerForm form)
{
    DatasetFile file;
    Diagnostics diagnostics;
    const bool built = build_scenario_file(maps, 0, file, diagnostics);
    print(diagnostics);
    if (!built) {
        return 1;
    }
    /* Straight into the output folder, not into a Levels folder of it. */
    file.base = std::filesystem::path(file.base).filename().string();
    const std::string path = write_dataset_file(output, file, form);
    if (path.empty()) {
        std::fprintf(stderr, "make_dataset: cannot write into %s\n", output.c_str());
        return 1;
    }
    std::printf("%s\n", path.c_str());
    return 0;
}

int main(int argc, char **argv)
{
    std::vector<std::string> positional;
    std::string maps = STAHL_MAPS_FOLDER, form_text = "macbinary";
    bool compile = false;
    for (int i = 1; i < argc; i++) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--compile") {
            compile = true;
        } else if (arg == "--maps" && has_value) {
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
    ContainerForm form = CONTAINER_MACBINARY;
    const bool every_form = form_text == "all" && !compile;
    const bool arguments_fit = compile ? positional.size() == 1 || positional.size() == 2 : positional.size() == 1;
    if ((!every_form && !parse_form(form_text, form)) || !arguments_fit) {
        usage(argv[0]);
        return 2;
    }
    if (compile) {
        return compile_user_scenario(positional[0], positional.size() == 2 ? positional[1] : ".", form);
    }
    return write_all(positional[0], maps, every_form, form);
}
