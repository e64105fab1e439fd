#include "renderer/high_detail.h"

#include "renderer/column_runs.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "state/level_view.h"
#include "state/world.h"

#include <algorithm>
#include <cmath>
#include <cstring>

/* A wall one tile away stands 144 / 256 of the focal length above and
 * below the horizon, as in the screen mode's tables. */
static constexpr double WALL_SCALE = 144.0;
/* The depths the screen mode's height table covers. */
static constexpr double MIN_DEPTH = 1.0;
static constexpr double MAX_DEPTH = SCALE_ENTRIES - 1;
static constexpr double FIXED_ONE = 16777216.0; /* 8.24 */

struct DetailSprite {
    const Shape *shape;
    double left;     /* first screen coordinate, from the view's centre */
    double texel;    /* pixels per texel across */
    double scale;    /* projected half-height in pixels */
    bool centred;    /* drawn over everything */
};

struct DetailState {
    DetailTarget target;
    double focal;
    double centre_x, centre_y;
    double forward_x, forward_y, left_x, left_y;
    /* For column x, the first column at or right of it no wall covers yet
     * (path-compressed); `width` when there is none. */
    uint16_t next_open[DETAIL_MAX_WIDTH + 1];
    int covered;
    float wall_heights[DETAIL_MAX_WIDTH];
    uint8_t areas_seen[AREA_COUNT];
    uint32_t visits;
    DetailSprite sprites[MAX_VIS_SPRITES];
    int sprite_count;
};
static DetailState detail;

static const uint8_t MISSING_TEXTURE_COLUMN[WALL_TEXTURE_SIZE] = {};

double detail_scale(const DetailTarget &target)
{
    return frame_buffer.view_height ? (double)target.height / frame_buffer.view_height : 1.0;
}

float detail_wall_height(int x)
{
    return x >= 0 && x < DETAIL_MAX_WIDTH ? detail.wall_heights[x] : 0.0f;
}

static double half_height_at(double depth)
{
    return detail.focal * WALL_SCALE / std::clamp(depth, MIN_DEPTH, MAX_DEPTH);
}

static int first_open(int x)
{
    uint16_t *next = detail.next_open;
    int root = x;
    while (next[root] != root) {
        root = next[root];
    }
    while (next[x] != root) {
        const int following = next[x];
        next[x] = (uint16_t)root;
        x = following;
    }
    return root;
}

/* The screen coordinate, from the view's centre, of map point (x, y) at
 * least about MIN_DEPTH ahead. */
static double project(double x, double y)
{
    const double dx = x - view.view_x, dy = y - view.view_y;
    const double depth = dx * detail.forward_x + dy * detail.forward_y;
    return -detail.focal * (dx * detail.left_x + dy * detail.left_y) / std::max(depth, MIN_DEPTH / 2);
}

/* The first column whose centre lies at or right of screen coordinate s,
 * from the view's centre. Whole columns are added after rounding, so two
 * views whose widths differ by an even number of columns put a coordinate
 * in the same column counted from their centres. */
static int column_at(double s)
{
    const double whole = std::floor(detail.centre_x);
    const double offset = std::ceil(s + (detail.centre_x - whole) - 0.5);
    return (int)std::clamp(offset + whole, -1.0, (double)DETAIL_MAX_WIDTH + 1);
}

/* The centre of column x, from the view's centre. */
static double column_centre(int x)
{
    return x + 0.5 - detail.centre_x;
}

/* The texel column a wall position shows, as the screen mode's wall pass
 * picks it. */
static const uint8_t *wall_texels(const uint8_t *row, int32_t position, bool mirrored)
{
    const uint16_t along = (uint16_t)position;
    const uint8_t texture = row[(along >> 8) & (WALL_ROW_LENGTH - 1)];
    if (texture >= WALL_TEXTURE_COUNT || !level_view.wall_textures[texture]) {
        return MISSING_TEXTURE_COLUMN;
    }
    int column = (along & 0xFF) >> 1;
    if (mirrored && !(level_view.wall_texture_flags[texture + 1] & TEXTURE_NEVER_MIRRORED)) {
        column = WALL_TEXTURE_SIZE - 1 - column;
    }
    return level_view.wall_textures[texture] + column * WALL_TEXTURE_SIZE;
}

