/*
 * Exercises picture_decode, which turns a 'PICT' resource holding an indexed PackBits pixel map
 * into an 8-bit SDL surface with its own 256-entry palette, and then the loaders and writers built
 * around it. Inputs come mostly from encode_pict and encode_pict_rows, whose layout puts the
 * opcode word at 52, the row byte count at 54 and the first row's packed count at 2174. Other
 * inputs come from an external converter. Later tests open a raw resource fork as the global
 * resources.main_file, and MainFileFixture's TearDown closes it and clears resources so that each
 * test starts empty.
 */
#include "assets/picture.h"
#include "base/byte_order.h"
#include "resources/game_data.h"
#include "support/colour_match.h"
#include "support/external_tools.h"
#include "support/temp_folder.h"
#include "writer/encoders.h"
#include "writer/fork_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Destroys each decoded surface at scope end, so an ASSERT that returns early leaves nothing
// behind.
struct SurfaceDestroy {
    void operator()(SDL_Surface *s) const { SDL_DestroySurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDestroy>;

// Gives a null Surface when picture_decode refuses the bytes; tests compare it with nullptr.
Surface decode(const Bytes &pict)
{
    Bytes exact(pict);  /* an exact-size heap copy so sanitizers see overreads */
    return Surface(picture_decode(exact.data(), (uint32_t)exact.size()));
}

// Entry i is (i, 255 - i, i / 2) widened by rgb16_from_8, and the decoded palette must give these
// 8-bit values back, so entry 127 reads as (127, 128, 63).
std::vector<Rgb16> grey_ramp()
{
    std::vector<Rgb16> colors(256);
    for (int i = 0; i < 256; i++)
        colors[i] = rgb16_from_8(Rgb8{(uint8_t)i, (uint8_t)(255 - i), (uint8_t)(i / 2)});
    return colors;
}

// Alternates 5-column bands: even bands hold y % 11, repeated across the band, and odd bands hold
// x * 3 + y, which changes at every pixel. For example, (5, 1) gives 16 and (0, 12) gives 1.
IndexedImage test_image(uint16_t width, uint16_t height)
{
    IndexedImage image{width, height, Bytes((size_t)width * height)};
    for (size_t y = 0; y < height; y++)
        for (size_t x = 0; x < width; x++)
            image.pixels[y * width + x] = (uint8_t)(x / 5 % 2 ? x * 3 + y : y % 11);
    return image;
}

/* The picture's pixels, row by row, without the padding beyond the width. */
Bytes surface_pixels(const SDL_Surface *s)
{
    Bytes out;
    for (int y = 0; y < s->h; y++) {
        const uint8_t *row = (const uint8_t *)s->pixels + (size_t)y * s->pitch;
        out.insert(out.end(), row, row + s->w);
    }
    return out;
}

// Only the size fields are set. The rows passed with it to encode_pict_rows are already PackBits
// items, so tests can build rows that the encoder would not.
PictFrame frame_of(uint16_t width, uint16_t height, uint16_t row_bytes)
{
    PictFrame f;
    f.width = width;
    f.height = height;
    f.row_bytes = row_bytes;
    return f;
}

TEST(PictureDecode, SurfaceOwnsItsPixelsAndPalette)
{
    const IndexedImage image = test_image(37, 13);
    const Surface s = decode(encode_pict(image, grey_ramp()));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 37);
    EXPECT_EQ(s->h, 13);
    EXPECT_EQ(s->pitch, 38);  /* the row byte count, padding kept */
    EXPECT_EQ(s->format, SDL_PIXELFORMAT_INDEX8);
    EXPECT_EQ(surface_pixels(s.get()), image.pixels);
    // The surface records its pixel buffer under the "Stahl.pixels" property, and that pointer
    // must equal s->pixels.
    EXPECT_EQ(SDL_GetPointerProperty(SDL_GetSurfaceProperties(s.get()), "Stahl.pixels", nullptr), s->pixels);

    const SDL_Palette *palette = SDL_GetSurfacePalette(s.get());
    ASSERT_NE(palette, nullptr);
    ASSERT_EQ(palette->ncolors, 256);
    for (int i : {0, 1, 127, 255}) {
        EXPECT_TRUE(colour_is(palette->colors[i], i, 255 - i, i / 2)) << "entry " << i;
        EXPECT_EQ(palette->colors[i].a, 255);
    }
}

TEST(PictureDecode, ColourComponentsDivideBy257)
{
    std::vector<Rgb16> colors(256, Rgb16{0, 0, 0});
    colors[3] = Rgb16{0xFFFF, 0x8000, 0x0101};
    colors[4] = Rgb16{0x0100, 0xFFFE, 0x00FF};
    const Surface s = decode(encode_pict(test_image(8, 2), colors));
    ASSERT_NE(s, nullptr);
    const SDL_Color *c = SDL_GetSurfacePalette(s.get())->colors;
    // Components are divided by 257 and truncated: 0x8000 is 32768 / 257 = 127.5, giving 127, and
    // 0xFFFE gives 254, while 0x0100 and 0x00FF both fall to 0.
    EXPECT_TRUE(colour_is(c[3], 255, 127, 1));
    EXPECT_TRUE(colour_is(c[4], 0, 254, 0));
}

TEST(PictureDecode, RowCountWidthFollowsTheRowByteCount)
{
    // A row byte count of 250 keeps the first row's count in the single byte at 2174, while 251
    // puts a big-endian 16-bit count there; both must decode to the same pixels.
    for (uint16_t row_bytes : {250, 251}) {
        SCOPED_TRACE(row_bytes);
        const IndexedImage image = test_image(row_bytes, 3);
        const Bytes pict = encode_pict(image, grey_ramp(), row_bytes);
        const Bytes first_row = packbits_encode(image.pixels.data(), row_bytes);
        if (row_bytes == 250) {
            EXPECT_EQ(pict[2174], first_row.size());
        } else {
            EXPECT_EQ(read_be16(pict.data() + 2174), first_row.size());
        }
        const Surface s = decode(pict);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(surface_pixels(s.get()), image.pixels);
    }

    /* The count width comes from the row byte count, not the frame width. */
    const IndexedImage narrow = test_image(200, 2);
    const Surface s = decode(encode_pict(narrow, grey_ramp(), 252));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->pitch, 252);
    EXPECT_EQ(surface_pixels(s.get()), narrow.pixels);
}

