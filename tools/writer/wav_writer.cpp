/*
 * Builds a RIFF WAVE in memory: the RIFF header, a fmt chunk and, for floats only, a fact chunk
 * holding the frame count. Then comes the data chunk, padded to an even length.
 */
#include "writer/wav_writer.h"

#include <cstring>

constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;

static Bytes wav(uint16_t format, int channels, uint32_t rate, int bytes_per_sample, const uint8_t *data, size_t size,
                 size_t frames)
{
    const bool is_float = format == WAVE_FORMAT_IEEE_FLOAT;
    Bytes out;
    put_text(out, "RIFF");
    // The RIFF size counts "WAVE" (4 bytes), the fmt chunk (24 bytes, plus 2 for float), the fact
    // chunk (12 bytes, float only), the data header (8 bytes), the data and any pad byte. For
    // example, 1001 u8 samples give 4 + 24 + 8 + 1001 + 1 = 1038.
    put_le32(out, (uint32_t)(4 + (8 + 16 + (is_float ? 2 : 0)) + (is_float ? 12 : 0) + 8 + size + (size & 1)));
    put_text(out, "WAVE");
    put_text(out, "fmt ");
    put_le32(out, is_float ? 18 : 16);
    put_le16(out, format);
    put_le16(out, (uint32_t)channels);
    put_le32(out, rate);
    // The byte rate is rate × channels × bytes per sample. For example, 44100 Hz stereo float
    // gives 352800.
    put_le32(out, rate * (uint32_t)(channels * bytes_per_sample));
    put_le16(out, (uint32_t)(channels * bytes_per_sample));
    put_le16(out, (uint32_t)(8 * bytes_per_sample));
    if (is_float) {
        put_le16(out, 0);  /* no extension */
        put_text(out, "fact");
        put_le32(out, 4);
        put_le32(out, (uint32_t)frames);
    }
    put_text(out, "data");
    // The data size leaves out the pad byte added below.
    put_le32(out, (uint32_t)size);
    out.insert(out.end(), data, data + size);
    if (size & 1) {
        out.push_back(0);
    }
    return out;
}

Bytes wav_encode_float(const float *samples, size_t frame_count, int channels, uint32_t rate)
{
    // The size is frames × channels × 4 bytes; 100 stereo frames take 800 bytes.
    const size_t size = frame_count * (size_t)channels * sizeof(float);
    Bytes bytes(size);
    /* Little-endian IEEE floats: the host's own on every machine we build on. */
    std::memcpy(bytes.data(), samples, size);
    return wav(WAVE_FORMAT_IEEE_FLOAT, channels, rate, 4, bytes.data(), size, frame_count);
}

Bytes wav_encode_u8(const uint8_t *samples, size_t count, uint32_t rate)
{
    return wav(WAVE_FORMAT_PCM, 1, rate, 1, samples, count, count);
}
