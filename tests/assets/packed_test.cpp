/*
 * Tests four unpackers for packed resources, each returning a buffer released with SDL_free, or
 * null on refused input. unpack_game_data reads a 4-byte big-endian size, then an LZSS stream with
 * low-first pairs. unpack_sprite_shape reads a 2-byte little-endian size of at least 2, and
 * unpack_wall_texture always yields UNPACKED_WALL_TEXTURE_SIZE bytes. unpack_sound skips one byte,
 * reads a 24-bit big-endian size of at least 42, decodes high-first pairs and applies a running
 * sum. Most inputs are round trips through the matching encoders.
 */
#include "base/byte_order.h"
#include "resources/lzss.h"
#include "resources/packed.h"
#include "writer/encoders.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>

namespace {

// Lets Buffer free an unpacker's result with SDL_free when it leaves scope, including after a
// failed ASSERT.
struct SdlFree {
    void operator()(uint8_t *p) const { SDL_free(p); }
};
using Buffer = std::unique_ptr<uint8_t, SdlFree>;

// size must not exceed what the buffer holds.
Bytes contents(const Buffer &buffer, uint32_t size)
{
    return Bytes(buffer.get(), buffer.get() + size);
}

// Alternates 40-byte blocks: even-numbered blocks repeat their block number and odd ones are
// random. Bytes 0 to 39 are 0, 40 to 79 are random and 80 to 119 are 2, giving the encoder both
// runs and incompressible stretches.
Bytes noise(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i / 40 % 2 ? rng() : i / 40);
    return b;
}

TEST(UnpackGameData, HeaderGivesTheSize)
{
    uint32_t size = 99;
    // Three bytes cannot hold the 4-byte size, so there is no buffer.
    EXPECT_EQ(unpack_game_data(Bytes{0, 0, 0}.data(), 3, &size), nullptr);

    /* Exactly the header: a buffer of the announced size, nothing decoded. */
    const Bytes header_only = {0, 0, 0, 10};
    Buffer empty(unpack_game_data(header_only.data(), header_only.size(), &size));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(size, 10u);
    EXPECT_EQ(contents(empty, size), Bytes(10, 0));

    /* A size of 0 decodes nothing even when a stream follows. */
    const Bytes zero = {0, 0, 0, 0, 0xFF, 1, 2, 3};
    Buffer nothing(unpack_game_data(zero.data(), zero.size(), &size));
    ASSERT_NE(nothing, nullptr);
    EXPECT_EQ(size, 0u);

    const Bytes plain = noise(5000, 1);
    const Bytes packed = encode_packed_game_data(plain);
    // 5000 is 0x1388, written big-endian in the first four bytes.
    EXPECT_EQ(Bytes(packed.begin(), packed.begin() + 4), (Bytes{0x00, 0x00, 0x13, 0x88}));
    Buffer unpacked(unpack_game_data(packed.data(), packed.size(), &size));
    ASSERT_EQ(size, plain.size());
    EXPECT_EQ(contents(unpacked, size), plain);
    Buffer without_size(unpack_game_data(packed.data(), packed.size(), nullptr));  /* out size is optional */
    EXPECT_NE(without_size, nullptr);
}

TEST(UnpackGameData, SizeBeyondWhatTheStreamCanProduceIsRefused)
{
    /* Four stream bytes reach 36 bytes at most; 64 KiB of slack is allowed. */
    const Bytes reachable = {0x00, 0x01, 0x00, 0x24, 0xFF, 1, 2, 3};
    uint32_t size = 0;
    Buffer kept(unpack_game_data(reachable.data(), reachable.size(), &size));
    ASSERT_NE(kept.get(), nullptr);
    // 0x10024 is 65536 + 36, exactly the limit; 0x10025 below is one past it.
    EXPECT_EQ(size, 0x10024u);

    const Bytes beyond = {0x00, 0x01, 0x00, 0x25, 0xFF, 1, 2, 3};
    EXPECT_EQ(unpack_game_data(beyond.data(), beyond.size(), &size), nullptr);
    const Bytes huge = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
    EXPECT_EQ(unpack_game_data(huge.data(), huge.size(), &size), nullptr);
}

