/*
 * Tests the LZSS unpacker and packer and delta_decode. A stream is groups of one flag byte
 * followed by up to eight items, read from the lowest bit up. A set bit means a literal byte. A
 * clear bit means a two-byte pair: its low 12 bits F give distance 4096 − F, and its top four bits
 * give length + 3. decode() runs lzss_unpack into an exact-size buffer prefilled with 0xCC, so
 * bytes not written stay visible. Random and garbage streams are checked against reference_unpack
 * byte for byte, and packed output is round-tripped through the unpacker in both pair orders.
 */
#include "resources/lzss.h"
#include "writer/encoders.h"
#include "writer/sample_texture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

/* The decoder written the plainest way: one byte at a time, every bound
 * checked on every item. lzss_unpack must match it byte for byte. */
size_t reference_unpack(const Bytes &in, Bytes &out, PairOrder order)
{
    // at walks the input and produced counts output bytes. The return value is how many bytes were
    // written before decoding stopped.
    size_t at = 0, produced = 0;
    while (at < in.size()) {
        const uint8_t flags = in[at++];
        for (int bit = 0; bit < 8; bit++) {
            if (flags & (1 << bit)) {
                // A literal needs one input byte and one free output byte, or decoding stops.
                if (at == in.size() || produced == out.size())
                    return produced;
                out[produced++] = in[at++];
                continue;
            }
            // A lone byte where a pair should be ends decoding.
            if (in.size() - at < 2)
                return produced;
            const uint32_t word = order == PAIR_LOW_FIRST ? (in[at] | (in[at + 1] << 8)) : ((in[at] << 8) | in[at + 1]);
            at += 2;
            // F = 0xFFF gives distance 1, and F = 0 gives the full 4096.
            const size_t distance = 4096 - (word & 0xFFF);
            // A copy reaching before the first output byte stops decoding without writing any of
            // it.
            if (distance > produced)
                return produced;
            // Length is (word >> 12) + 3, so 3 to 18 bytes.
            for (uint32_t i = 0; i < (word >> 12) + 3; i++) {
                if (produced == out.size())
                    return produced;
                // Copying one byte at a time lets a copy overlap its own output. Distance 1 with
                // length 5 repeats the last byte five times.
                out[produced] = out[produced - distance];
                produced++;
            }
        }
    }
    return produced;
}

/* Builds streams item by item. */
struct Stream {
    Bytes bytes;
    // flag_at is the index of the flag byte the next items' bits go into.
    size_t flag_at = 0;
    // Starting at 8 makes the first item open a flag byte.
    int bit = 8;

    // Opens a fresh flag byte after every eight items, then sets the item's bit for a literal or
    // leaves it clear for a pair.
    void open(bool literal)
    {
        if (bit == 8) {
            flag_at = bytes.size();
            bytes.push_back(0);
            bit = 0;
        }
        if (literal)
            bytes[flag_at] |= (uint8_t)(1 << bit);
        bit++;
    }
    Stream &literal(uint8_t b)
    {
        open(true);
        bytes.push_back(b);
        return *this;
    }
    Stream &pair(uint8_t first, uint8_t second)
    {
        open(false);
        bytes.push_back(first);
        bytes.push_back(second);
        return *this;
    }
    /* A copy of n bytes (3..18) from distance back, in the given order. */
    Stream &copy(size_t distance, size_t n, PairOrder order)
    {
        // Distance 1 and n = 18 give 4095 | (15 << 12) = 0xFFFF.
        const uint32_t word = (uint32_t)(4096 - distance) | (uint32_t)((n - 3) << 12);
        return order == PAIR_LOW_FIRST ? pair((uint8_t)word, (uint8_t)(word >> 8))
                                       : pair((uint8_t)(word >> 8), (uint8_t)word);
    }
};

struct Decoded {
    size_t count;
    Bytes out;
};

/* Decodes into a buffer of exactly `size` bytes (so the sanitizers see any
 * stray write) filled with 0xCC beforehand. */
Decoded decode(const Bytes &stream, size_t size, PairOrder order)
{
    // The copy puts the stream in an allocation of exactly its size, so a read past its end is out
    // of bounds.
    Bytes input(stream);  /* exact-size heap copy */
    Decoded d{0, Bytes(size, 0xCC)};
    // An empty input is passed as a null pointer with length 0.
    d.count = lzss_unpack(input.empty() ? nullptr : input.data(), input.size(), d.out.data(), size, order);
    return d;
}

