#include "renderer/render.h"

#include "assets/status_pictures.h"
#include "renderer/frame.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/game_state.h"

#include <cstring>

FrameInputs frame_inputs;

static constexpr int WEAPON_COUNT = 6;
static constexpr int WEAPON_FRAMES = 4;

/* Where the weapon pictures' own offsets count from, by screen mode. */
struct WeaponBase {
    int16_t x, y;
};
static const WeaponBase WEAPON_BASES[SCREEN_MODE_COUNT] = {{128, 96}, {204, 218}, {256, 192}, {256, 272}};
static const WeaponBase WEAPON_BASE_OTHER = {128, 96};

static void set_view_angles()
{
    uint16_t heading = view.view_heading & (HEADINGS - 1);
    view.view_fine_angle = (uint16_t)(heading * 16);
    view.view_angle = (uint16_t)(heading * 128);
    view.view_sin = sin_table[heading];
    view.view_cos = cos_table[heading];
}

/* Ceiling above the horizon, floor below; whole groups of four bytes per
 * row, as the view widths are. */
static void fill_ceiling_and_floor()
{
    const FrameBuffer &frame = frame_buffer;
    uint32_t row_bytes = 4 * (frame.view_width / 4);
    int half = frame.view_height / 2;
    for (int y = 0; y < 2 * half && y < FRAME_MAX_HEIGHT; y++) {
        std::memset(frame.pixels + frame.row_offsets[y], y < half ? CEILING_COLOUR : FLOOR_COLOUR, row_bytes);
    }
}

static void draw_centred_shape()
{
    uint16_t scale = frame_inputs.overlay_scale;
    uint16_t number = frame_inputs.overlay_sprite;
    if (scale == 0 || number >= SHAPE_SLOTS || !level_view.shapes[number].bytes) {
        return;
    }
    const Shape *shape = &level_view.shapes[number];
    uint16_t width = shape_width(shape);
    /* Half the horizontal scale a world sprite of this scale gets. */
    uint16_t screen_width = (uint16_t)((width * scale) >> 7);
    if (screen_width == 0) {
        return;
    }
    int32_t x1 = frame_buffer.view_width / 2 - screen_width / 2;
    if (x1 >= frame_buffer.view_width || x1 + screen_width <= 0) {
        return;
    }
    VisSprite sprite = {shape, (uint16_t)((width * 256) / screen_width), (int16_t)x1,
                        (int16_t)(x1 + screen_width - 1), CENTRED_SHAPE_TAG, scale};
    /* The weapons see no wall in any column until the next wall pass. */
    std::memset(walls.wall_heights, 0, sizeof walls.wall_heights);
    draw_vis_sprite(sprite);
}

const uint8_t *weapon_picture(int32_t &left, int32_t &top)
{
    uint32_t weapon = game_state.weapon;
    if (weapon >= WEAPON_COUNT) {
        return nullptr;
    }
    /* The last attack frame shows the picture of the first. */
    uint16_t frame_number = game_state.attack_frame == 4 ? 1 : game_state.attack_frame;
    if (frame_number >= WEAPON_FRAMES) {
        frame_number = 0;
    }
    const uint8_t *entry = status_pictures.pictures[STATUS_WEAPON_FIRST + frame_number + WEAPON_FRAMES * weapon];
    if (!entry) {
        return nullptr;
    }
    const uint16_t mode = frame_buffer.screen_mode;
    const WeaponBase &base = mode < SCREEN_MODE_COUNT ? WEAPON_BASES[mode] : WEAPON_BASE_OTHER;
    left = (entry[0] << 8 | entry[1]) + base.x;
    top = (entry[2] << 8 | entry[3]) + base.y;
    return entry;
}

void draw_weapon()
{
    int32_t left, top;
    const uint8_t *entry = weapon_picture(left, top);
    if (!entry) {
        return;
    }
    const FrameBuffer &frame = frame_buffer;
    int32_t width = entry[5];
    int32_t height = entry[7];
    const uint8_t *pixels = entry + 8;
    const uint8_t *mask = pixels + width * height;
    /* The pictures' offsets should keep them inside the frame; clip anyway,
     * as they come from the game data. */
    int32_t x0 = left < 0 ? 0 : left;
    int32_t x1 = left + width > frame.view_width ? frame.view_width : left + width;
    int32_t y0 = top < 0 ? 0 : top;
    int32_t y1 = top + height > frame.frame_height ? frame.frame_height : top + height;
    if (y1 > FRAME_MAX_HEIGHT) {
        y1 = FRAME_MAX_HEIGHT;
    }
    for (int32_t y = y0; y < y1; y++) {
        uint8_t *out = frame.pixels + frame.row_offsets[y];
        int32_t row = (y - top) * width;
        for (int32_t x = x0; x < x1; x++) {
            int32_t i = row + x - left;
            out[x] = (uint8_t)((out[x] & mask[i]) | pixels[i]);
        }
    }
}

void render_frame()
{
    set_view_angles();
    walls_begin_frame();
    fill_ceiling_and_floor();
    walls.bound_box = {0, 0x4000, 0, 0x4000};
    if (level_view.bsp) {
        render_node(0);
    }
    draw_sprites();
    draw_centred_shape();
    if (!frame_inputs.weapon_hidden) {
        draw_weapon();
    }
}
