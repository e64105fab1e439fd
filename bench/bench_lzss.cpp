/* Unpacking a wall texture, the decoder's hot path at every level start,
 * next to a plain copy of the same 16 KiB as the ceiling. */
#include "resources/lzss.h"
#include "writer/encoders.h"
#include "writer/sample_texture.h"

#include <benchmark/benchmark.h>
#include <cstring>

static const Bytes &texture()
{
    static const Bytes bytes = sample_brick_texture(1);
    return bytes;
}

static void BM_LzssUnpackTexture(benchmark::State &state)
{
    const Bytes packed = lzss_pack(texture(), PACK_LOW_FIRST);
    Bytes out(texture().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(lzss_unpack(packed.data(), packed.size(), out.data(), out.size(), PAIR_LOW_FIRST));
        benchmark::ClobberMemory();
    }
    if (out != texture())
        state.SkipWithError("unpacked texture differs");
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)out.size());
    state.counters["packed_bytes"] = (double)packed.size();
}
BENCHMARK(BM_LzssUnpackTexture);

static void BM_MemcpyTexture(benchmark::State &state)
{
    const Bytes &in = texture();
    Bytes out(in.size());
    for (auto _ : state) {
        std::memcpy(out.data(), in.data(), in.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed((int64_t)state.iterations() * (int64_t)out.size());
}
BENCHMARK(BM_MemcpyTexture);