Bytes repeat(uint8_t b, size_t n)
{
    return Bytes(n, b);
}

Bytes pattern(size_t n)
{
    Bytes b(n);
    // The values repeat only every 251 bytes, so short back-references find no matches.
    for (size_t i = 0; i < n; i++)
        b[i] = (uint8_t)(i * 7 % 251);
    return b;
}

TEST(LzssUnpack, HandMadeStreams)
{
    const Bytes prefix = pattern(3532);
    Stream low, high;
    for (uint8_t b : prefix) {
        low.literal(b);
        high.literal(b);
    }
    low.pair(0x12, 0x34);   /* F = 0x412, L = 3: 6 bytes from 3054 back */
    high.pair(0x12, 0x34);  /* F = 0x234, L = 1: 4 bytes from 3532 back */
    Bytes low_expected = prefix, high_expected = prefix;
    // The prefix holds 3532 bytes, and 3532 − 3054 = 478, so the low-first copy takes
    // prefix[478..483]. The high-first distance of 3532 lands exactly on byte 0.
    low_expected.insert(low_expected.end(), prefix.begin() + 478, prefix.begin() + 484);
    high_expected.insert(high_expected.end(), prefix.begin(), prefix.begin() + 4);

    const Bytes nineteen_x = repeat('x', 19);
    Bytes one_then_cc = {'a'};
    one_then_cc.resize(8, 0xCC);

    struct Case {
        const char *name;
        Bytes stream;
        PairOrder order;
        size_t size;
        size_t count;
        Bytes expected;  /* the whole buffer */
    };
    // F = 4095 with L = 15 is distance 1, length 18, so one 'x' becomes 19. In the two cases
    // reaching back past the start, decoding stops after 'a', and the rest stays 0xCC. The cut
    // copy fills 'y' plus nine copies to reach 10 bytes.
    const Case cases[] = {
        {"three literals", {0xFF, 'a', 'b', 'c'}, PAIR_LOW_FIRST, 3, 3, {'a', 'b', 'c'}},
        {"one literal then F=4095 L=15", Stream().literal('x').pair(0xFF, 0xFF).bytes, PAIR_LOW_FIRST, 19, 19,
         nineteen_x},
        {"0x12 0x34 low-first", low.bytes, PAIR_LOW_FIRST, low_expected.size(), low_expected.size(), low_expected},
        {"0x12 0x34 high-first", high.bytes, PAIR_HIGH_FIRST, high_expected.size(), high_expected.size(),
         high_expected},
        {"empty input", {}, PAIR_LOW_FIRST, 4, 0, repeat(0xCC, 4)},
        {"flag byte alone", {0xFF}, PAIR_LOW_FIRST, 4, 0, repeat(0xCC, 4)},
        {"half a pair", {0x00, 0xFF}, PAIR_LOW_FIRST, 4, 0, repeat(0xCC, 4)},
        {"reference before the start", Stream().literal('a').copy(2, 5, PAIR_LOW_FIRST).literal('b').bytes,
         PAIR_LOW_FIRST, 8, 1, one_then_cc},
        {"F = 0 reaches 4096 back", Stream().literal('a').pair(0x00, 0x00).bytes, PAIR_LOW_FIRST, 8, 1, one_then_cc},
        {"copy cut at the output size", Stream().literal('y').copy(1, 18, PAIR_LOW_FIRST).literal('z').bytes,
         PAIR_LOW_FIRST, 10, 10, repeat('y', 10)},
        {"literal cut at the output size", {0xFF, 'a', 'b', 'c'}, PAIR_LOW_FIRST, 2, 2, {'a', 'b'}},
        {"zero-sized output", Stream().literal('a').copy(1, 3, PAIR_LOW_FIRST).bytes, PAIR_LOW_FIRST, 0, 0, {}},
        {"stream shorter than the output", {0xFF, 'a'}, PAIR_LOW_FIRST, 3, 1, {'a', 0xCC, 0xCC}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Decoded d = decode(c.stream, c.size, c.order);
        EXPECT_EQ(d.count, c.count);
        EXPECT_EQ(d.out, c.expected);
    }
}

TEST(LzssUnpack, OverlappingCopiesRepeatTheirPattern)
{
    /* Every short distance with every length: the decoder's block copies
     * must give what a byte-by-byte copy gives. Trailing literals keep the
     * copy off the output's end, where the checked path would take it. */
    for (PairOrder order : {PAIR_LOW_FIRST, PAIR_HIGH_FIRST})
        for (size_t distance = 1; distance < 24; distance++)
            for (size_t n = 3; n <= 18; n++) {
                Stream s;
                Bytes expected;
                // Exactly `distance` literals come first, so the copy reaches back to the first
                // byte.
                for (size_t i = 0; i < distance; i++) {
                    s.literal((uint8_t)(i + 1));
                    expected.push_back((uint8_t)(i + 1));
                }
                s.copy(distance, n, order);
                // The expected bytes follow the same one-at-a-time rule, including overlap.
                for (size_t i = 0; i < n; i++)
                    expected.push_back(expected[expected.size() - distance]);
                for (size_t i = 0; i < 160; i++) {
                    s.literal((uint8_t)(200 + i % 50));
                    expected.push_back((uint8_t)(200 + i % 50));
                }
                const Decoded d = decode(s.bytes, expected.size(), order);
                ASSERT_EQ(d.out, expected) << "distance " << distance << " length " << n;
            }
}

TEST(LzssUnpack, MatchesByteByByteDecoderOnRandomItems)
{
    /* Valid items with distances biased towards the short ones where block
     * and byte copies could differ, decoded into buffers of every kind of
     * size: shorter than the stream's output, exact, longer. */
    std::mt19937 rng(7);
    for (int round = 0; round < 300; round++) {
        const PairOrder order = round % 2 ? PAIR_HIGH_FIRST : PAIR_LOW_FIRST;
        Stream s;
        size_t produced = 0;
        const int items = 1 + (int)(rng() % 2000);
        for (int i = 0; i < items; i++) {
            // The first item must be a literal, since a copy needs at least one byte behind it.
            if (produced == 0 || rng() % 3 == 0) {
                s.literal((uint8_t)rng());
                produced++;
                continue;
            }
            // Distances never exceed the bytes produced so far or the 4096-byte window.
            const size_t limit = std::min<size_t>(produced, 4096);
            const size_t distance = rng() % 2 ? 1 + rng() % std::min<size_t>(limit, 24) : 1 + rng() % limit;
            const size_t n = 3 + rng() % 16;
            s.copy(distance, n, order);
            produced += n;
        }
        // One round in three uses the exact size. The others take anything from 0 to 39 bytes past
        // the output, so cut-off copies and literals are covered.
        const size_t size = rng() % 3 == 0 ? produced : rng() % (produced + 40);
        Bytes expected(size, 0xCC);
        const size_t expected_count = reference_unpack(s.bytes, expected, order);
        const Decoded d = decode(s.bytes, size, order);
        ASSERT_EQ(d.count, expected_count) << "round " << round;
        ASSERT_EQ(d.out, expected) << "round " << round;
    }
}

TEST(LzssUnpack, GarbageAndTruncationNeverEscapeTheBuffers)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 400; round++) {
        Bytes garbage(rng() % 3000);
        for (uint8_t &b : garbage)
            b = (uint8_t)rng();
        /* Mostly literals early, so that later references land inside. */
        if (!garbage.empty() && round % 2)
            garbage[0] = 0xFF;
        const PairOrder order = round % 3 ? PAIR_LOW_FIRST : PAIR_HIGH_FIRST;
        const size_t size = rng() % 20000;
        Bytes expected(size, 0xCC);
        const size_t expected_count = reference_unpack(garbage, expected, order);
        const Decoded d = decode(garbage, size, order);
        ASSERT_EQ(d.count, expected_count);
        ASSERT_EQ(d.out, expected);
    }

    // A real packed texture is cut to every prefix length, stepping by 1 + cut / 64. Each decoded
    // part must match the start of the texture, and the rest of the buffer must stay 0xCC.
    const Bytes texture = sample_brick_texture(3);
    const Bytes packed = lzss_pack(texture, PACK_LOW_FIRST);
    Bytes full(texture.size(), 0xCC);
    reference_unpack(packed, full, PAIR_LOW_FIRST);
    for (size_t cut = 0; cut < packed.size(); cut += 1 + cut / 64) {
        const Bytes stream(packed.begin(), packed.begin() + (ptrdiff_t)cut);
        const Decoded d = decode(stream, texture.size(), PAIR_LOW_FIRST);
        ASSERT_LE(d.count, texture.size());
        ASSERT_TRUE(std::equal(d.out.begin(), d.out.begin() + (ptrdiff_t)d.count, texture.begin())) << "cut " << cut;
        ASSERT_TRUE(std::all_of(d.out.begin() + (ptrdiff_t)d.count, d.out.end(), [](uint8_t b) { return b == 0xCC; }));
    }
}

