#include "resources/lzss.h"

#include <cstring>

/* Worst case of one group: a flag byte and eight two-byte references in,
 * eight 18-byte copies out. While at least this much input and output is
 * left, a whole group is decoded without per-item bounds checks. */
constexpr size_t GROUP_MAX_INPUT = 1 + 8 * 2;
constexpr size_t GROUP_MAX_OUTPUT = 8 * 18;

static inline uint32_t pair_word(const uint8_t *p, PairOrder order)
{
    return order == PAIR_LOW_FIRST ? (uint32_t)(p[0] | (p[1] << 8)) : (uint32_t)((p[0] << 8) | p[1]);
}

/* Copies n bytes (3..18) from distance back, with the result of a
 * byte-by-byte copy in increasing order. At a distance of 8 or more every
 * 8-byte chunk reads only bytes that are already final, so chunks may
 * overlap each other without changing the result. */
static inline void copy_back(uint8_t *dst, size_t distance, size_t n)
{
    const uint8_t *src = dst - distance;
    if (distance >= 8) {
        if (n >= 8) {
            std::memcpy(dst, src, 8);
            if (n > 16) {
                std::memcpy(dst + 8, src + 8, 8);
            }
            std::memcpy(dst + n - 8, src + n - 8, 8);
        } else if (n >= 4) {
            std::memcpy(dst, src, 4);
            std::memcpy(dst + n - 4, src + n - 4, 4);
        } else {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
    } else if (distance == 1) {
        std::memset(dst, src[0], n);
    } else {
        for (size_t i = 0; i < n; i++) {
            dst[i] = src[i];
        }
    }
}

template <PairOrder ORDER>
static size_t unpack(const uint8_t *input, size_t input_length, uint8_t *output, size_t output_size)
{
    const uint8_t *in = input;
    const uint8_t *const in_end = input + input_length;
    uint8_t *out = output;
    uint8_t *const out_end = output + output_size;

    while (in < in_end) {
        unsigned flags = *in++;

        if ((size_t)(in_end - in) >= GROUP_MAX_INPUT - 1 && (size_t)(out_end - out) >= GROUP_MAX_OUTPUT) {
            if (flags == 0xFF) {
                std::memcpy(out, in, 8);
                in += 8;
                out += 8;
                continue;
            }
            for (int bit = 0; bit < 8; bit++, flags >>= 1) {
                if (flags & 1) {
                    *out++ = *in++;
                    continue;
                }
                const uint32_t word = pair_word(in, ORDER);
                in += 2;
                const size_t distance = PACKED_WINDOW - (word & 0x0FFF);
                if (distance > (size_t)(out - output)) {
                    return (size_t)(out - output);
                }
                const size_t n = (word >> 12) + 3;
                copy_back(out, distance, n);
                out += n;
            }
            continue;
        }

        for (int bit = 0; bit < 8; bit++, flags >>= 1) {
            if (flags & 1) {
                if (in == in_end || out == out_end) {
                    return (size_t)(out - output);
                }
                *out++ = *in++;
                continue;
            }
            if (in_end - in < 2) {
                return (size_t)(out - output);
            }
            const uint32_t word = pair_word(in, ORDER);
            in += 2;
            const size_t distance = PACKED_WINDOW - (word & 0x0FFF);
            if (distance > (size_t)(out - output)) {
                return (size_t)(out - output);
            }
            const size_t n = (word >> 12) + 3;
            const size_t room = (size_t)(out_end - out);
            if (n >= room) {
                const uint8_t *src = out - distance;
                for (size_t i = 0; i < room; i++) {
                    out[i] = src[i];
                }
                return output_size;
            }
            copy_back(out, distance, n);
            out += n;
        }
    }
    return (size_t)(out - output);
}

size_t lzss_unpack(const uint8_t *input, size_t input_length, uint8_t *output, size_t output_size, PairOrder order)
{
    if (order == PAIR_LOW_FIRST) {
        return unpack<PAIR_LOW_FIRST>(input, input_length, output, output_size);
    }
    return unpack<PAIR_HIGH_FIRST>(input, input_length, output, output_size);
}

void delta_decode(uint8_t *buffer, size_t size)
{
    for (size_t i = 1; i < size; i++) {
        buffer[i] = (uint8_t)(buffer[i] + buffer[i - 1]);
    }
}
