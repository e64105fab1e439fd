/* make_dataset OUTPUT_FOLDER: writes the free data set the game runs on
 * when no original files are present. */
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    MacFileInfo info;
    info.name = "StahlKeep";
    const std::string path =
        write_container(argv[1], "StahlKeep.bin", CONTAINER_MACBINARY, compose_resource_fork(startup_resources()), info);
    if (path.empty()) {
        std::fprintf(stderr, "make_dataset: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
