#include "assets/picture.h"

#include "base/byte_order.h"
#include "base/catalogue.h"
#include "resources/game_data.h"

/* Fixed positions inside an accepted 'PICT' resource (no 512-byte file
 * header): one version-2 picture whose first drawing opcode is a packed
 * 8-bit pixel map with a full colour table. */
constexpr uint32_t PICT_FRAME = 2;           /* top, left, bottom, right */
constexpr uint32_t PICT_OPCODE = 52;         /* must be PICT_PACKED_PIXMAP */
constexpr uint32_t PICT_ROW_BYTES = 54;      /* bit 15 flags a pixel map */
constexpr uint32_t PICT_COLOR_TABLE = 108;   /* 256 entries of 8 bytes */
constexpr uint32_t PICT_COLOR_ENTRY = 8;     /* value, red, green, blue */
constexpr uint32_t PICT_RECTS_AND_MODE = 18; /* source, destination, mode */
constexpr uint16_t PICT_PACKED_PIXMAP = 0x0098;
constexpr uint16_t PICT_LONG_COUNT_ROWS = 250; /* wider rows count in 16 bits */
/* Common image tools count in 16 bits from this width on already. */
constexpr uint16_t PICT_TOOL_LONG_COUNT_ROWS = 200;
static_assert(PICT_COLOR_TABLE + 256 * PICT_COLOR_ENTRY + PICT_RECTS_AND_MODE == PICT_MIN_LENGTH,
              "packed rows start right after the colour table and the rectangles");

constexpr uint32_t PICTURE_SET_HEADER = 3 * 4;

static void SDLCALL free_pixels(void *, void *pixels)
{
    SDL_free(pixels);
}

enum RowResult { ROW_OK, ROW_BAD, ROW_EMPTY_COUNT };

/* Expands one row's PackBits items: ROW_OK when they are whole, inside the
 * resource, and produce exactly row_bytes bytes. */
static RowResult unpack_row(const uint8_t *bytes, uint32_t length, uint32_t *position, uint16_t row_bytes,
                            uint32_t count_size, uint8_t *row)
{
    uint32_t at = *position;
    if (length - at < count_size) {
        return ROW_BAD;
    }
    const uint32_t count = count_size == 2 ? read_be16(bytes + at) : bytes[at];
    if (count == 0 && row_bytes != 0) {
        return ROW_EMPTY_COUNT;
    }
    at += count_size;

    const uint32_t row_start = at;
    uint32_t produced = 0;
    while (at - row_start < count) {
        if (at == length) {
            return ROW_BAD;
        }
        const int8_t flag = (int8_t)bytes[at++];
        if (flag >= 0) {
            const uint32_t n = (uint32_t)flag + 1;
            if (length - at < n || row_bytes - produced < n) {
                return ROW_BAD;
            }
            SDL_memcpy(row + produced, bytes + at, n);
            at += n;
            produced += n;
        } else {
            const uint32_t n = 1 - (int32_t)flag;
            if (at == length || row_bytes - produced < n) {
                return ROW_BAD;
            }
            SDL_memset(row + produced, bytes[at++], n);
            produced += n;
        }
    }
    *position = at;
    return produced == row_bytes ? ROW_OK : ROW_BAD;
}

static RowResult unpack_rows(const uint8_t *bytes, uint32_t length, uint16_t height, uint16_t row_bytes,
                             uint32_t count_size, uint8_t *pixels)
{
    uint32_t position = PICT_MIN_LENGTH;
    for (uint32_t y = 0; y < height; y++) {
        const RowResult result =
            unpack_row(bytes, length, &position, row_bytes, count_size, pixels + (size_t)y * row_bytes);
        if (result != ROW_OK) {
            return result;
        }
    }
    return ROW_OK;
}

/* Rows of 201 to 250 bytes should carry one-byte counts, but pictures
 * written by common image tools give them two. No row of a valid picture
 * packs into 0 bytes, so a one-byte count of 0 (the high byte of a
 * two-byte count below 256) means such a picture: its rows are read
 * again with two-byte counts. */
static bool unpack_pixels(const uint8_t *bytes, uint32_t length, uint16_t height, uint16_t row_bytes,
                          uint8_t *pixels)
{
    if (row_bytes > PICT_LONG_COUNT_ROWS) {
        return unpack_rows(bytes, length, height, row_bytes, 2, pixels) == ROW_OK;
    }
    const RowResult result = unpack_rows(bytes, length, height, row_bytes, 1, pixels);
    if (result == ROW_EMPTY_COUNT && row_bytes > PICT_TOOL_LONG_COUNT_ROWS) {
        return unpack_rows(bytes, length, height, row_bytes, 2, pixels) == ROW_OK;
    }
    return result == ROW_OK;
}