/* Queues rows [top, top + span) of a run of `texels` texels stretched over
 * `span` pixels (top may lie above the view), keeping every index inside
 * the texels. */
static void queue_stretched(int x, double top, double span, const uint8_t *texels, uint32_t texel_count)
{
    const int height = detail.target.height;
    const int y0 = std::max(0, (int)std::ceil(top - 0.5));
    const int y1 = std::min(height, (int)std::ceil(top + span - 0.5));
    if (y0 >= y1 || texel_count == 0 || span <= 0) {
        return;
    }
    const double per_row = texel_count / span;
    if (per_row * FIXED_ONE >= 4294967295.0) {
        return;
    }
    const uint32_t step = (uint32_t)(per_row * FIXED_ONE);
    const uint64_t position = (uint64_t)std::max(0.0, (y0 + 0.5 - top) * per_row * FIXED_ONE);
    const uint64_t end = (uint64_t)texel_count << 24;
    if (position >= end) {
        return;
    }
    int count = y1 - y0;
    if (position + (uint64_t)(count - 1) * step >= end) {
        count = (int)((end - 1 - position) / step) + 1;
    }
    queue_column_run({texels, position, step, (uint16_t)x, (uint16_t)y0, (uint16_t)count});
}

/* The columns of one segment no nearer wall covers, as render_segment
 * decides what a segment is and which side of it shows. */
static void draw_segment(BspRecord *segment)
{
    const uint8_t flags = segment->flags;
    if (flags & SEG_HIDDEN) {
        return;
    }
    const int orientation = flags & SEG_ORIENTATION;
    const bool on_y_line = orientation & 1;
    uint16_t plane = (uint16_t)(segment->plane * 128);
    const uint16_t start = (uint16_t)(segment->start * 128);
    const uint16_t end = (uint16_t)(segment->end * 128);
    if (segment == level_view.pushwall_segment) {
        plane = (uint16_t)(plane + (on_y_line ? world.pushwall.offset_y : world.pushwall.offset_x));
    }
    int row = segment->row;
    uint16_t slide = 0;
    if (row >= DOOR_ROW_BASE) {
        const int n = row - DOOR_ROW_BASE;
        if (n >= world.door_count || n >= MAX_DOORS) {
            return;
        }
        row = DOOR_ROW_BASE + ((world.doors[n].kind >> 1) & 3);
        slide = world.doors[n].position;
    }
    /* Orientations 0 and 1 are seen from beyond their line (greater x or
     * y); 0 and 3 run their texture against the map axis. */
    const bool viewer_beyond = orientation == 0 || orientation == 1;
    const bool mirrored = orientation == 0 || orientation == 3;
    const uint16_t across = on_y_line ? view.view_y : view.view_x;
    if (viewer_beyond ? across <= plane : across >= plane) {
        return;
    }
    const double visible_start = (uint16_t)(start + slide);
    if (visible_start >= end) {
        return;
    }
    /* The segment's ends, cut where they come nearer than MIN_DEPTH. */
    double a0 = visible_start, a1 = end;
    auto point = [&](double a, double &x, double &y) {
        x = on_y_line ? a : plane;
        y = on_y_line ? plane : a;
    };
    auto depth_of = [&](double a) {
        double x, y;
        point(a, x, y);
        return (x - view.view_x) * detail.forward_x + (y - view.view_y) * detail.forward_y;
    };
    const double d0 = depth_of(a0), d1 = depth_of(a1);
    if (d0 < MIN_DEPTH && d1 < MIN_DEPTH) {
        return;
    }
    if (d0 < MIN_DEPTH) {
        a0 += (a1 - a0) * (MIN_DEPTH - d0) / (d1 - d0);
    } else if (d1 < MIN_DEPTH) {
        a1 -= (a1 - a0) * (MIN_DEPTH - d1) / (d0 - d1);
    }
    double x, y;
    point(a0, x, y);
    const double s0 = project(x, y);
    point(a1, x, y);
    const double s1 = project(x, y);
    const int first = std::max(0, column_at(std::min(s0, s1)));
    const int last = std::min((int)detail.target.width, column_at(std::max(s0, s1)));
    if (first >= last || first_open(first) >= last) {
        return;
    }
    detail.areas_seen[segment->area & (AREA_COUNT - 1)] = 1;

    const uint8_t *texture_row = level_view.wall_rows[row];
    const double viewer_across = on_y_line ? view.view_y : view.view_x;
    const double viewer_along = on_y_line ? view.view_x : view.view_y;
    const double forward_across = on_y_line ? detail.forward_y : detail.forward_x;
    const double forward_along = on_y_line ? detail.forward_x : detail.forward_y;
    const double left_across = on_y_line ? detail.left_y : detail.left_x;
    const double left_along = on_y_line ? detail.left_x : detail.left_y;
    for (int column = first_open(first); column < last; column = first_open(column + 1)) {
        const double k = -column_centre(column) / detail.focal;
        const double ray_across = forward_across + k * left_across;
        const double ray_along = forward_along + k * left_along;
        const double depth = ray_across != 0 ? (plane - viewer_across) / ray_across : 0;
        /* Only a column at the very end of a span seen edge-on gets here;
         * the wall behind it may still fill it. */
        if (depth <= 0) {
            continue;
        }
        /* The texture slides with the door. */
        int32_t position = (int32_t)std::floor(viewer_along + depth * ray_along) - slide;
        position = std::clamp(position, (int32_t)start, (int32_t)end - 1);
        const double half = half_height_at(depth);
        detail.wall_heights[column] = (float)half;
        queue_stretched(column, detail.centre_y - half, 2 * half, wall_texels(texture_row, position, mirrored),
                        WALL_TEXTURE_SIZE);
        detail.next_open[column] = (uint16_t)(column + 1);
        detail.covered++;
    }
}

