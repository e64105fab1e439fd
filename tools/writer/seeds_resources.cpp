/*
 * Writes seeds for the resource-file reader. A sample fork of five resources, including an empty
 * one and ids 0x7FFF and 0x8000, is written in every container form, and a one-resource fork is
 * written as well. Copies of the fork are then cut short or patched at a single byte, giving
 * truncated data, a reference pointing past the data, an over-long MacBinary name and an altered
 * AppleDouble entry.
 */
#include "writer/fork_writer.h"
#include "writer/seeds.h"

#include <filesystem>

static std::vector<ForkResource> sample_resources()
{
    return {
        {fourcc("KDAT"), 129, Bytes{0, 0, 0, 8, 0xFF, 'S', 'T', 'A', 'H', 'L', 'G', 'R', 'D'}},
        {fourcc("PICT"), 1, Bytes(40, 0x11)},
        {fourcc("KDAT"), 128, Bytes{1, 2, 3}},
        {fourcc("snd "), 0x8000, Bytes{}},
        {fourcc("KDAT"), 0x7FFF, Bytes(9, 0xEE)},
    };
}

void write_resource_file_seeds(const std::string &folder)
{
    const std::filesystem::path dir(folder);
    const Bytes fork = compose_resource_fork(sample_resources());
    MacFileInfo info;
    info.name = "Seed";
    info.data_fork = Bytes{'d', 'a', 't', 'a'};
    for (ContainerForm form : CONTAINER_FORMS) {
        write_file((dir / (std::string("valid-") + container_form_name(form))).string(), wrap_container(form, fork, info));
    }
    write_file((dir / "single-resource").string(), compose_resource_fork({{fourcc("Midi"), 1, Bytes{'M', 'T'}}}));

    Bytes truncated = fork;
    truncated.resize(fork.size() / 2);
    write_file((dir / "truncated-fork").string(), truncated);

    Bytes short_map = fork;
    short_map.resize(fork.size() - 5);
    write_file((dir / "short-map").string(), short_map);

    Bytes bad_reference = fork;
    // One byte of the first reference item is raised to 0x7F, which the seed name describes as
    // pointing past the data.
    bad_reference[fork_reference_item(bad_reference, 0) + 5] = 0x7F;
    write_file((dir / "reference-past-data").string(), bad_reference);

    Bytes bad_name = wrap_macbinary(fork, info);
    // MacBinary names are at most 63 characters, so a length of 64 is one over.
    bad_name[MACBINARY_NAME_LENGTH_AT] = 64;
    write_file((dir / "macbinary-name-64").string(), bad_name);

    Bytes no_resource_fork = wrap_appledouble(fork);
    // In an AppleDouble header, entries start at offset 26 with a 4-byte big-endian ID. This sets
    // the low byte of the first entry's ID to 9.
    no_resource_fork[26 + 3] = 9;
    write_file((dir / "appledouble-without-fork").string(), no_resource_fork);
}