TEST(PictureDecode, PackBitsItems)
{
    const std::vector<Rgb16> colors = grey_ramp();
    /* 0x80 repeats the next byte 129 times. */
    const Surface run = decode(encode_pict_rows(frame_of(129, 1, 129), colors, {{0x80, 0x2A}}));
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(surface_pixels(run.get()), Bytes(129, 0x2A));

    /* An item is taken whole even when it passes the row's count. */
    Bytes pict = encode_pict_rows(frame_of(5, 2, 8), colors, {{0x07, 1, 2, 3, 4, 5, 6, 7, 8}, {0xF9, 6}});
    pict[2174] = 2;  /* row 0 claims 2 packed bytes; its one item takes 9 */
    // Row 0 is one literal item, 0x07 and eight bytes, and row 1 is 0xF9, which as a signed byte
    // is -7 and repeats 6 eight times. Only the first five bytes of each row fall within the width
    // of 5.
    const Surface whole_item = decode(pict);
    ASSERT_NE(whole_item, nullptr);
    // Row 1 comes out right, so reading went on after the full nine-byte item rather than stopping
    // two bytes in.
    EXPECT_EQ(surface_pixels(whole_item.get()), (Bytes{1, 2, 3, 4, 5, 6, 6, 6, 6, 6}));
}

