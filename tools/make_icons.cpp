/* make_icons FOLDER: writes the desktop icon, the title's keep, as
 * FOLDER/hicolor/NxN/apps/stahlport.png at every size the desktop asks
 * for, and the same pictures as the one icon file FOLDER/stahlport.ico
 * that the Windows program carries. Each size is drawn about 512 pixels
 * across and averaged down, so the small icons are smooth and their edges
 * partly transparent. */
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

static void put_le(Bytes &out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; i++) {
        out.push_back((uint8_t)(value >> (8 * i)));
    }
}

/* An icon file whose pictures are PNG images, as Windows reads them: a
 * six-byte header, then a 16-byte entry per picture (256 stored as 0),
 * then the images. */
static Bytes icon_file(const std::vector<Bytes> &pngs)
{
    constexpr int HEADER = 6, ENTRY = 16;
    Bytes out;
    put_le(out, 0, 2);
    put_le(out, 1, 2);
    put_le(out, (uint32_t)pngs.size(), 2);
    uint32_t offset = HEADER + ENTRY * (uint32_t)pngs.size();
    for (size_t i = 0; i < pngs.size(); i++) {
        const int size = ICON_SIZES[i];
        put_le(out, size >= 256 ? 0 : size, 1);
        put_le(out, size >= 256 ? 0 : size, 1);
        put_le(out, 0, 2);
        put_le(out, 1, 2);
        put_le(out, 32, 2);
        put_le(out, (uint32_t)pngs[i].size(), 4);
        put_le(out, offset, 4);
        offset += (uint32_t)pngs[i].size();
    }
    for (const Bytes &png : pngs) {
        out.insert(out.end(), png.begin(), png.end());
    }
    return out;
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::vector<Bytes> pngs;
    for (int size : ICON_SIZES) {
        const std::string folder =
            std::string(argv[1]) + "/hicolor/" + std::to_string(size) + "x" + std::to_string(size) + "/apps";
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        const std::string path = folder + "/stahlport.png";
        pngs.push_back(png_encode(averaged_icon(size).data(), size, size, size * 4, PNG_RGBA));
        if (error || !write_file(path, pngs.back())) {
            std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string ico = std::string(argv[1]) + "/stahlport.ico";
    if (!write_file(ico, icon_file(pngs))) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", ico.c_str());
        return 1;
    }
    return 0;
}