/* The tree front to back, with the guards of render_node against trees
 * that loop or run too deep; it ends once every column has its wall. */
static void walk(uint32_t index, int depth)
{
    const uint32_t count = level_view.bsp_count;
    if (index >= count || depth > BSP_MAX_DEPTH || detail.covered >= detail.target.width) {
        return;
    }
    BspRecord *record = &level_view.bsp[index];
    if (record->flags & REC_SEGMENT) {
        for (uint32_t i = index; i < count && detail.visits < count; i++) {
            detail.visits++;
            draw_segment(&level_view.bsp[i]);
            if (level_view.bsp[i].flags & SEG_LAST) {
                break;
            }
        }
        return;
    }
    if (detail.visits >= count) {
        return;
    }
    detail.visits++;
    const uint16_t split = (uint16_t)(record->plane * 128);
    const uint16_t viewer = record->flags != 0 ? view.view_x : view.view_y;
    const bool greater_near = viewer > split;
    walk(greater_near ? bsp_greater_child(record) : bsp_lesser_child(record), depth + 1);
    walk(greater_near ? bsp_lesser_child(record) : bsp_greater_child(record), depth + 1);
}

static void add_detail_sprite(uint16_t x, uint16_t y, uint16_t shape_number)
{
    if (detail.sprite_count >= MAX_VIS_SPRITES || shape_number >= SHAPE_SLOTS ||
        !level_view.shapes[shape_number].bytes) {
        return;
    }
    const double dx = (double)x - view.view_x, dy = (double)y - view.view_y;
    const double depth = dx * detail.forward_x + dy * detail.forward_y;
    if (depth < MIN_SPRITE_DEPTH) {
        return;
    }
    const Shape *shape = &level_view.shapes[shape_number];
    const double scale = half_height_at(depth);
    /* Across, objects are placed on the scale of their height, as the
     * screen mode's sprites are: a texel is scale / 64 pixels each way. */
    const double right = -(dx * detail.left_x + dy * detail.left_y);
    const double texel = scale / 64;
    const double left = right * scale / 128 - shape_width(shape) * texel / 2;
    detail.sprites[detail.sprite_count++] = {shape, left, texel, scale, false};
}