TEST(UnpackGameData, TruncatedStreamKeepsTheAnnouncedSize)
{
    const Bytes plain = noise(3000, 2);
    Bytes packed = encode_packed_game_data(plain);
    // Halving the packed bytes leaves a stream that ends part-way through.
    packed.resize(packed.size() / 2);
    uint32_t size = 0;
    Buffer unpacked(unpack_game_data(packed.data(), packed.size(), &size));
    ASSERT_EQ(size, plain.size());
    const Bytes got = contents(unpacked, size);
    /* What was decoded is right; the rest is cleared, not heap leftovers. */
    Bytes scratch(plain.size());
    // Decoding the same stream directly, past the 4-byte header, tells how many bytes it really
    // yields. The unpacked buffer must match the plain data up to that count and be zero after it.
    const size_t decoded = lzss_unpack(packed.data() + 4, packed.size() - 4, scratch.data(), scratch.size(),
                                       PAIR_LOW_FIRST);
    ASSERT_GT(decoded, 0u);
    ASSERT_LT(decoded, plain.size());
    EXPECT_TRUE(std::equal(got.begin(), got.begin() + (ptrdiff_t)decoded, plain.begin()));
    EXPECT_EQ(Bytes(got.begin() + (ptrdiff_t)decoded, got.end()), Bytes(plain.size() - decoded, 0));
}

TEST(UnpackSpriteShape, LittleEndianSizeOfAtLeastTwo)
{
    uint32_t size = 0;
    // One byte is too short for the size, and sizes of 1 and 0 are below the minimum of 2.
    EXPECT_EQ(unpack_sprite_shape(Bytes{0x05}.data(), 1, &size), nullptr);
    EXPECT_EQ(unpack_sprite_shape(Bytes{0x01, 0x00, 0xFF, 7}.data(), 4, &size), nullptr);
    EXPECT_EQ(unpack_sprite_shape(Bytes{0x00, 0x00}.data(), 2, &size), nullptr);

    // 0x02, 0x00 is a little-endian 2, and the stream after it yields 7 and 8.
    Buffer two(unpack_sprite_shape(Bytes{0x02, 0x00, 0xFF, 7, 8}.data(), 5, &size));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(contents(two, size), (Bytes{7, 8}));

    const Bytes plain = noise(0x0102, 3);
    const Bytes packed = encode_sprite_shape(plain);
    // 0x0102 is written low byte first.
    EXPECT_EQ(packed[0], 0x02);
    EXPECT_EQ(packed[1], 0x01);
    Buffer unpacked(unpack_sprite_shape(packed.data(), packed.size(), &size));
    ASSERT_EQ(size, 0x0102u);
    EXPECT_EQ(contents(unpacked, size), plain);
}

TEST(UnpackWallTexture, AlwaysSixteenKilobytes)
{
    const Bytes plain = noise(UNPACKED_WALL_TEXTURE_SIZE, 4);
    const Bytes packed = encode_wall_texture(plain);
    Buffer texture(unpack_wall_texture(packed.data(), packed.size()));
    EXPECT_EQ(contents(texture, UNPACKED_WALL_TEXTURE_SIZE), plain);

    // Even with no input, the result is a full-size buffer of zeros.
    Buffer blank(unpack_wall_texture(nullptr, 0));
    EXPECT_EQ(contents(blank, UNPACKED_WALL_TEXTURE_SIZE), Bytes(UNPACKED_WALL_TEXTURE_SIZE, 0));

    /* A stream that would produce more is cut at 16384 bytes. */
    Bytes longer = noise(UNPACKED_WALL_TEXTURE_SIZE + 500, 4);
    const Bytes packed_longer = encode_wall_texture(longer);
    Buffer cut(unpack_wall_texture(packed_longer.data(), packed_longer.size()));
    // The expected data is the first 16384 bytes of the longer input.
    longer.resize(UNPACKED_WALL_TEXTURE_SIZE);
    EXPECT_EQ(contents(cut, UNPACKED_WALL_TEXTURE_SIZE), longer);
}