TEST(PictureDecode, RowsMustExpandToExactlyTheRowByteCount)
{
    const std::vector<Rgb16> colors = grey_ramp();
    const Bytes exact = {0x09, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const Bytes one_long = {0x0A, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const Bytes one_short = {0x08, 0, 1, 2, 3, 4, 5, 6, 7, 8};
    const Bytes run_long = {0xF6, 4};   /* 11 bytes */
    const Bytes run_short = {0xF8, 4};  /* 9 bytes */
    // With row bytes 10, 0x09 is a literal of 10 bytes, 0x0A and 0x08 are literals of 11 and 9,
    // and 0xF6 and 0xF8 (-10 and -8) are runs of 11 and 9. Only the exact row is accepted, in
    // either row position.
    EXPECT_NE(decode(encode_pict_rows(frame_of(10, 2, 10), colors, {exact, exact})), nullptr);
    for (const Bytes &bad : {one_long, one_short, run_long, run_short}) {
        EXPECT_EQ(decode(encode_pict_rows(frame_of(10, 2, 10), colors, {exact, bad})), nullptr);
        EXPECT_EQ(decode(encode_pict_rows(frame_of(10, 2, 10), colors, {bad, exact})), nullptr);
    }
    /* A count of 0 gives an empty row: right only when rows are empty. */
    EXPECT_EQ(decode(encode_pict_rows(frame_of(10, 1, 10), colors, {{}})), nullptr);
    EXPECT_NE(decode(encode_pict_rows(frame_of(0, 1, 0), colors, {{}})), nullptr);
}

TEST(PictureDecode, RejectsWhatIsOutsideTheAcceptedLayout)
{
    const Bytes good = encode_pict(test_image(16, 4), grey_ramp());
    ASSERT_NE(decode(good), nullptr);

    Bytes short_resource = good;
    // 2173 bytes stop one short of the first row's count at 2174.
    short_resource.resize(2173);
    EXPECT_EQ(decode(short_resource), nullptr);
    EXPECT_EQ(picture_decode(nullptr, 0), nullptr);

    Bytes other_opcode = good;
    other_opcode[53] = 0x9A;  /* direct-colour pixel map */
    EXPECT_EQ(decode(other_opcode), nullptr);

    /* A row byte count below the width cannot be a surface pitch. */
    EXPECT_EQ(decode(encode_pict(test_image(16, 2), grey_ramp(), 10)), nullptr);

    /* A frame far larger than the data could fill is refused outright. */
    Bytes huge = good;
    huge[6] = 0x7F;  /* bottom */
    huge[54] = 0xFF;
    huge[55] = 0xFE;  /* row bytes 0x7FFE */
    EXPECT_EQ(decode(huge), nullptr);

    /* Every truncation of the rows fails cleanly. */
    for (size_t cut = 2174; cut < good.size() - 2; cut++) {
        Bytes truncated(good.begin(), good.begin() + (ptrdiff_t)cut);
        ASSERT_EQ(decode(truncated), nullptr) << cut;
    }
}

TEST(PictureDecode, FrameSizesAreUnsignedDifferences)
{
    const IndexedImage image = test_image(9, 5);
    // The last two arguments give the frame negative coordinates; width and height are still the
    // differences of its edges, 9 and 5.
    const Surface s = decode(encode_pict(image, grey_ramp(), 0, -3, -100));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 9);
    EXPECT_EQ(s->h, 5);
    EXPECT_EQ(surface_pixels(s.get()), image.pixels);

    /* No rows at all is still a picture. */
    const Surface empty = decode(encode_pict(IndexedImage{12, 0, {}}, grey_ramp()));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->w, 12);
    EXPECT_EQ(empty->h, 0);
}

TEST(PictureDecode, GarbageRowsNeverCrash)
{
    const Bytes good = encode_pict(test_image(40, 30), grey_ramp(), 0);
    std::mt19937 rng(4);
    for (int round = 0; round < 300; round++) {
        Bytes damaged = good;
        const int flips = 1 + (int)(rng() % 8);
        for (int i = 0; i < flips; i++) {
            // One flip in three lands in the first 60 header bytes and the rest in the rows from
            // 2174 on. The picture is then cut to a length from 2174 up to its full size.
            const size_t at = rng() % 3 == 0 ? rng() % 60 : 2174 + rng() % (damaged.size() - 2174);
            damaged[at] = (uint8_t)rng();
        }
        damaged.resize(2174 + rng() % (damaged.size() - 2173));
        // The result is dropped: only a crash or a sanitizer report fails this test.
        decode(damaged);
    }
}

/* A grey picture of our own pixels, with every grey level present so that
 * the tool writes a full colour table, passed through ImageMagick: a
 * 'PICT' resource (the file without its 512-byte header), or empty. */
