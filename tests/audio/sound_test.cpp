/* Sounds from 'snd ' and 'csnd' resources, and the scenario's sound table. */
#include "audio_fixture.h"

#include "base/byte_order.h"

namespace {

using SoundLoading = AudioFixture;

// One load attempt: the image is a 42-byte header plus image_size - 42 samples, and expect_note is
// the base note the entry should end with.
struct SoundCase {
    const char *what;
    size_t image_size;      /* bytes of the whole image; below 42 is cut short */
    uint32_t rate;
    uint8_t base_note;
    bool loads;
    uint8_t expect_note;
};

Bytes image_of_size(const SoundCase &c)
{
    // The samples are 0x80, the midpoint of unsigned 8-bit; the image is then truncated to
    // image_size, so the 41 and 20 byte cases lose part of the header.
    Bytes image = sound_image(Bytes(c.image_size > 42 ? c.image_size - 42 : 0, 0x80), c.rate, 0, 0, c.base_note);
    image.resize(c.image_size);
    return image;
}

TEST_F(SoundLoading, ImagesInBothFormsLoadByTheHeaderRules)
{
    const SoundCase cases[] = {
        {"plain", 1042, 22254, 72, true, 72},
        {"base note 0 means 60", 500, 11127, 0, true, 60},
        {"exactly the header: no samples", 42, 22254, 60, true, 60},
        {"shorter than the header", 41, 22254, 60, false, 0},
        {"shorter than its rate field", 20, 22254, 60, false, 0},
        {"rate 0 would never play", 500, 0, 60, false, 0},
    };
    // Each case runs as plain 'snd ' and as 'csnd' packed by encode_sound, and both must give the
    // same result.
    for (bool packed : {false, true}) {
        for (const SoundCase &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (packed ? " csnd" : " snd"));
            audio_reset_all();
            const Bytes image = image_of_size(c);
            open_file({packed ? ForkResource{fourcc("csnd"), 7, encode_sound(image)}
                              : ForkResource{fourcc("snd "), 7, image}});
            SoundSample entry = {};
            // The id is set beforehand and checked afterwards, so the loader must keep it whether
            // or not it loads.
            entry.id = 7;
            ASSERT_EQ(load_sound_sample(resources.main_file, &entry, 7), c.loads);
            EXPECT_EQ(entry.id, 7);
            if (c.loads) {
                EXPECT_EQ(entry.sample_count, c.image_size - 42);
                EXPECT_EQ(entry.sample_rate, c.rate);
                EXPECT_EQ(entry.base_note, c.expect_note);
                // The samples point into the loaded image, just past the 42-byte header.
                EXPECT_EQ(entry.samples, entry.image + 42);
            } else {
                EXPECT_EQ(entry.samples, nullptr);
            }
            // Freed in every case, including the failed loads.
            sound_sample_free(&entry);
        }
    }
}

TEST_F(SoundLoading, PackedFormComesFirstAndLoopPointsAreKept)
{
    const Bytes plain = sound_image(sine_samples(300, 0), 22254, 10, 200, 60);
    const Bytes packed = sound_image(sine_samples(900, 0), 11025, 100, 800, 48);
    // Both forms share id 5, and every expected value is the packed one's, so 'csnd' wins.
    open_file({{fourcc("snd "), 5, plain}, {fourcc("csnd"), 5, encode_sound(packed)}});
    SoundSample entry = {};
    ASSERT_TRUE(load_sound_sample(resources.main_file, &entry, 5));
    EXPECT_EQ(entry.sample_count, 900u);
    EXPECT_EQ(entry.loop_start, 100u);
    EXPECT_EQ(entry.loop_end, 800u);
    EXPECT_EQ(entry.base_note, 48);
    sound_sample_free(&entry);
}

TEST(SoundLoops, UsableOnlyInsideTheSamples)
{
    // Usable only when start is below end and end is at most the count. 0..300 of 300 passes;
    // 0..301 and the reversed, empty and zero ranges do not.
    struct { uint32_t start, end, count; bool usable; } cases[] = {
        {10, 200, 300, true}, {0, 300, 300, true}, {0, 301, 300, false}, {200, 10, 300, false},
        {50, 50, 300, false}, {0, 0, 0, false},
    };
    for (const auto &c : cases) {
        SoundSample s = {};
        s.loop_start = c.start;
        s.loop_end = c.end;
        s.sample_count = c.count;
        EXPECT_EQ(sound_loop_is_usable(s), c.usable) << c.start << ".." << c.end << " of " << c.count;
    }
}

using SoundTableTest = AudioFixture;

TEST_F(SoundTableTest, ScenarioFirstThenMainAndTheListEndsAtTheMark)
{
    open_file({{fourcc("snd "), 128, sound_image(Bytes(100, 1), 22254)},
               {fourcc("snd "), 129, sound_image(Bytes(200, 2), 22254)},
               {fourcc("snd "), 131, sound_image(Bytes(50, 3), 22254)}});
    // The second file, opened with true, holds a packed 129 that takes the place of the main
    // file's copy.
    open_file({{fourcc("csnd"), 129, encode_sound(sound_image(Bytes(300, 4), 11127))}}, true);
    // 0xFFFF marks the end, so 131 is never looked at, although the count is 5.
    const uint16_t ids[] = {128, 129, 130, 0xFFFF, 131};
    build_sound_table(ids, 5);
    // Three entries, the ids before the mark, even though 130 loads nothing.
    ASSERT_EQ(sound_table.count, 3u);
    ASSERT_NE(sound_table_find(128), nullptr);
    EXPECT_EQ(sound_table_find(128)->sample_count, 100u);
    ASSERT_NE(sound_table_find(129), nullptr);
    EXPECT_EQ(sound_table_find(129)->sample_count, 300u) << "the scenario's copy";
    EXPECT_EQ(sound_table_find(129)->samples[0], 4);
    EXPECT_EQ(sound_table_find(130), nullptr) << "in the list but nowhere to load";
    EXPECT_EQ(sound_table_find(131), nullptr) << "after the end mark";

    /* A list without an end mark is bounded by its count. */
    const uint16_t two[] = {128, 129};
    // A count of 1 keeps only 128.
    build_sound_table(two, 1);
    EXPECT_EQ(sound_table.count, 1u);
    EXPECT_EQ(sound_table_find(129), nullptr);
}

TEST_F(SoundTableTest, AnUnsortedListSimplyMisses)
{
    /* The lookup is a binary search, so the list must be ascending; an
     * out-of-order id is not found rather than searched for. */
    std::vector<ForkResource> list;
    for (uint16_t id = 128; id < 135; id++) {
        list.push_back({fourcc("snd "), id, sound_image(Bytes(10, (uint8_t)id), 22254)});
    }
    open_file(list);
    // Seven entries put 134 at the middle index 3, the first one the search checks. 131, 132 and
    // 133 sit to its right but are smaller, so the search moves left into 128..130 and misses
    // them.
    const uint16_t ids[] = {128, 129, 130, 134, 131, 132, 133};
    build_sound_table(ids, 7);
    EXPECT_NE(sound_table_find(128), nullptr);
    EXPECT_NE(sound_table_find(134), nullptr) << "the middle entry is found";
    EXPECT_EQ(sound_table_find(131), nullptr) << "the search turns left at 134";
    EXPECT_EQ(sound_table_find(133), nullptr);
}

}  // namespace