TEST(LzssPack, RoundTripsInBothOrders)
{
    std::mt19937 rng(5);
    Bytes random(10000);
    for (uint8_t &b : random)
        b = (uint8_t)rng();
    Bytes text;
    for (int i = 0; i < 400; i++)
        for (const char *w = "the quick brown fox jumps over the lazy dog "; *w; w++)
            text.push_back((uint8_t)(*w + (i % 97 == 0 ? 1 : 0)));
    Bytes small_alphabet(9000);
    for (uint8_t &b : small_alphabet)
        b = (uint8_t)(rng() % 4);

    struct Input {
        const char *name;
        Bytes data;
        bool compresses;
    };
    const Input inputs[] = {
        {"empty", {}, false},
        {"one byte", {42}, false},
        {"random", random, false},
        {"bricks", sample_brick_texture(1), true},
        {"text", text, true},
        {"four symbols", small_alphabet, true},
        {"one long run", repeat(9, 5000), true},
        {"period of 4096", [] {
             Bytes b = pattern(4096);
             Bytes twice = b;
             twice.insert(twice.end(), b.begin(), b.end());
             return twice;
         }(),
         true},
    };
    for (const Input &input : inputs)
        for (PackOrder order : {PACK_LOW_FIRST, PACK_HIGH_FIRST}) {
            SCOPED_TRACE(std::string(input.name) + (order == PACK_LOW_FIRST ? " low-first" : " high-first"));
            const Bytes packed = lzss_pack(input.data, order);
            const PairOrder unpack_order = order == PACK_LOW_FIRST ? PAIR_LOW_FIRST : PAIR_HIGH_FIRST;
            const Decoded d = decode(packed, input.data.size(), unpack_order);
            EXPECT_EQ(d.count, input.data.size());
            EXPECT_EQ(d.out, input.data);
            if (input.compresses) {
                // Compressible inputs must pack to less than half their size.
                EXPECT_LT(packed.size() * 2, input.data.size());
            }
            /* Lazy matching never does worse than 9 bits per byte. */
            EXPECT_LE(packed.size(), input.data.size() + (input.data.size() + 7) / 8);
        }
}

