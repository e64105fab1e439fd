/*
 * Builds the smallest start-up resource set. A 256-colour palette is stored under three palette
 * ids. A 512×384 keep picture and a flat 224×56 plaque follow, then one status picture set for
 * each of the first three screen modes. Every resource is typed KDAT, and pictures and sets are
 * packed with encode_packed_game_data.
 */
#include "writer/startup_set.h"

static const uint32_t KDAT = fourcc("KDAT");

std::vector<Rgb8> startup_palette()
{
    std::vector<Rgb8> colors(256, Rgb8{0, 0, 0});
    // Indices 1 to 15 are greys in steps of 17, so index 15 is white (255).
    for (int i = 1; i < 16; i++) {  /* greys */
        const uint8_t v = (uint8_t)(i * 17);
        colors[i] = {v, v, v};
    }
    for (int i = 16; i < 255; i++) {  /* hue ramps for everything else */
        // Indices 16 to 254 form ramps of 24 entries, and ramp % 3 picks which channel gets the
        // full value v = 40 + 9·step. For example, index 40 is ramp 1, step 0: green 40, red 13
        // and blue 20.
        const int ramp = (i - 16) / 24, step = (i - 16) % 24;
        const int v = 40 + step * 9;
        const int r = ramp % 3 == 0 ? v : v / 3, g = ramp % 3 == 1 ? v : v / 3, b = ramp % 3 == 2 ? v : v / 2;
        colors[i] = {(uint8_t)r, (uint8_t)g, (uint8_t)(b ? b : 1)};
    }
    // The named indices are overwritten afterwards, so tests see the exact colours whatever the
    // ramps produced.
    colors[STARTUP_SKY] = STARTUP_SKY_RGB;
    colors[STARTUP_KEEP] = STARTUP_KEEP_RGB;
    colors[STARTUP_BANNER] = STARTUP_BANNER_RGB;
    colors[255] = {0, 0, 0};
    return colors;
}

// The rectangle is half-open, from x0 to x1 and y0 to y1. There is no clipping, so callers must
// keep it inside the image.
static void fill_rect(IndexedImage &image, int x0, int y0, int x1, int y1, uint8_t index)
{
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            image.pixels[(size_t)y * image.width + x] = index;
        }
    }
}

/* A keep against a night sky with a red banner: plain, but unmistakable in
 * a screenshot. */
IndexedImage startup_picture()
{
    IndexedImage image;
    image.width = STARTUP_PICTURE_WIDTH;
    image.height = STARTUP_PICTURE_HEIGHT;
    image.pixels.assign((size_t)image.width * image.height, STARTUP_SKY);
    fill_rect(image, 0, 320, 512, 384, 4);       /* ground */
    fill_rect(image, 176, 120, 336, 320, STARTUP_KEEP);  /* tower */
    // Sixteen-pixel merlons are placed every 32 pixels: x 176, 208, 240, 272 and 304.
    for (int x = 176; x < 336; x += 32) {
        fill_rect(image, x, 100, x + 16, 120, STARTUP_KEEP);  /* battlements */
    }
    fill_rect(image, 236, 250, 276, 320, 255);   /* gate */
    fill_rect(image, 252, 40, 256, 100, 8);      /* flagpole */
    fill_rect(image, 256, 40, 304, 70, STARTUP_BANNER);
    return image;
}

std::vector<StatusPicture> startup_status_pictures(size_t count)
{
    std::vector<StatusPicture> pictures(count);
    for (size_t i = 0; i < count; i++) {
        StatusPicture &picture = pictures[i];
        picture.image.width = 8;
        picture.image.height = 8;
        // Each picture is a flat 8×8 tile of colour 16 + i. Only weapon pictures also get a mask,
        // which is all zeros.
        picture.image.pixels.assign(64, (uint8_t)(16 + i));
        if (i >= STATUS_WEAPON_FIRST && i <= STATUS_WEAPON_LAST) {
            picture.mask.assign(64, 0);
        }
    }
    return pictures;
}

std::vector<ForkResource> startup_resources()
{
    const Bytes palette = encode_palette(startup_palette());
    std::vector<ForkResource> resources;
    for (uint16_t id : {GAME_PALETTE_ID, STARTUP_PALETTE_ID, PLAY_PALETTE_ID}) {
        resources.push_back({KDAT, id, palette});
    }
    resources.push_back({KDAT, STARTUP_PICTURE_ID, encode_packed_game_data(encode_raw_picture(startup_picture()))});

    IndexedImage plaque;
    plaque.width = 224;
    plaque.height = 56;
    plaque.pixels.assign(224 * 56, 12);
    resources.push_back({KDAT, LOADING_PLAQUE_ID, encode_packed_game_data(encode_raw_picture(plaque))});

    /* Modes 2 and 3 share a set. */
    for (int mode = 0; mode < 3; mode++) {
        const ScreenMode &m = SCREEN_MODES[mode];
        // Each mode's set holds as many pictures as that mode's picture_count.
        const Bytes block = build_status_picture_set(startup_status_pictures(m.picture_count));
        resources.push_back({KDAT, m.picture_set_id, encode_packed_game_data(block)});
    }
    return resources;
}