TEST(UnpackSound, HighFirstPairsAndRunningSum)
{
    // Forty-two zero bytes, with byte 1 set to 1, precede a square wave of amplitude 100 that
    // flips every 25 samples, with i % 7 added.
    Bytes sound(42, 0);
    sound[1] = 1;
    for (int i = 0; i < 3000; i++)
        sound.push_back((uint8_t)(128 + 100 * ((i / 25) % 2 ? 1 : -1) + i % 7));
    const Bytes packed = encode_sound(sound, 0xAB);  /* the first byte means nothing */
    EXPECT_EQ(packed[0], 0xAB);
    // The size is the 24-bit big-endian value after the first byte.
    EXPECT_EQ(read_be24(packed.data() + 1), sound.size());
    uint32_t size = 0;
    Buffer unpacked(unpack_sound(packed.data(), packed.size(), &size));
    ASSERT_EQ(size, sound.size());
    EXPECT_EQ(contents(unpacked, size), sound);

    /* Read low-first, the same stream gives something else. */
    uint32_t game_size = 0;
    Bytes as_game_data = packed;
    // With the first byte cleared, the header reads as a 32-bit big-endian size equal to the
    // sound's, so unpack_game_data decodes the same stream low-first. Even after delta_decode adds
    // the running sum, the bytes differ, which shows that the pair order matters.
    as_game_data[0] = 0;
    Buffer other(unpack_game_data(as_game_data.data(), as_game_data.size(), &game_size));
    delta_decode(other.get(), game_size);
    EXPECT_NE(contents(other, game_size), sound);
}

TEST(UnpackSound, ShorterThanItsHeaderFails)
{
    uint32_t size = 0;
    EXPECT_EQ(unpack_sound(Bytes{0, 0, 0}.data(), 3, &size), nullptr);
    // Sizes 0, 1 and 41 are refused even with stream bytes after them; 42 is the smallest
    // accepted, as the next case shows.
    for (uint32_t announced : {0u, 1u, 41u}) {
        const Bytes p = {0, 0, 0, (uint8_t)announced, 0xFF, 1, 2, 3};
        EXPECT_EQ(unpack_sound(p.data(), p.size(), &size), nullptr) << announced;
    }
    const Bytes silent = encode_sound(Bytes(42, 0x10));
    Buffer sound(unpack_sound(silent.data(), silent.size(), &size));
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(size, 42u);
    EXPECT_EQ(contents(sound, size), Bytes(42, 0x10));

    /* Header of 42 and no stream: a buffer of zeros whose running sum is 0. */
    const Bytes bare = {0x55, 0, 0, 42};
    Buffer zeros(unpack_sound(bare.data(), bare.size(), &size));
    ASSERT_NE(zeros, nullptr);
    EXPECT_EQ(contents(zeros, 42), Bytes(42, 0));
}

TEST(PackedFramings, GarbageNeverCrashes)
{
    std::mt19937 rng(9);
    for (int round = 0; round < 500; round++) {
        Bytes garbage(rng() % 600);
        for (uint8_t &b : garbage)
            b = (uint8_t)rng();
        /* Keep announced sizes small so that the rounds stay quick. */
        if (garbage.size() >= 4) {
            // With byte 0 cleared and byte 1 at most 1, the game-data and sound sizes stay below
            // 0x20000 and the sprite-shape size is at most 256.
            garbage[0] = 0;
            garbage[1] = (uint8_t)(garbage[1] & 0x01);
        }
        uint32_t size = 0;
        // SDL_free accepts null, so refused inputs need no check; only a crash or a sanitizer
        // report fails this test.
        SDL_free(unpack_game_data(garbage.data(), garbage.size(), &size));
        SDL_free(unpack_sprite_shape(garbage.data(), garbage.size(), &size));
        SDL_free(unpack_wall_texture(garbage.data(), garbage.size()));
        SDL_free(unpack_sound(garbage.data(), garbage.size(), &size));
    }
}

}  // namespace
