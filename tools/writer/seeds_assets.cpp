/* Seeds for fuzz_lzss and fuzz_picture. A fuzz_lzss input is a selector
 * byte (which framing, or the raw decoder) and then that framing's
 * resource bytes; a fuzz_picture input is a 'PICT' resource. */
#include "writer/encoders.h"
#include "writer/sample_texture.h"
#include "writer/seeds.h"

#include <filesystem>

/* Must agree with fuzz/fuzz_lzss.cpp. */
enum LzssSeedSelector : uint8_t {
    SEED_GAME_DATA = 0,
    SEED_SPRITE_SHAPE = 1,
    SEED_WALL_TEXTURE = 2,
    SEED_SOUND = 3,
    SEED_RAW_STREAM = 4,  /* then a big-endian 16-bit output size */
};

// A seed is the selector byte followed by the resource bytes, written as `name` inside `folder`.
static void write_seed(const std::string &folder, const std::string &name, uint8_t selector, const Bytes &resource)
{
    Bytes seed{selector};
    put_bytes(seed, resource);
    write_file((std::filesystem::path(folder) / name).string(), seed);
}

static Bytes small_sound()
{
    // A 42-byte zeroed header with byte 1 set to 1, then 300 samples that switch every 10 samples
    // between about 88 and 168: i = 0 gives 88, and i = 10 gives 169.
    Bytes image(42, 0);
    image[1] = 1;
    for (int i = 0; i < 300; i++)
        image.push_back((uint8_t)(128 + (i / 10 % 2 ? 40 : -40) + i % 3));
    return image;
}

void write_lzss_seeds(const std::string &folder)
{
    const Bytes texture = sample_brick_texture(1);
    // The texture's first 700 bytes: five full rows and 60 more.
    const Bytes small(texture.begin(), texture.begin() + 700);

    write_seed(folder, "game-data", SEED_GAME_DATA, encode_packed_game_data(small));
    write_seed(folder, "game-data-header-only", SEED_GAME_DATA, Bytes{0, 0, 0, 10});
    Bytes truncated = encode_packed_game_data(small);
    // Half of the packed bytes, so the stream stops partway.
    truncated.resize(truncated.size() / 2);
    write_seed(folder, "game-data-truncated", SEED_GAME_DATA, truncated);

    write_seed(folder, "sprite-shape", SEED_SPRITE_SHAPE, encode_sprite_shape(small));
    write_seed(folder, "sprite-shape-too-small", SEED_SPRITE_SHAPE, Bytes{1, 0, 0xFF, 5});

    write_seed(folder, "wall-texture", SEED_WALL_TEXTURE, encode_wall_texture(texture));

    write_seed(folder, "sound", SEED_SOUND, encode_sound(small_sound(), 0x80));
    // 41 bytes, one fewer than the header small_sound builds.
    write_seed(folder, "sound-41-bytes", SEED_SOUND, encode_sound(Bytes(41, 7)));

    for (PackOrder order : {PACK_LOW_FIRST, PACK_HIGH_FIRST}) {
        Bytes raw;
        put_be16(raw, (uint32_t)small.size());
        // Each raw seed is the unpacked size (700) as a big-endian word, then the stream packed in
        // that order.
        put_bytes(raw, lzss_pack(small, order));
        write_seed(folder, order == PACK_LOW_FIRST ? "raw-low-first" : "raw-high-first", SEED_RAW_STREAM, raw);
    }
}

void write_picture_seeds(const std::string &folder)
{
    const std::filesystem::path dir(folder);
    // Palette entry i is red i, green 3i wrapping at 256, and blue 255 - i.
    std::vector<Rgb16> colors(256);
    for (int i = 0; i < 256; i++)
        colors[i] = rgb16_from_8(Rgb8{(uint8_t)i, (uint8_t)(i * 3), (uint8_t)(255 - i)});

    const Bytes texture = sample_brick_texture(2);
    // The top-left 32 x 16 corner of the seed-2 texture: one brick wide and one course high.
    IndexedImage bricks{32, 16, Bytes(32 * 16)};
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 32; x++)
            bricks.pixels[(size_t)y * 32 + x] = texture[(size_t)y * SAMPLE_TEXTURE_SIDE + x];
    write_file((dir / "bricks").string(), encode_pict(bricks, colors));

    /* Two-byte row counts. */
    IndexedImage wide{260, 3, Bytes(260 * 3)};
    // The left 130 columns of each row are colour 9 and the right 130 change with position, so
    // each row has one long run and then a stretch of changing values.
    for (size_t i = 0; i < wide.pixels.size(); i++)
        wide.pixels[i] = (uint8_t)(i % 260 < 130 ? 9 : i * 13);
    write_file((dir / "wide-rows").string(), encode_pict(wide, colors));

    /* Padded rows and a frame away from the origin. */
    IndexedImage odd{5, 4, Bytes(20, 3)};
    write_file((dir / "odd-width").string(), encode_pict(odd, colors, 0, -2, 7));

    PictFrame frame;
    frame.width = 10;
    frame.height = 2;
    frame.row_bytes = 10;
    // Rows are given already packed, one byte vector for each of the frame's two 10-byte rows.
    write_file((dir / "long-repeat").string(), encode_pict_rows(frame, colors, {{0xF7, 1}, {0x09, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9}}));
    write_file((dir / "row-one-byte-long").string(), encode_pict_rows(frame, colors, {{0xF6, 1}, {0xF7, 2}}));
}
