/*
 * Unpacks LZSS-compressed game resources into new buffers. Each unpacker reads the unpacked size
 * from its header, allocates that many bytes and has unpack_into decode the rest, zero-filling
 * whatever the stream does not produce. Wall textures have no header and a fixed size. Sounds use
 * high-first pairs and are delta-decoded afterwards.
 */
#include "assets/packed.h"

#include "app/app.h"
#include "assets/lzss.h"
#include "resources/byte_order.h"

#include <SDL3/SDL.h>

/* A truncated stream leaves the end of the buffer unproduced; clearing it
 * keeps heap leftovers out of textures and sounds. */
static void unpack_into(const uint8_t *stream, size_t stream_length, uint8_t *buffer, size_t size, PairOrder order)
{
    const size_t written = lzss_unpack(stream, stream_length, buffer, size, order);
    SDL_memset(buffer + written, 0, size - written);
}

uint8_t *unpack_game_data(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 4)
        return nullptr;
    // Four big-endian size bytes precede the stream.
    const uint32_t size = read_be32(packed);
    uint8_t *buffer = (uint8_t *)alloc_or_die(size);
    unpack_into(packed + 4, length - 4, buffer, size, PAIR_LOW_FIRST);
    if (out_size)
        *out_size = size;
    return buffer;
}

uint8_t *unpack_sprite_shape(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 2)
        return nullptr;
    // Sprites carry a two-byte little-endian size, and a size under 2 is refused.
    const uint16_t size = read_le16(packed);
    if (size < 2)
        return nullptr;
    uint8_t *buffer = (uint8_t *)alloc_or_die(size);
    unpack_into(packed + 2, length - 2, buffer, size, PAIR_LOW_FIRST);
    if (out_size)
        *out_size = size;
    return buffer;
}

uint8_t *unpack_wall_texture(const uint8_t *packed, size_t length)
{
    uint8_t *buffer = (uint8_t *)alloc_or_die(WALL_TEXTURE_SIZE);
    unpack_into(packed, length, buffer, WALL_TEXTURE_SIZE, PAIR_LOW_FIRST);
    return buffer;
}

uint8_t *unpack_sound(const uint8_t *packed, size_t length, uint32_t *out_size)
{
    if (length < 4)
        return nullptr;
    /* Anything shorter than the sound header could never be played, so
     * it is refused before allocating. */
    const uint32_t size = read_be24(packed + 1);
    if (size < SOUND_HEADER_SIZE)
        return nullptr;
    // Unlike the other unpackers, a failed allocation here returns nullptr.
    uint8_t *buffer = (uint8_t *)SDL_malloc(size);
    if (!buffer)
        return nullptr;
    unpack_into(packed + 4, length - 4, buffer, size, PAIR_HIGH_FIRST);
    // Delta decoding covers the whole buffer, including the zero-filled tail.
    delta_decode(buffer, size);
    if (out_size)
        *out_size = size;
    return buffer;
}