TEST(LzssPack, ReachesTheWholeWindow)
{
    /* 4096 distinct-looking bytes, then the first 18 again: only a copy from
     * exactly 4096 back (F = 0) finds them. */
    Bytes data = pattern(4096 + 18);
    // These bytes avoid repeats within the first 4096, so the final 18 match only the start of the
    // data.
    for (size_t i = 0; i < 4096; i++)
        data[i] = (uint8_t)(i ^ ((i >> 8) * 37));
    std::copy(data.begin(), data.begin() + 18, data.begin() + 4096);
    const Bytes packed = lzss_pack(data, PACK_LOW_FIRST);
    // Low-first bytes 0x00 0xF0 form word 0xF000: F = 0 is distance 4096, and L = 15 is 18 bytes.
    EXPECT_EQ(packed[packed.size() - 2], 0x00);  /* F = 0 */
    EXPECT_EQ(packed[packed.size() - 1], 0xF0);  /* L = 15 */
    EXPECT_EQ(decode(packed, data.size(), PAIR_LOW_FIRST).out, data);
}

TEST(DeltaDecode, RunningSumModulo256)
{
    // Each byte becomes the sum so far modulo 256: 0x80, then 0x81, then 0x81 + 0xFF = 0x180 →
    // 0x80, then 0x82.
    Bytes b = {0x80, 0x01, 0xFF, 0x02};
    delta_decode(b.data(), b.size());
    EXPECT_EQ(b, (Bytes{0x80, 0x81, 0x80, 0x82}));

    Bytes one = {0x7F};
    delta_decode(one.data(), one.size());
    EXPECT_EQ(one, Bytes{0x7F});
    // A null pointer with length 0 must not be touched.
    delta_decode(nullptr, 0);

    std::mt19937 rng(2);
    Bytes original(1000);
    for (uint8_t &v : original)
        v = (uint8_t)rng();
    // Encoding then decoding random bytes must give back the originals.
    Bytes deltas = delta_encode(original);
    delta_decode(deltas.data(), deltas.size());
    EXPECT_EQ(deltas, original);
}

}  // namespace
