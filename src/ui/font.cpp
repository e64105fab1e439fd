/* Packs the glyph art into the one-bit image and the glyph table while
 * compiling. The packer is a shelf packer whose shelves are columns: glyphs
 * go widest first into the first column with room left below, and a new
 * column opens as wide as the glyph that opens it. Most glyphs of this face
 * are six pixels wide, so columns waste far less than rows of mixed
 * heights would; the face fills the image almost entirely. */
#include "ui/font.h"

#include "ui/font_art.h"

static_assert(sizeof(FONT_ART) / sizeof(FONT_ART[0]) == GLYPH_COUNT, "one art entry per glyph");

struct PackedFont {
    uint8_t image[FONT_IMAGE_HEIGHT * FONT_IMAGE_PITCH];
    uint8_t table[GLYPH_COUNT][4];
};

/* Deliberately not constexpr and never defined: reaching one of these
 * while packing stops the build, and the compiler's notes show the call
 * chain down to the offending glyph's index. */
void glyph_art_is_malformed(int glyph);
void font_image_is_full(int glyph);

struct GlyphSize {
    int w, h;
};

consteval GlyphSize measure_glyph(int glyph)
{
    const GlyphArt &art = FONT_ART[glyph];
    if (glyph_index(art.code_point) != glyph || art.rows[0] == nullptr)
        glyph_art_is_malformed(glyph);
    int w = 0;
    while (art.rows[0][w] != '\0')
        w++;
    int h = 0;
    while (h < 15 && art.rows[h] != nullptr) {
        int x = 0;
        for (; art.rows[h][x] != '\0'; x++) {
            if (art.rows[h][x] != '#' && art.rows[h][x] != '.')
                glyph_art_is_malformed(glyph);
        }
        if (x != w)
            glyph_art_is_malformed(glyph);
        h++;
    }
    if (w < 1 || w > GLYPH_MAX_WIDTH || art.ox > 3 || art.ex > 3 || art.oy + h > GLYPH_MAX_BOTTOM)
        glyph_art_is_malformed(glyph);
    return {w, h};
}

consteval PackedFont pack_font()
{
    GlyphSize sizes[GLYPH_COUNT] = {};
    int order[GLYPH_COUNT] = {};
    for (int i = 0; i < GLYPH_COUNT; i++) {
        sizes[i] = measure_glyph(i);
        /* Insertion sort: widest first, then tallest, then by index. */
        int at = i;
        while (at > 0) {
            const GlyphSize &prev = sizes[order[at - 1]];
            if (prev.w > sizes[i].w || (prev.w == sizes[i].w && prev.h >= sizes[i].h))
                break;
            order[at] = order[at - 1];
            at--;
        }
        order[at] = i;
    }

    PackedFont font = {};
    int column_x[FONT_IMAGE_WIDTH] = {};
    int column_used[FONT_IMAGE_WIDTH] = {};
    int column_count = 0;
    int next_x = 0;
    for (int k = 0; k < GLYPH_COUNT; k++) {
        const int glyph = order[k];
        const GlyphSize size = sizes[glyph];
        int column = 0;
        while (column < column_count && column_used[column] + size.h > FONT_IMAGE_HEIGHT)
            column++;
        if (column == column_count) {
            if (next_x + size.w > FONT_IMAGE_WIDTH)
                font_image_is_full(glyph);
            column_x[column] = next_x;
            column_count++;
            next_x += size.w;
        }
        const int x = column_x[column];
        const int y = column_used[column];
        column_used[column] += size.h;

        const GlyphArt &art = FONT_ART[glyph];
        for (int row = 0; row < size.h; row++) {
            for (int col = 0; col < size.w; col++) {
                if (art.rows[row][col] == '#') {
                    const int px = x + col;
                    font.image[(y + row) * FONT_IMAGE_PITCH + px / 8] |= static_cast<uint8_t>(1 << (px % 8));
                }
            }
        }
        font.table[glyph][GLYPH_X] = static_cast<uint8_t>(x);
        font.table[glyph][GLYPH_Y] = static_cast<uint8_t>(y);
        font.table[glyph][GLYPH_SIZE] = static_cast<uint8_t>(size.h << 4 | size.w);
        font.table[glyph][GLYPH_PLACEMENT] = static_cast<uint8_t>(art.oy << 4 | art.ex << 2 | art.ox);
    }
    return font;
}

static constexpr PackedFont PACKED_FONT = pack_font();

const uint8_t (&font_glyph_image)[FONT_IMAGE_HEIGHT * FONT_IMAGE_PITCH] = PACKED_FONT.image;
const uint8_t (&glyph_table)[GLYPH_COUNT][4] = PACKED_FONT.table;
