#include "resources/packed.h"

#include "base/byte_order.h"
#include "base/fatal.h"
#include "resources/lzss.h"

#include <SDL3/SDL.h>

/* Zeroed, so that what a truncated stream never produced is not heap
 * leftovers; calloc also leaves an absurd announced size as untouched
 * address space instead of committing it. */
static uint8_t *zeroed_or_die(size_t size)
{
    void *block = SDL_calloc(1, size ? size : 1);
    if (!block) {
        fatal_error("Out of memory");
    }
    return (uint8_t *)block;
}

/* Every two stream bytes produce at most 18 output bytes, so a size far
 * beyond nine times the stream can only come from a damaged resource; the
 * slack keeps header-only resources with a small size working. */
constexpr uint64_t UNPACKED_SLACK = 65536;

uint8_t *unpack_game_data(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 4) {
        return nullptr;
    }
    const uint32_t size = read_be32(packed);
    if (size > 9 * (uint64_t)(length - 4) + UNPACKED_SLACK) {
        return nullptr;
    }
    uint8_t *buffer = zeroed_or_die(size);
    lzss_unpack(packed + 4, length - 4, buffer, size, PAIR_LOW_FIRST);
    if (out_size) {
        *out_size = size;
    }
    return buffer;
}

uint8_t *unpack_sprite_shape(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 2) {
        return nullptr;
    }
    const uint16_t size = read_le16(packed);
    if (size < 2) {
        return nullptr;
    }
    uint8_t *buffer = zeroed_or_die(size);
    lzss_unpack(packed + 2, length - 2, buffer, size, PAIR_LOW_FIRST);
    if (out_size) {
        *out_size = size;
    }
    return buffer;
}

uint8_t *unpack_wall_texture(const uint8_t *packed, size_t length)
{
    uint8_t *buffer = zeroed_or_die(UNPACKED_WALL_TEXTURE_SIZE);
    lzss_unpack(packed, length, buffer, UNPACKED_WALL_TEXTURE_SIZE, PAIR_LOW_FIRST);
    return buffer;
}

uint8_t *unpack_sound(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 4) {
        return nullptr;
    }
    /* Anything shorter than the sound header could never be played, so
     * it is refused before allocating. */
    const uint32_t size = read_be24(packed + 1);
    if (size < SOUND_HEADER_SIZE) {
        return nullptr;
    }
    uint8_t *buffer = (uint8_t *)SDL_calloc(1, size);
    if (!buffer) {
        return nullptr;
    }
    lzss_unpack(packed + 4, length - 4, buffer, size, PAIR_HIGH_FIRST);
    delta_decode(buffer, size);
    if (out_size) {
        *out_size = size;
    }
    return buffer;
}
