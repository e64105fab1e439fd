/*
 * Projects the objects of the world into the screen mode's view, orders them far to near and draws
 * their shape columns as column runs. draw_sprites empties the list, calls add_sprite for each
 * static object, actor and projectile whose area the wall pass marked in walls.areas_seen, sorts
 * the pointer list and hands each sprite to draw_vis_sprite. That function needs
 * walls.wall_heights from the same frame's wall pass, so render_frame walks the tree before
 * draw_sprites. The list stays in sprites afterwards for the weapons to aim with.
 */
#include "renderer/render.h"

#include "renderer/column_runs.h"
#include "renderer/frame.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/world.h"

SpriteState sprites;

static constexpr uint16_t POST_LIST_END = 0xFFFF;
static constexpr int32_t MAX_SHAPE_HALF_HEIGHT = RECIPROCAL_ENTRIES - 1;

static uint16_t shape_word(const Shape *shape, uint32_t offset)
{
    return (uint16_t)(shape->bytes[offset] << 8 | shape->bytes[offset + 1]);
}

void add_sprite(uint16_t x, uint16_t y, uint16_t shape_number, uint16_t tag)
{
    if (sprites.count >= MAX_VIS_SPRITES) {
        return;
    }
    // Offsets wrap as signed 16-bit values; dy runs from the object to the viewer, the opposite
    // way to dx, and each product with view_cos or view_sin is shifted right by 8.
    int32_t dx = (int16_t)(x - view.view_x);
    int32_t dy = (int16_t)(view.view_y - y);
    int16_t depth = (int16_t)(((view.view_cos * dx) >> 8) + ((view.view_sin * dy) >> 8));
    if (depth < MIN_SPRITE_DEPTH) {
        return;
    }
    if (shape_number >= SHAPE_SLOTS || !level_view.shapes[shape_number].bytes) {
        return;
    }
    const Shape *shape = &level_view.shapes[shape_number];
    uint16_t width = shape_width(shape);
    // depth is at least MIN_SPRITE_DEPTH here, so the index is never negative; deeper objects use
    // the table's last entry.
    int32_t scale = view_tables.scale_table[depth < SCALE_ENTRIES ? depth : SCALE_ENTRIES - 1];
    // Example: a shape 64 columns wide at scale 32 is (64 * 32) >> 6 = 32 pixels wide.
    uint16_t screen_width = (uint16_t)((width * scale) >> 6);
    if (screen_width == 0) {
        return;
    }
    int16_t lateral = (int16_t)(((view.view_sin * dx) >> 8) - ((view.view_cos * dy) >> 8));
    // Example: view width 320, lateral 100, scale 64 and screen width 64 give x1 = 160 + 50 - 32 =
    // 178.
    int32_t x1 = frame_buffer.view_width / 2 + ((lateral * scale) >> 7) - screen_width / 2;
    if (x1 >= frame_buffer.view_width || x1 + screen_width <= 0) {
        return;
    }
    VisSprite &sprite = sprites.vis_sprites[sprites.count];
    // step example: 64 columns over 32 pixels is 512, two texels per screen column. Only the
    // pointers in vis_sprite_order are reordered later; the entries stay where they were added.
    sprite = {shape, (uint16_t)((width * 256) / screen_width), (int16_t)x1,
              (int16_t)(x1 + screen_width - 1), tag, (uint16_t)scale};
    sprites.vis_sprite_order[sprites.count++] = &sprite;
}

/* Far to near by scale; a bubble sort that swaps only on a strictly
 * smaller scale, so equal scales keep the order they were added in. */
static void sort_sprites()
{
    VisSprite **order = sprites.vis_sprite_order;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int i = 0; i + 1 < sprites.count; i++) {
            if (order[i + 1]->scale < order[i]->scale) {
                VisSprite *nearer = order[i];
                order[i] = order[i + 1];
                order[i + 1] = nearer;
                swapped = true;
            }
        }
    }
}