Bytes tool_written_pict(const TempFolder &folder, uint16_t width, uint16_t height, Bytes *greys)
{
    greys->clear();
    for (int y = 0; y < height; y++) {
        for (int x = 0; x < width; x++) {
            /* A ramp (literal items) beside runs of 16 (repeat items). */
            greys->push_back((uint8_t)(x < width / 2 ? x + 64 * y : x / 16 * 37 + y));
        }
    }
    // A binary PGM header: the P5 tag, width and height, then the largest grey, 255.
    const std::string header = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    Bytes pgm(header.begin(), header.end());
    pgm.insert(pgm.end(), greys->begin(), greys->end());
    const std::string in = folder.write("grey.pgm", pgm);
    const std::string out = folder.path + "grey.pict";
    // +dither and -type Palette ask the converter for an undithered indexed picture; a nonzero
    // exit status gives an empty result.
    const std::string command =
        std::string(IMAGE_CONVERTER) + " '" + in + "' +dither -type Palette '" + out + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    const Bytes file = read_file_bytes(out);
    // A file of 512 bytes or fewer gives an empty result.
    return file.size() > 512 ? Bytes(file.begin() + 512, file.end()) : Bytes{};
}

TEST(PictureDecode, ToolWrittenPicturesDecodeAtEveryWidth)
{
    if (!have_program(IMAGE_CONVERTER)) {
        GTEST_SKIP() << IMAGE_CONVERTER << " is not installed";
    }
    TempFolder folder;
    /* The tool counts rows of 201 to 250 bytes in two bytes, the classic
     * rule in one; either side of that range both agree. */
    for (uint16_t width : {150, 200, 201, 202, 225, 249, 250, 251, 320}) {
        SCOPED_TRACE(width);
        Bytes greys;
        const Bytes pict = tool_written_pict(folder, width, 4, &greys);
        ASSERT_GE(pict.size(), 2174u);
        // 0x0098 is the indexed PackBits opcode that the decoder accepts; any other opcode means
        // the fixed offsets used here no longer apply.
        ASSERT_EQ(read_be16(pict.data() + 52), 0x0098) << "the tool wrote another layout";
        if (width > 200 && width <= 250) {
            // These rows pack to fewer than 256 bytes, so a two-byte count starts with a zero high
            // byte, which a one-byte reading would take as an empty row.
            ASSERT_EQ(pict[2174], 0) << "the tool no longer writes two-byte counts here";
        }
        const Surface s = decode(pict);
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(s->w, width);
        ASSERT_EQ(s->h, 4);
        const SDL_Color *colors = SDL_GetSurfacePalette(s.get())->colors;
        const Bytes pixels = surface_pixels(s.get());
        // The tool chooses its own palette order, so each pixel is checked through the palette
        // rather than by index.
        for (size_t i = 0; i < pixels.size(); i++) {
            ASSERT_TRUE(colour_is(colors[pixels[i]], greys[i], greys[i], greys[i])) << "pixel " << i;
        }
    }
}

/* The picture as the tools write it: every row's count in two bytes. */
Bytes with_two_byte_counts(const IndexedImage &image)
{
    // Keeps encode_pict's header up to 2174 and rewrites every row with a big-endian 16-bit count,
    // whatever the width.
    Bytes pict = encode_pict(image, grey_ramp(), image.width);
    pict.resize(2174);
    for (size_t y = 0; y < image.height; y++) {
        const Bytes packed = packbits_encode(image.pixels.data() + y * image.width, image.width);
        pict.push_back((uint8_t)(packed.size() >> 8));
        pict.push_back((uint8_t)packed.size());
        pict.insert(pict.end(), packed.begin(), packed.end());
    }
    return pict;
}

TEST(PictureDecode, TwoByteCountsAreTriedOnlyWhereToolsWriteThem)
{
    for (uint16_t width : {201, 220, 250}) {
        SCOPED_TRACE(width);
        const IndexedImage image = test_image(width, 3);
        // Widths 201 to 250 must decode both with one-byte counts and with two-byte counts, so the
        // decoder has to accept either reading.
        const Surface classic = decode(encode_pict(image, grey_ramp(), width));
        ASSERT_NE(classic, nullptr);
        EXPECT_EQ(surface_pixels(classic.get()), image.pixels);
        const Surface tool = decode(with_two_byte_counts(image));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(surface_pixels(tool.get()), image.pixels);
    }
    /* Narrower rows never have two-byte counts: an empty count is an error. */
    EXPECT_EQ(decode(with_two_byte_counts(test_image(200, 3))), nullptr);
    /* A broken picture still fails after the second reading. */
    Bytes broken = with_two_byte_counts(test_image(220, 3));
    // Dropping the last byte leaves the last row short under both readings.
    broken.pop_back();
    EXPECT_EQ(decode(broken), nullptr);
}