SDL_Surface *picture_decode(const uint8_t *bytes, uint32_t length)
{
    if (!bytes || length < PICT_MIN_LENGTH) {
        return nullptr;
    }
    if (read_be16(bytes + PICT_OPCODE) != PICT_PACKED_PIXMAP) {
        return nullptr;
    }

    const uint16_t row_bytes = read_be16(bytes + PICT_ROW_BYTES) & 0x7FFF;
    const uint16_t height = (uint16_t)(read_be16(bytes + PICT_FRAME + 4) - read_be16(bytes + PICT_FRAME));
    const uint16_t width = (uint16_t)(read_be16(bytes + PICT_FRAME + 6) - read_be16(bytes + PICT_FRAME + 2));

    /* Every row takes at least its count byte, and a PackBits item never
     * yields more than 129 bytes from 2; a frame the data cannot fill is
     * refused before its pixel buffer is allocated. */
    const uint64_t packed_length = length - PICT_MIN_LENGTH;
    const uint64_t pixel_bytes = (uint64_t)height * row_bytes;
    if (height > packed_length || pixel_bytes > packed_length * 65) {
        return nullptr;
    }

    uint8_t *pixels = (uint8_t *)SDL_malloc((size_t)pixel_bytes);
    if (!pixels) {
        return nullptr;
    }
    if (!unpack_pixels(bytes, length, height, row_bytes, pixels)) {
        SDL_free(pixels);
        return nullptr;
    }

    SDL_Surface *surface = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_INDEX8, pixels, row_bytes);
    if (!surface) {
        SDL_free(pixels);
        return nullptr;
    }
    /* SDL calls free_pixels itself if the property cannot be set. */
    if (!SDL_SetPointerPropertyWithCleanup(SDL_GetSurfaceProperties(surface), "Stahl.pixels", pixels, free_pixels,
                                           nullptr)) {
        SDL_DestroySurface(surface);
        return nullptr;
    }

    SDL_Palette *palette = SDL_CreateSurfacePalette(surface);
    if (!palette) {
        SDL_DestroySurface(surface);
        return nullptr;
    }
    SDL_Color colors[256];
    for (int i = 0; i < 256; i++) {
        const uint8_t *entry = bytes + PICT_COLOR_TABLE + i * PICT_COLOR_ENTRY;
        colors[i].r = (Uint8)(read_be16(entry + 2) / 257);
        colors[i].g = (Uint8)(read_be16(entry + 4) / 257);
        colors[i].b = (Uint8)(read_be16(entry + 6) / 257);
        colors[i].a = 255;
    }
    SDL_SetPaletteColors(palette, colors, 0, 256);
    return surface;
}

SDL_Surface *picture_load(ResourceFile *file, uint16_t id)
{
    const uint32_t type = fourcc("PICT");
    const ResourceEntry *entry = resource_find(file, type, id);
    if (!entry || entry->length < PICT_MIN_LENGTH) {
        return nullptr;
    }
    uint32_t length = 0;
    uint8_t *bytes = resource_read_copy(file, type, id, &length);
    if (!bytes) {
        return nullptr;
    }
    SDL_Surface *surface = picture_decode(bytes, length);
    SDL_free(bytes);
    return surface;
}

bool raw_picture_fits(const uint8_t *block, uint32_t length)
{
    if (!block || length < 4) {
        return false;
    }
    const uint64_t pixels = (uint64_t)read_be16(block) * read_be16(block + 2);
    return pixels + 4 <= length;
}

uint8_t *raw_picture_load(uint16_t id)
{
    uint32_t size = 0;
    uint8_t *picture = game_data_load_unpacked(id, &size);
    if (picture && !raw_picture_fits(picture, size)) {
        SDL_free(picture);
        return nullptr;
    }
    return picture;
}

bool picture_set_load(PictureSet *set)
{
    *set = {};
    uint32_t size = 0;
    uint8_t *block = game_data_load_unpacked(PICTURE_SET_ID, &size);
    if (!block) {
        return false;
    }
    if (size < PICTURE_SET_HEADER) {
        SDL_free(block);
        return false;
    }
    set->block = block;
    for (int i = 0; i < 3; i++) {
        const uint32_t offset = read_be32(block + 4 * i);
        if (offset <= size && raw_picture_fits(block + offset, size - offset)) {
            set->pictures[i] = block + offset;
        }
    }
    return true;
}

void picture_set_free(PictureSet *set)
{
    SDL_free(set->block);
    *set = {};
}