void draw_sprites()
{
    sprites.count = 0;
    const uint8_t *seen = walls.areas_seen;
    for (int i = 0; i < world.static_count && i < MAX_STATICS; i++) {
        const StaticObject &object = world.statics[i];
        if (seen[object.area & (AREA_COUNT - 1)]) {
            add_sprite(object.x, object.y, object.type, 0);
        }
    }
    // Actor 0 is never drawn; each other actor's index becomes its tag.
    for (int i = 1; i < world.actor_count && i < MAX_ACTORS; i++) {
        const Actor &actor = world.actors[i];
        if (seen[actor.area & (AREA_COUNT - 1)]) {
            add_sprite(actor.x, actor.y, actor.shape, (uint16_t)i);
        }
    }
    for (int i = 0; i < world.projectile_count && i < MAX_PROJECTILES; i++) {
        const Projectile &projectile = world.projectiles[i];
        if (seen[projectile.area & (AREA_COUNT - 1)]) {
            add_sprite(projectile.x, projectile.y, projectile.shape, 0);
        }
    }
    sort_sprites();
    for (int i = 0; i < sprites.count; i++) {
        draw_vis_sprite(*sprites.vis_sprite_order[i]);
    }
}

/* Queues column `column` of a shape at screen column x, `scale` pixels
 * above and below the horizon. Reads nothing outside the shape. */
static void queue_shape_column(int x, uint16_t scale, const Shape *shape, int column)
{
    if (scale == 0 || column >= shape_width(shape) || 4 + 2 * (uint32_t)column > shape->size) {
        return;
    }
    const FrameBuffer &frame = frame_buffer;
    const int32_t view_height = frame.view_height;
    const uint32_t size = shape->size;
    // step is the source advance per screen row in 8.24, and top is the row h pixels above the
    // horizon.
    int32_t h = scale > MAX_SHAPE_HALF_HEIGHT ? MAX_SHAPE_HALF_HEIGHT : scale;
    uint32_t step = view_tables.reciprocal_table[h];
    int32_t top = view_height / 2 - h;

    // The column's post list starts at the word at 2 + 2 * column, with its low bit cleared; each
    // post is 6 bytes, and the list ends at 0xFFFF or at the shape's end.
    uint32_t post = (uint32_t)(shape_word(shape, 2 + 2 * (uint32_t)column) & ~1u);
    for (; post + 6 <= size && shape_word(shape, post) != POST_LIST_END; post += 6) {
        uint16_t post_top = shape_word(shape, post);
        uint16_t post_bottom = shape_word(shape, post + 2);
        uint16_t pixels = shape_word(shape, post + 4);
        // Example: with h = 64, post_top 32 gives y1 = top + 16.
        int32_t y1 = top + ((post_top * h) >> 7);
        int32_t y2 = top + ((post_bottom * h) >> 7);
        if (y1 >= view_height || y2 <= 0) {
            continue;
        }
        if (y2 > view_height) {
            y2 = view_height;
        }
        int32_t y = y1 < 0 ? 0 : y1;
        if (y >= y2) {
            continue;
        }
        /* 64 bits: a hostile post may span more texels than 8.24 holds. */
        uint64_t position = y1 < 0 ? (uint64_t)(-y1) * step : 0;
        uint64_t source = (uint64_t)pixels + post_top / 2;
        int32_t count = y2 - y;
        /* Stop the run before it would read past the shape. */
        uint64_t last = source + ((position + (uint64_t)(count - 1) * step) >> 24);
        // Example: source two bytes before the end, position 0, step 1 << 24: room is (2 << 24) -
        // 1 and count becomes 2.
        if (last >= size) {
            if (source + (position >> 24) >= size) {
                continue;
            }
            uint64_t room = ((size - source) << 24) - 1 - position;
            count = (int32_t)(room / step) + 1;
        }
        queue_column_run({shape->bytes + source, position, step, (uint16_t)x, (uint16_t)y, (uint16_t)count});
    }
}

void draw_vis_sprite(const VisSprite &sprite)
{
    int32_t first = sprite.x1 < 0 ? 0 : sprite.x1;
    int32_t last = sprite.x2 < frame_buffer.view_width - 1 ? sprite.x2 : frame_buffer.view_width - 1;
    if (last >= VIEW_MAX_WIDTH) {
        last = VIEW_MAX_WIDTH - 1;
    }
    // Example: x1 = -3 and step 512 start the texture column at 1536, texel 6.
    uint16_t column = sprite.x1 < 0 ? (uint16_t)((first - sprite.x1) * sprite.step) : 0;
    bool centred = sprite.tag == CENTRED_SHAPE_TAG;
    for (int32_t x = first; x <= last; x++, column = (uint16_t)(column + sprite.step)) {
        // A sprite whose scale equals the wall's height is drawn.
        if (centred || sprite.scale >= walls.wall_heights[x]) {
            queue_shape_column(x, sprite.scale, sprite.shape, column >> 8);
        }
    }
    // Each sprite's runs are drawn before the next sprite's, so a nearer sprite, drawn later,
    // lands over a farther one.
    draw_queued_runs();
}