static uint16_t shape_word(const Shape *shape, uint32_t offset)
{
    return (uint16_t)(shape->bytes[offset] << 8 | shape->bytes[offset + 1]);
}

/* Queues the posts of one shape column; reads nothing outside the shape. */
static void queue_shape_column(int x, const DetailSprite &sprite, int column)
{
    const Shape *shape = sprite.shape;
    const uint32_t size = shape->size;
    if (column >= shape_width(shape) || 4 + 2 * (uint32_t)column > size) {
        return;
    }
    const double top = detail.centre_y - sprite.scale;
    const double per_half_texel = sprite.scale / 128;
    uint32_t post = (uint32_t)(shape_word(shape, 2 + 2 * (uint32_t)column) & ~1u);
    for (; post + 6 <= size && shape_word(shape, post) != 0xFFFF; post += 6) {
        const uint16_t post_top = shape_word(shape, post);
        const uint16_t post_bottom = shape_word(shape, post + 2);
        const uint32_t source = (uint32_t)shape_word(shape, post + 4) + post_top / 2;
        if (post_bottom <= post_top || source >= size) {
            continue;
        }
        const uint32_t texels = std::min<uint32_t>((post_bottom - post_top) / 2, size - source);
        queue_stretched(x, top + post_top * per_half_texel, texels * 2 * per_half_texel, shape->bytes + source,
                        texels);
    }
}

static void draw_detail_sprite(const DetailSprite &sprite)
{
    const int columns = shape_width(sprite.shape);
    const int first = std::max(0, column_at(sprite.left));
    const int last = std::min((int)detail.target.width, column_at(sprite.left + columns * sprite.texel));
    for (int x = first; x < last; x++) {
        if (!sprite.centred && sprite.scale < detail.wall_heights[x]) {
            continue;
        }
        const double across = column_centre(x) - sprite.left;
        queue_shape_column(x, sprite, std::min(columns - 1, (int)(across / sprite.texel)));
    }
}

static void draw_detail_sprites()
{
    detail.sprite_count = 0;
    const uint8_t *seen = detail.areas_seen;
    for (int i = 0; i < world.static_count && i < MAX_STATICS; i++) {
        const StaticObject &object = world.statics[i];
        if (seen[object.area & (AREA_COUNT - 1)]) {
            add_detail_sprite(object.x, object.y, object.type);
        }
    }
    for (int i = 1; i < world.actor_count && i < MAX_ACTORS; i++) {
        const Actor &actor = world.actors[i];
        if (seen[actor.area & (AREA_COUNT - 1)]) {
            add_detail_sprite(actor.x, actor.y, actor.shape);
        }
    }
    for (int i = 0; i < world.projectile_count && i < MAX_PROJECTILES; i++) {
        const Projectile &projectile = world.projectiles[i];
        if (seen[projectile.area & (AREA_COUNT - 1)]) {
            add_detail_sprite(projectile.x, projectile.y, projectile.shape);
        }
    }
    /* Far to near; equal scales keep the order they were added in. */
    std::stable_sort(detail.sprites, detail.sprites + detail.sprite_count,
                     [](const DetailSprite &a, const DetailSprite &b) { return a.scale < b.scale; });
    for (int i = 0; i < detail.sprite_count; i++) {
        draw_detail_sprite(detail.sprites[i]);
    }
}

static void draw_detail_centred_shape(double scale_up)
{
    const uint16_t number = frame_inputs.overlay_sprite;
    if (frame_inputs.overlay_scale == 0 || number >= SHAPE_SLOTS || !level_view.shapes[number].bytes) {
        return;
    }
    const Shape *shape = &level_view.shapes[number];
    const double scale = frame_inputs.overlay_scale * scale_up;
    /* Half as wide as a world sprite of this scale. */
    const double texel = scale / 128;
    draw_detail_sprite({shape, -shape_width(shape) * texel / 2, texel, scale, true});
}

