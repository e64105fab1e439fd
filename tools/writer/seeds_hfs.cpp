#include "base/byte_order.h"
#include "writer/fork_writer.h"
#include "writer/hfs_writer.h"
#include "writer/seeds.h"

#include <filesystem>

/* An application and a scenario whose fork lies in five pieces, so that
 * the extents-overflow tree is read; Mac Roman names. */
static Bytes sample_volume()
{
    const Bytes application = compose_resource_fork({{fourcc("KDAT"), 129, Bytes(700, 0x29)}});
    const Bytes scenario = compose_resource_fork({{fourcc("KDAT"), 146, Bytes(2600, 0x46)}});
    return compose_hfs_volume("Stahl\xaa", {{"Levels", 16, 2}, {"Caf\x8e", 17, 16}},
                              {{"Stahlgard Keep\xaa", 2, fourcc("APPL"), fourcc("STHL"), Bytes(600, 1), application, 1},
                               {"Deep (3 Levels)", 17, fourcc("MAPS"), fourcc("STHL"), {}, scenario, 5}});
}

void write_hfs_seeds(const std::string &folder)
{
    const std::filesystem::path dir(folder);
    const Bytes volume = sample_volume();
    write_file((dir / "bare").string(), volume);
    write_file((dir / "partition-map").string(), wrap_in_partition_map(volume));
    write_file((dir / "disk-copy").string(), wrap_in_disk_copy(volume, "Stahl"));

    Bytes truncated = volume;
    truncated.resize(volume.size() - 1500);
    write_file((dir / "truncated").string(), truncated);

    Bytes loop = volume;
    const size_t catalog = 4 * 512 + 4 * 512;
    patch_be32(loop, catalog + 512, 1);  /* the first leaf links to itself */
    write_file((dir / "leaf-loop").string(), loop);
}
