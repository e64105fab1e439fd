/* media_gallery OUTPUT_FOLDER: writes PNGs of every picture, wall texture
 * and sprite the free data set holds, through the palettes they are shown
 * with, so the art can be looked at. */
#include "dataset/art/palette.h"
#include "dataset/art/screens.h"
#include "dataset/art/sprites.h"
#include "dataset/art/status.h"
#include "dataset/art/walls.h"
#include "dataset/media.h"
#include "state/level_view.h"
#include "writer/png_writer.h"

#include <cstdio>
#include <string>

// Shared by every save: folder is set in main before the first one, and written counts the
// pictures that were written, for the closing report.
static std::string folder;
static int written = 0;

// Flattens the colours into consecutive red, green, blue bytes, three per entry, the layout passed
// to png_encode_indexed.
static Bytes palette_bytes(const std::vector<Rgb8> &colors)
{
    Bytes out;
    for (const Rgb8 &c : colors) {
        out.insert(out.end(), {c.r, c.g, c.b});
    }
    out[0] = out[1] = out[2] = 255;  /* the game shows entry 0 white */
    return out;
}

// Writes FOLDER/name.png as an indexed PNG, one byte per pixel, so the row stride is the width. A
// failed write is reported but neither counted nor fatal, and the remaining pictures are still
// written.
static void save(const std::string &name, const Canvas &c, const std::vector<Rgb8> &colors = game_palette())
{
    const Bytes palette = palette_bytes(colors);
    const std::string path = folder + "/" + name + ".png";
    if (!write_file(path, png_encode_indexed(c.pixels.data(), c.width, c.height, c.width, palette.data()))) {
        std::fprintf(stderr, "media_gallery: cannot write %s\n", path.c_str());
        return;
    }
    written++;
}

/* Pictures side by side on a sheet, `gap` pixels apart, transparent
 * pixels showing the backdrop colour. */
static Canvas sheet(const std::vector<Canvas> &items, int columns, int gap, uint8_t backdrop, int scale = 1)
{
    // Every cell takes the largest scaled width and height among the items, so all of them fit one
    // uniform grid.
    int cell_w = 0, cell_h = 0;
    for (const Canvas &c : items) {
        cell_w = std::max(cell_w, c.width * scale);
        cell_h = std::max(cell_h, c.height * scale);
    }
    // Rows round up, and the gap appears on both outer edges: 25 items in 12 columns give 3 rows,
    // and 12 columns of 64-pixel cells with gap 4 are 12 * 68 + 4 = 820 pixels wide.
    const int rows = ((int)items.size() + columns - 1) / columns;
    Canvas out(columns * (cell_w + gap) + gap, rows * (cell_h + gap) + gap, backdrop);
    for (size_t i = 0; i < items.size(); i++) {
        // Item i goes in column i % columns and row i / columns, at the top-left of its cell.
        const int x = gap + (int)(i % columns) * (cell_w + gap), y = gap + (int)(i / columns) * (cell_h + gap);
        blit(out, items[i], x, y, scale);
    }
    return out;
}

// Copies the image's palette indices unchanged into a canvas of its size.
static Canvas from_image(const IndexedImage &image)
{
    Canvas c(image.width, image.height);
    c.pixels = image.pixels;
    return c;
}

/* A status set laid out as the game shows it: the bar with every element
 * drawn, and the 24 weapon frames over a plain view. */
