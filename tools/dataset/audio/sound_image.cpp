#include "dataset/audio/sound_image.h"

#include <algorithm>
#include <cmath>

/* Rounding leaves a small DC of up to half a step; of a few offsets
 * within one step, the one whose rounded samples from `mean_from` on (a
 * loop's) average closest to silence is used. Samples that are silent stay exactly silent. */
Bytes pcm_to_u8(const std::vector<float> &samples, size_t mean_from)
{
    Bytes out(samples.size()), best;
    double best_mean = 1e9;
    for (int k = -16; k < 16; k++) {
        const double offset = k / 32.0;
        long sum = 0;
        for (size_t i = 0; i < samples.size(); i++) {
            const double v = std::clamp((double)samples[i], -1.0, 1.0) * 128.0;
            const int step = std::fabs(v) < 0.5 ? 0 : std::clamp((int)std::lround(v + offset), -128, 127);
            out[i] = (uint8_t)(128 + step);
            sum += i >= mean_from ? step : 0;
        }
        const double mean = std::fabs((double)sum / (double)std::max<size_t>(1, samples.size() - std::min(mean_from, samples.size())));
        if (mean < best_mean) {
            best_mean = mean;
            best = out;
        }
    }
    return best;
}

Bytes sound_image(const Bytes &u8_samples, uint32_t rate, uint32_t loop_start, uint32_t loop_end, uint8_t base_note)
{
    Bytes out;
    put_be16(out, 1);          /* format 1 */
    put_be16(out, 1);          /* one data format: */
    put_be16(out, 5);          /* sampled sound */
    put_be32(out, 0x80);       /* mono */
    put_be16(out, 1);          /* one command: */
    put_be16(out, 0x8051);     /* buffer command, its data in this resource */
    put_be16(out, 0);
    put_be32(out, 20);         /* the header's offset */
    put_be32(out, 0);          /* samples follow the header */
    put_be32(out, (uint32_t)u8_samples.size());
    put_be32(out, rate << 16); /* 16.16 fixed point */
    put_be32(out, loop_start);
    put_be32(out, loop_end);
    put_u8(out, 0);            /* standard header: 8-bit offset binary */
    put_u8(out, base_note);
    put_bytes(out, u8_samples);
    return out;
}
