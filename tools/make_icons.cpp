/* make_icons FOLDER: writes the desktop icon, the title's keep, as
 * FOLDER/hicolor/NxN/apps/stahlport.png at every size the desktop asks
 * for. Each size is drawn about 512 pixels across and averaged down, so
 * the small icons are smooth and their edges partly transparent. */
#include "dataset/art/palette.h"
#include "dataset/art/screens.h"
#include "writer/png_writer.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

static const int ICON_SIZES[] = {16, 32, 48, 64, 128, 256};

/* RGBA of `size` x `size`: each pixel the mean of a block of the drawing,
 * its alpha the share of the block that was drawn. */
static Bytes averaged_icon(int size)
{
    const int block = std::max(1, 512 / size);
    const Canvas drawing = icon_picture(size * block);
    const std::vector<Rgb8> palette = game_palette();
    Bytes rgba((size_t)size * size * 4);
    for (int y = 0; y < size; y++) {
        for (int x = 0; x < size; x++) {
            int sum[3] = {}, drawn = 0;
            for (int dy = 0; dy < block; dy++) {
                for (int dx = 0; dx < block; dx++) {
                    const int px = x * block + dx, py = y * block + dy;
                    if (drawing.solid(px, py)) {
                        const Rgb8 c = palette[drawing.get(px, py)];
                        sum[0] += c.r, sum[1] += c.g, sum[2] += c.b;
                        drawn++;
                    }
                }
            }
            uint8_t *out = &rgba[((size_t)y * size + x) * 4];
            for (int k = 0; k < 3; k++) {
                out[k] = (uint8_t)(drawn ? (sum[k] + drawn / 2) / drawn : 0);
            }
            out[3] = (uint8_t)((drawn * 255 + block * block / 2) / (block * block));
        }
    }
    return rgba;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    for (int size : ICON_SIZES) {
        const std::string folder =
            std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = folder + "/stahlport.png";
        if (error || !write_file(path, png_encode(averaged_icon(size).data(), size, size, size * 4, PNG_RGBA))) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
