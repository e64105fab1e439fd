/* The back-reference decoder and its four framings on arbitrary bytes. The
 * first byte picks the framing (or the raw decoder, checked against a
 * byte-at-a-time decoder); the rest is the resource. */
#include "base/byte_order.h"
#include "resources/lzss.h"
#include "resources/packed.h"

#include <SDL3/SDL.h>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

/* Announced sizes beyond this are valid but only cost the fuzzer time. */
constexpr uint32_t MAX_ANNOUNCED = 1u << 20;

// A byte-at-a-time reference decoder. Each flag byte governs eight items, lowest bit first: a set
// bit copies one literal, a clear bit reads a two-byte pair whose low 12 bits give the distance
// back from PACKED_WINDOW and whose top nibble plus 3 gives the run, so a top nibble of 2 copies 5
// bytes.
static size_t plain_unpack(const uint8_t *in, size_t length, uint8_t *out, size_t size, PairOrder order)
{
    size_t at = 0, produced = 0;
    while (at < length) {
        const uint8_t flags = in[at++];
        for (int bit = 0; bit < 8; bit++) {
            if (flags & (1 << bit)) {
                if (at == length || produced == size)
                    return produced;
                out[produced++] = in[at++];
                continue;
            }
            if (length - at < 2)
                return produced;
            const uint32_t word = order == PAIR_LOW_FIRST ? read_le16(in + at) : read_be16(in + at);
            at += 2;
            const size_t distance = PACKED_WINDOW - (word & 0xFFF);
            // A distance reaching before the first output byte stops decoding, with what has been
            // produced so far returned.
            if (distance > produced)
                return produced;
            for (uint32_t i = 0; i < (word >> 12) + 3; i++) {
                if (produced == size)
                    return produced;
                // Copying one byte at a time lets a run overlap its own output, so a distance of 1
                // repeats the last byte.
                out[produced] = out[produced - distance];
                produced++;
            }
        }
    }
    return produced;
}

static void check_raw(const uint8_t *data, size_t size)
{
    if (size < 3)
        return;
    // Byte 0 chose this branch, so bytes 1 and 2 give the output size as big-endian, at most
    // 65535.
    const size_t out_size = read_be16(data + 1);
    for (PairOrder order : {PAIR_LOW_FIRST, PAIR_HIGH_FIRST}) {
        uint8_t *fast = (uint8_t *)SDL_malloc(out_size + 1);
        uint8_t *plain = (uint8_t *)SDL_malloc(out_size + 1);
        // Both buffers start with the same pattern, so bytes neither decoder writes still compare
        // equal.
        SDL_memset(fast, 0xA5, out_size);
        SDL_memset(plain, 0xA5, out_size);
        const size_t a = lzss_unpack(data + 3, size - 3, fast, out_size, order);
        const size_t b = plain_unpack(data + 3, size - 3, plain, out_size, order);
        if (a != b || std::memcmp(fast, plain, out_size) != 0)
            std::abort();
        SDL_free(fast);
        SDL_free(plain);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint8_t *resource = data + 1;
    const size_t length = size - 1;
    uint32_t out_size = 0;
    // Selector values 0 to 3 pick a framing and 4 the raw check; a first byte of 9 gives 4.
    switch (data[0] % 5) {
    case 0:
        // Read as a big-endian 32-bit size at the start; the sound branch reads 24 bits after one
        // byte.
        if (length >= 4 && read_be32(resource) > MAX_ANNOUNCED)
            return 0;
        SDL_free(unpack_game_data(resource, length, &out_size));
        break;
    case 1:
        SDL_free(unpack_sprite_shape(resource, length, &out_size));
        break;
    case 2:
        SDL_free(unpack_wall_texture(resource, length));
        break;
    case 3:
        if (length >= 4 && read_be24(resource + 1) > MAX_ANNOUNCED)
            return 0;
        SDL_free(unpack_sound(resource, length, &out_size));
        break;
    default:
        check_raw(data, size);
        break;
    }
    return 0;
}