TEST(RawPicture, FitsItsBlock)
{
    struct Case {
        Bytes block;
        bool fits;
    };
    // Each block is a 4-byte header of two big-endian 16-bit dimensions, followed by pixels. It
    // fits when the bytes after the header cover their product: 2 by 3 needs 6 bytes and fails
    // with 5, 0 by 0 needs none, and 3 bytes cannot hold the header.
    const Case cases[] = {
        {{0, 2, 0}, false},
        {{0, 0, 0, 0}, true},
        {{0, 2, 0, 3, 1, 2, 3, 4, 5, 6}, true},
        {{0, 2, 0, 3, 1, 2, 3, 4, 5}, false},
        {{0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3}, false},
    };
    for (const Case &c : cases) {
        Bytes exact(c.block);
        EXPECT_EQ(raw_picture_fits(exact.data(), (uint32_t)exact.size()), c.fits) << exact.size();
    }
    EXPECT_FALSE(raw_picture_fits(nullptr, 0));
}

/* Opens a raw fork of the given resources as the main resource file. */
struct MainFileFixture : ::testing::Test {
    TempFolder folder;

    void open_main(const std::vector<ForkResource> &list)
    {
        // Writes the resources as a raw resource fork named Game in the temporary folder and opens
        // it as the global main file that the loaders read.
        const std::string path = write_container(folder.path, "Game", CONTAINER_RAW, compose_resource_fork(list));
        resources.main_file = resource_file_open(path.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }
    void TearDown() override
    {
        // Clearing resources afterwards keeps one test's file from reaching the next test.
        if (resources.main_file)
            resource_file_close(resources.main_file);
        resources = {};
    }
};

using PictureLoad = MainFileFixture;

TEST_F(PictureLoad, ReadsOnlyWholeAcceptedPictures)
{
    const IndexedImage image = test_image(24, 6);
    const Bytes good = encode_pict(image, grey_ramp());
    const Bytes short_one(good.begin(), good.begin() + 2173);
    // Resource 128 is whole, 129 stops at 2173 bytes, 130 has the right bytes under the type
    // 'KDAT', and 131 does not exist; only 128 may load.
    open_main({{fourcc("PICT"), 128, good}, {fourcc("PICT"), 129, short_one}, {fourcc("KDAT"), 130, good}});

    const Surface s(picture_load(resources.main_file, 128));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(surface_pixels(s.get()), image.pixels);
    EXPECT_EQ(picture_load(resources.main_file, 129), nullptr);
    EXPECT_EQ(picture_load(resources.main_file, 130), nullptr);  /* 'KDAT', not 'PICT' */
    EXPECT_EQ(picture_load(resources.main_file, 131), nullptr);
}

using PictureSetLoad = MainFileFixture;

TEST_F(PictureSetLoad, EachPictureMustFitTheBlock)
{
    const IndexedImage a = test_image(4, 3), b = test_image(2, 2), c = test_image(5, 1);
    // The block starts with three big-endian 32-bit offsets, read here at 0, 4 and 8, each
    // pointing to a raw picture header.
    Bytes block = build_picture_set(a, b, c);
    /* The third picture claims one more row than the block holds. */
    const uint32_t third = read_be32(block.data() + 8);
    // Byte 3 of the header is the low byte of the height, so 5 by 1 becomes 5 by 2.
    block[third + 3] = 2;
    // picture_set_load unpacks 'KDAT' resource 141 as packed game data.
    open_main({{fourcc("KDAT"), 141, encode_packed_game_data(block)}});

    PictureSet set;
    // One bad picture does not fail the load. Its entry is null and the others point into the
    // block, each holding 4 + width * height bytes as encode_raw_picture writes them.
    ASSERT_TRUE(picture_set_load(&set));
    ASSERT_NE(set.pictures[0], nullptr);
    ASSERT_NE(set.pictures[1], nullptr);
    EXPECT_EQ(set.pictures[2], nullptr);
    EXPECT_EQ(Bytes(set.pictures[0], set.pictures[0] + 16), encode_raw_picture(a));
    EXPECT_EQ(Bytes(set.pictures[1], set.pictures[1] + 8), encode_raw_picture(b));
    picture_set_free(&set);
    EXPECT_EQ(set.block, nullptr);
}

TEST_F(PictureSetLoad, OffsetsOutsideTheBlockAreAbsent)
{
    Bytes block = build_picture_set(test_image(1, 1), test_image(1, 1), test_image(1, 1));
    // Writing one byte sets an offset's low byte only while the block stays under 256 bytes, which
    // these 1 by 1 pictures keep; byte 0 is instead the high byte of the first offset.
    block[0] = 0xFF;                              /* far outside */
    block[7] = (uint8_t)(block.size() - 3);       /* header would pass the end */
    block[11] = (uint8_t)block.size();            /* exactly at the end */
    open_main({{fourcc("KDAT"), 141, encode_packed_game_data(block)}});
    PictureSet set;
    ASSERT_TRUE(picture_set_load(&set));
    EXPECT_EQ(set.pictures[0], nullptr);
    EXPECT_EQ(set.pictures[1], nullptr);
    EXPECT_EQ(set.pictures[2], nullptr);
    picture_set_free(&set);
}

TEST_F(PictureSetLoad, ShortOrMissingBlockIsDiscarded)
{
    // Eleven bytes cannot hold the 12-byte offset table, so the load fails and leaves no block.
    open_main({{fourcc("KDAT"), 141, encode_packed_game_data(Bytes(11, 0))}});
    PictureSet set;
    EXPECT_FALSE(picture_set_load(&set));
    EXPECT_EQ(set.block, nullptr);
    // Closing and clearing here keeps TearDown from closing this file again after open_main
    // replaces it.
    resource_file_close(resources.main_file);
    resources.main_file = nullptr;

    // Resource 140 is not the one read, so the block is missing.
    open_main({{fourcc("KDAT"), 140, encode_packed_game_data(Bytes(12, 0))}});
    EXPECT_FALSE(picture_set_load(&set));
}

TEST(StatusPictureSetWriter, WeaponPicturesCarryPositionAndMask)
{
    // Entries 12 to 35 are weapon pictures, whose offset points to a big-endian x and y followed
    // by the raw picture and a mask of width * height bytes. Every other entry's offset points
    // straight at the raw picture.
    std::vector<StatusPicture> pictures(47);
    for (size_t i = 0; i < pictures.size(); i++) {
        pictures[i].image = test_image((uint16_t)(1 + i % 5), (uint16_t)(1 + i % 3));
        pictures[i].x = (int16_t)(i * 10);
        pictures[i].y = -2;
        pictures[i].mask = Bytes(pictures[i].image.pixels.size(), 0xFF);
    }
    pictures[20].mask.clear();  /* opaque */
    const Bytes set = build_status_picture_set(pictures);

    /* Walk it as the screen-mode change validates it. */
    for (size_t i = 0; i < pictures.size(); i++) {
        SCOPED_TRACE(i);
        const uint32_t offset = read_be32(set.data() + i * 4);
        const bool weapon = i >= 12 && i <= 35;
        const size_t picture_at = offset + (weapon ? 4 : 0);
        ASSERT_LE(picture_at + 4, set.size());
        const size_t area = (size_t)pictures[i].image.width * pictures[i].image.height;
        EXPECT_EQ(Bytes(set.begin() + (ptrdiff_t)picture_at, set.begin() + (ptrdiff_t)(picture_at + 4 + area)),
                  encode_raw_picture(pictures[i].image));
        if (!weapon) {
            continue;
        }
        EXPECT_EQ(read_be16(set.data() + offset), i * 10);
        // A y of -2 is stored as the 16-bit value 0xFFFE.
        EXPECT_EQ(read_be16(set.data() + offset + 2), 0xFFFE);
        ASSERT_LE(offset + 8 + 2 * area, set.size());
        // Picture 20's empty mask is written as zero bytes; the others keep their 0xFF masks.
        const uint8_t mask = i == 20 ? 0x00 : 0xFF;
        const auto mask_start = set.begin() + (ptrdiff_t)(picture_at + 4 + area);
        EXPECT_EQ(Bytes(mask_start, mask_start + (ptrdiff_t)area), Bytes(area, mask));
    }
}

TEST(PaletteWriter, TriplesInIndexOrder)
{
    // Bytes after the given colours are zero up to PALETTE_BYTES, so the seventh byte is 0.
    const Bytes palette = encode_palette({{1, 2, 3}, {250, 251, 252}});
    ASSERT_EQ(palette.size(), PALETTE_BYTES);
    EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 7), (Bytes{1, 2, 3, 250, 251, 252, 0}));
}

}  // namespace
