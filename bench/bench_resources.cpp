/* Opening a resource file the size of the application's fork, and looking
 * resources up in it. */
#include "base/byte_order.h"
#include "resources/resource_file.h"
#include "writer/fork_writer.h"

#include <benchmark/benchmark.h>
#include <filesystem>

// Builds, once per process, a MacBinary-wrapped resource fork of 3000 resources of 64 bytes (six
// types, 500 each) and caches its temporary path for later calls.
static std::string large_fork_path()
{
    static std::string path;
    if (path.empty()) {
        std::vector<ForkResource> list;
        const uint32_t types[] = {fourcc("KDAT"), fourcc("PICT"), fourcc("snd "), fourcc("csnd"), fourcc("Midi"),
                                  fourcc("INST")};
        for (uint32_t type : types) {
            for (uint16_t i = 0; i < 500; i++) {
                // Ids run down from 1000 as i goes 0 to 499, ending at 501; each body is filled
                // with the byte i.
                list.push_back({type, (uint16_t)(1000 - i), Bytes(64, (uint8_t)i)});
            }
        }
        path = (std::filesystem::temp_directory_path() / "stahl-bench-fork.bin").string();
        MacFileInfo info;
        info.name = "Bench";
        write_file(path, wrap_macbinary(compose_resource_fork(list), info));
    }
    return path;
}

static void BM_ResourceFileOpen(benchmark::State &state)
{
    const std::string path = large_fork_path();
    // The timed work is a full open followed by a close.
    for (auto _ : state) {
        ResourceFile *file = resource_file_open(path.c_str(), nullptr);
        benchmark::DoNotOptimize(file);
        resource_file_close(file);
    }
}
BENCHMARK(BM_ResourceFileOpen);

static void BM_ResourceFind(benchmark::State &state)
{
    ResourceFile *file = resource_file_open(large_fork_path().c_str(), nullptr);
    uint16_t id = 501;
    for (auto _ : state) {
        benchmark::DoNotOptimize(resource_find(file, fourcc("Midi"), id));
        // Cycles through 501 to 1000 and wraps back, so every lookup asks for a Midi id the fork
        // holds.
        id = id == 1000 ? 501 : id + 1;
    }
    resource_file_close(file);
}
BENCHMARK(BM_ResourceFind);