static void status_gallery(StatusSize size, const char *name, int width, int view_height)
{
    // One row per StatusSize; it is added to each picture's own offset to place the weapon in the
    // view.
    static const int BASE[][2] = {{128, 96}, {204, 218}, {256, 192}};
    const std::vector<StatusPicture> pictures = status_pictures(size);
    std::vector<Canvas> all;
    for (const StatusPicture &p : pictures) {
        all.push_back(from_image(p.image));
    }
    save(std::string("status_") + name + "_pictures", sheet(all, 12, 4, shade(RAMP_PINK, 8)));

    std::vector<Canvas> views;
    // Pictures 12 through 35 are the 24 weapon frames. Each is drawn over a view whose lower half,
    // from view_height / 2 down, is floor.
    for (int i = 12; i <= 35; i++) {
        const StatusPicture &p = pictures[i];
        Canvas view(width, view_height, PAL_CEILING);
        fill_rect(view, 0, view_height / 2, width, view_height, flat(PAL_FLOOR));
        for (int y = 0; y < p.image.height; y++) {
            for (int x = 0; x < p.image.width; x++) {
                const size_t k = (size_t)y * p.image.width + x;
                const int dx = BASE[size][0] + p.x + x, dy = BASE[size][1] + p.y + y;
                if (view.inside(dx, dy)) {
                    // The mask selects which bits of the view pixel survive, and the picture's
                    // index is ORed over them, so the background shows where the mask keeps it.
                    // Pixels falling outside the view are skipped.
                    view.put(dx, dy, (uint8_t)((view.get(dx, dy) & p.mask[k]) | p.image.pixels[k]));
                }
            }
        }
        views.push_back(view);
    }
    // The small set is shown at double size.
    save(std::string("status_") + name + "_weapons", sheet(views, 4, 4, PAL_BLACK, size == STATUS_SMALL ? 2 : 1));

    /* The bar as the game draws it, with sample values: the positions of
     * each element in frame pixels, the bar starting at view_height. */
    static const int LAYOUT[][13] = {
        /* floor a, floor b, score, treasure, face x, face y, lives, health, ammo, key x, key1 y, key2 y, digit y */
        {8, 32, 56, 128, 160, 164, 188, 210, 268, 310, 164, 184, 176},
        {12, 51, 89, 204, 256, 326, 300, 336, 428, 496, 326, 358, 345},
        {16, 64, 112, 256, 320, 328, 376, 420, 536, 620, 328, 368, 352},
    };
    // Horizontal distance between neighbouring digits, one per StatusSize.
    static const int STEP[] = {8, 12, 16};
    const int *l = LAYOUT[size];
    const int top = view_height;
    // Tall enough for the view rows above plus picture 46, the bar, placed at y = top. The put
    // lambda copies every pixel, with no transparency.
    Canvas frame(width, pictures[46].image.height + top, PAL_CEILING);
    auto put = [&](int index, int x, int y) {
        const IndexedImage &image = pictures[(size_t)index].image;
        for (int py = 0; py < image.height; py++) {
            for (int px = 0; px < image.width; px++) {
                frame.put(x + px, y + py, image.pixels[(size_t)py * image.width + px]);
            }
        }
    };
    // Draws `digits` digits from right to left, least significant first, picture 36 + d being
    // digit d. For example number(x, 1234560, 7) puts the 0 at x + 6 * STEP[size]; a value with
    // more digits keeps only its low ones.
    auto number = [&](int x, int value, int digits) {
        for (int k = digits - 1; k >= 0; k--, value /= 10) {
            put(36 + value % 10, x + k * STEP[size], l[12]);
        }
    };
    put(46, 0, top);
    // The floor is shown as two single digits at their own positions.
    put(36 + 0, l[0], l[12]);
    put(36 + 3, l[1], l[12]);
    number(l[2], 1234560, 7);
    number(l[3], 17, 2);
    put(0, l[4], l[5]);
    number(l[6], 2, 1);
    number(l[7], 76, 3);
    number(l[8], 42, 3);
    put(10, l[9], l[10]);
    put(11, l[9], l[11]);
    // The saved bar starts 8 rows above the bar, so those view rows are kept, and runs to the
    // frame's bottom; this needs top of at least 8.
    Canvas bar(width, frame.height - top + 8);
    for (int y = 0; y < bar.height; y++) {
        for (int x = 0; x < width; x++) {
            bar.put(x, y, frame.get(x, top - 8 + y));
        }
    }
    save(std::string("status_") + name + "_bar", bar);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    folder = argv[1];

    // A 16 x 16 grid of 20-pixel cells, one per palette index, the swatch rectangles stopping
    // short of the cell edges so neighbours stay apart.
    Canvas swatches(16 * 20, 16 * 20);
    for (int i = 0; i < 256; i++) {
        fill_rect(swatches, (i % 16) * 20, (i / 16) * 20, (i % 16) * 20 + 18, (i / 16) * 20 + 18, flat((uint8_t)i));
    }
    save("palette", swatches);

    std::vector<Canvas> walls;
    for (int pair = 0; pair < WALL_PAIR_COUNT; pair++) {
        Canvas light = wall_pair_face(pair);
        // From WALL_BLUE_STONE on, the light face is remapped before its dark face is derived, so
        // the dark face follows the remapped colours.
        if (pair >= WALL_BLUE_STONE) {
            const Bytes remap = wall_remap_table();
            for (uint8_t &v : light.pixels) {
                v = remap[v];
            }
        }
        walls.push_back(light);
        walls.push_back(wall_dark_face(light));
    }
    // After the pairs come pair 0's face again, the door faces from MEDIA_TEXTURE_DOOR up to but
    // not including MEDIA_TEXTURE_DOOR_FRAME, then the frame.
    walls.push_back(wall_pair_face(0));
    for (int t = MEDIA_TEXTURE_DOOR; t < MEDIA_TEXTURE_DOOR_FRAME; t++) {
        walls.push_back(door_face(t));
    }
    walls.push_back(door_frame());
    save("walls", sheet(walls, 8, 4, PAL_BLACK));

    std::vector<Canvas> sprites;
    // Shapes are numbered from 1, so shape s sits at sprites[s - 1].
    for (int s = 1; s <= MEDIA_SHAPE_COUNT; s++) {
        sprites.push_back(sprite_shape(s));
    }
    save("sprites", sheet(sprites, 12, 2, shade(RAMP_SLATE, 6)));
    // Pages of at most 24 shapes at double scale, named after the first and last shape they hold:
    // the first page is "sprites_1_24", and the last page stops at MEDIA_SHAPE_COUNT.
    for (int first = 1; first <= MEDIA_SHAPE_COUNT; first += 24) {
        std::vector<Canvas> part(sprites.begin() + first - 1, sprites.begin() + std::min(first + 23, MEDIA_SHAPE_COUNT));
        save("sprites_" + std::to_string(first) + "_" + std::to_string(first + (int)part.size() - 1),
             sheet(part, 8, 2, shade(RAMP_SLATE, 6), 2));
    }

    // Each status set with the frame width and view height it is laid out for.
    status_gallery(STATUS_SMALL, "142", 320, 160);
    status_gallery(STATUS_MEDIUM, "143", 512, 320);
    status_gallery(STATUS_LARGE, "144", 640, 320);

    // The intro title appears twice, once through the unlit title palette and once through the
    // game palette.
    save("kdat129_intro_title_unlit", intro_title_picture(), title_palette_unlit());
    save("kdat129_intro_title_lit", intro_title_picture());
    save("kdat133_title_screen", title_screen_picture());
    save("kdat139_intermission", intermission_picture());
    save("kdat141_intermission_faces", sheet({intermission_face(0), intermission_face(1), intermission_face(2)}, 3, 4, PAL_BLACK));
    save("kdat148_loading_plaque", loading_plaque());
    save("kdat199_pause_plaque", pause_plaque());
    save("kdat149_hidden", hidden_picture(), sepia_palette());
    save("pict128_difficulty", difficulty_picture());
    save("pict129_scenario_list", scenario_list_picture());
    save("pict1_previews", sheet({scenario_preview("Stahlgard Keep", 0), scenario_preview("Test Keep", 1)}, 2, 4, PAL_BLACK, 2));
    std::vector<Canvas> miniatures;
    for (int m = 0; m < 5; m++) {
        miniatures.push_back(automap_miniature(m));
    }
    save("kdat138_miniatures", sheet(miniatures, 5, 2, PAL_BLACK, 4));
    std::printf("media_gallery: %d pictures in %s\n", written, folder.c_str());
    return 0;
}
