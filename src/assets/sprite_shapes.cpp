/*
 * Checks that an unpacked sprite shape can be drawn without reading outside it, and loads shapes
 * through that check. shape_valid reads the column offsets and walks each column's post list with
 * post_list_valid. One PostMarks bitmap is shared across all columns, so a post reached twice is
 * walked only once.
 */
#include "assets/sprite_shapes.h"

#include "base/byte_order.h"
#include "resources/game_data.h"
#include "resources/packed.h"

#include <SDL3/SDL.h>

constexpr uint16_t POST_LIST_END = 0xFFFF;
constexpr uint32_t POST_BYTES = 6;

/* Columns may share post lists or start inside another column's list; a
 * post already found to begin a valid rest of list is not walked again,
 * so the check stays linear in the shape's size. */
struct PostMarks {
    // One bit for each even offset: offset 34 is byte 2, bit 1. Each odd offset shares the bit of
    // the even offset below it.
    uint8_t bits[(SHAPE_MAX_SIZE + 1) / 16];
};

static bool post_marked(const PostMarks &marks, uint32_t at) { return marks.bits[at >> 4] & (1u << ((at >> 1) & 7)); }
static void mark_post(PostMarks &marks, uint32_t at) { marks.bits[at >> 4] |= (uint8_t)(1u << ((at >> 1) & 7)); }

static bool post_list_valid(const uint8_t *shape, uint32_t size, uint32_t at, PostMarks &marks)
{
    for (;; at += POST_BYTES) {
        if (at + 2 > size) {
            return false;
        }
        // A post marked earlier either began a list that validated, or its list failed and
        // shape_valid has already returned false.
        if (post_marked(marks, at)) {
            return true;
        }
        mark_post(marks, at);
        const uint16_t top = read_be16(shape + at);
        if (top == POST_LIST_END) {
            return true;
        }
        if (at + POST_BYTES > size) {
            return false;
        }
        // Rows run from top / 2 up to bottom / 2 - 1, and each row's texel is read from pixels +
        // row.
        const int32_t first_row = top / 2;
        const int32_t end_row = read_be16(shape + at + 2) / 2;
        const int32_t pixels = read_be16(shape + at + 4);
        if (pixels + end_row - first_row > (int32_t)size) {
            return false;
        }
        if (end_row > first_row && pixels + end_row > (int32_t)size) {
            return false;
        }
    }
}

bool shape_valid(const uint8_t *shape, uint32_t size)
{
    if (size < 2 || size > SHAPE_MAX_SIZE) {
        return false;
    }
    const uint32_t width = read_be16(shape);
    if (2 + 2 * width > size) {
        return false;
    }
    PostMarks marks;
    SDL_zero(marks);
    for (uint32_t column = 0; column < width; column++) {
        const uint32_t offset = read_be16(shape + 2 + 2 * column);
        // The offset + 6 check uses the raw offset; bit 0 is cleared only before walking.
        if (offset + POST_BYTES > size || !post_list_valid(shape, size, offset & ~1u, marks)) {
            return false;
        }
    }
    return true;
}

uint8_t *sprite_shape_unpack(int s, uint32_t *size)
{
    const uint16_t id = (uint16_t)(SHAPE_BASE_ID + s);
    const ResourceEntry *packed = game_data_load(id);
    if (!packed) {
        return nullptr;
    }
    uint8_t *shape = unpack_sprite_shape(packed->data, packed->length, size);
    // Shapes that fail the check are freed and reported as missing, and the packed resource is
    // released in either case.
    if (shape && !shape_valid(shape, *size)) {
        SDL_free(shape);
        shape = nullptr;
    }
    game_data_release(id);
    return shape;
}