/* The weapon's picture scaled up by whole source pixels, placed where it
 * stands in the screen mode's frame, measured from the view's centre. */
static void draw_detail_weapon(double scale_up)
{
    int32_t left, top;
    const uint8_t *entry = weapon_picture(left, top);
    if (!entry) {
        return;
    }
    const int32_t width = entry[5], height = entry[7];
    const uint8_t *pixels = entry + 8;
    const uint8_t *mask = pixels + width * height;
    const DetailTarget &target = detail.target;
    const double x_origin = (left - frame_buffer.view_width / 2.0) * scale_up;
    const double y_origin = top * scale_up;
    const int x0 = std::max(0, column_at(x_origin));
    const int x1 = std::min((int)target.width, column_at(x_origin + width * scale_up));
    const int y0 = std::max(0, (int)std::ceil(y_origin - 0.5));
    const int y1 = std::min((int)target.height, (int)std::ceil(y_origin + height * scale_up - 0.5));
    for (int y = y0; y < y1; y++) {
        const int32_t sy = std::min(height - 1, (int32_t)((y + 0.5 - y_origin) / scale_up));
        uint8_t *out = target.pixels + (size_t)y * target.pitch;
        for (int x = x0; x < x1; x++) {
            const int32_t sx = std::min(width - 1, (int32_t)((column_centre(x) - x_origin) / scale_up));
            const int32_t i = sy * width + sx;
            out[x] = (uint8_t)((out[x] & mask[i]) | pixels[i]);
        }
    }
}

static void begin(const DetailTarget &target)
{
    detail.target = target;
    detail.target.width = (uint16_t)std::min<int>(target.width, DETAIL_MAX_WIDTH);
    detail.target.height = (uint16_t)std::min<int>(target.height, DETAIL_MAX_HEIGHT);
    const int width = detail.target.width;
    const double height = detail.target.height;
    /* The screen mode's view has a focal length of half its width. */
    detail.focal = frame_buffer.view_height ? height * frame_buffer.view_width / (2.0 * frame_buffer.view_height)
                                            : width / 2.0;
    detail.centre_x = width / 2.0;
    detail.centre_y = (double)(detail.target.height / 2);
    /* Headings turn counter-clockwise seen with north up; y grows south. */
    const double angle = (view.view_heading & (HEADINGS - 1)) * 2 * M_PI / HEADINGS;
    detail.forward_x = std::cos(angle);
    detail.forward_y = -std::sin(angle);
    detail.left_x = -std::sin(angle);
    detail.left_y = -std::cos(angle);
    for (int x = 0; x <= width; x++) {
        detail.next_open[x] = (uint16_t)x;
    }
    detail.covered = 0;
    detail.visits = 0;
    std::memset(detail.wall_heights, 0, sizeof detail.wall_heights);
    std::memset(detail.areas_seen, 0, sizeof detail.areas_seen);
    const int half = detail.target.height / 2;
    for (int y = 0; y < detail.target.height; y++) {
        std::memset(target.pixels + (size_t)y * target.pitch, y < half ? CEILING_COLOUR : FLOOR_COLOUR, (size_t)width);
    }
}

void render_detail_view(const DetailTarget &target)
{
    if (!target.pixels || target.width == 0 || target.height == 0) {
        return;
    }
    begin(target);
    column_runs_target(detail.target.pixels, detail.target.pitch);
    if (level_view.bsp) {
        walk(0, 1);
    }
    draw_queued_runs();
    draw_detail_sprites();
    draw_queued_runs();
    const double scale_up = detail_scale(detail.target);
    draw_detail_centred_shape(scale_up);
    column_runs_target(nullptr, 0);
    if (!frame_inputs.weapon_hidden) {
        draw_detail_weapon(scale_up);
    }
}
