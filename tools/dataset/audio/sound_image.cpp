#include "dataset/audio/sound_image.h"

#include <algorithm>
#include <cmath>

Bytes pcm_to_u8(const std::vector<float> &samples)
{
    Bytes out(samples.size());
    for (size_t i = 0; i < samples.size(); i++) {
        const float v = std::clamp(samples[i], -1.0f, 1.0f);
        out[i] = (uint8_t)std::clamp((int)std::lround(128.0 + v * 127.0), 0, 255);
    }
    return out;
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
