/*
 * Reads binary PPM screenshots into RGB triples and measures them. The measures are the share of
 * pixels of one colour and the share that differs between two shots, each over the whole shot or a
 * rectangle, plus where a scaled and centred frame lies.
 */
#include "support/screenshot.h"

#include "support/temp_folder.h"

#include <algorithm>
#include <cstdio>

bool read_ppm(const std::string &path, Screenshot &shot)
{
    const std::vector<uint8_t> bytes = read_file_bytes(path);
    int max_value = 0, consumed = 0;
    // The header is parsed as text, and %n records how many bytes it took. For "P6 640 400 255"
    // that is 14, and adding 1 skips the single whitespace byte before the pixels.
    if (bytes.empty() || std::sscanf((const char *)bytes.data(), "P6 %d %d %d%n", &shot.width, &shot.height,
                                     &max_value, &consumed) != 3) {
        return false;
    }
    const size_t start = (size_t)consumed + 1, size = (size_t)shot.width * shot.height * 3;
    // A file too short for width x height x 3 bytes fails, and bytes after the pixels are ignored.
    if (bytes.size() < start + size) {
        return false;
    }
    shot.rgb.assign(bytes.begin() + (long)start, bytes.begin() + (long)(start + size));
    return true;
}

double share_of(const Screenshot &shot, Rgb8 color)
{
    size_t matching = 0;
    // A trailing partial triple is skipped, and an empty shot gives 0 instead of a division by
    // zero.
    for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
        matching += shot.rgb[i] == color.r && shot.rgb[i + 1] == color.g && shot.rgb[i + 2] == color.b;
    }
    return shot.rgb.empty() ? 0.0 : (double)matching / (double)(shot.rgb.size() / 3);
}

double share_of_in(const Screenshot &shot, Rgb8 color, int x0, int y0, int x1, int y1)
{
    size_t matching = 0, total = 0;
    // The rectangle is clipped to the shot. One that lies wholly outside gives a total of 0 and a
    // share of 0.
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < shot.height; y++) {
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < shot.width; x++) {
            const size_t i = ((size_t)y * shot.width + x) * 3;
            matching += shot.rgb[i] == color.r && shot.rgb[i + 1] == color.g && shot.rgb[i + 2] == color.b;
            total++;
        }
    }
    return total ? (double)matching / (double)total : 0.0;
}

FramePlacement place_frame(const Screenshot &shot, int frame_width, int frame_height)
{
    // Takes the largest whole factor that fits both ways, at least 1. A 1024 x 768 shot with a 320
    // x 200 frame gives scale 3, left (1024 - 960) / 2 = 32 and top (768 - 600) / 2 = 84.
    int scale = std::min(shot.width / frame_width, shot.height / frame_height);
    scale = scale < 1 ? 1 : scale;
    return {scale, (shot.width - frame_width * scale) / 2, (shot.height - frame_height * scale) / 2};
}

double share_changed_in(const Screenshot &a, const Screenshot &b, int x0, int y0, int x1, int y1)
{
    // Shots that cannot be compared pixel by pixel count as wholly changed.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size()) {
        return 1.0;
    }
    size_t changed = 0, total = 0;
    for (int y = y0 < 0 ? 0 : y0; y < y1 && y < a.height; y++) {
        for (int x = x0 < 0 ? 0 : x0; x < x1 && x < a.width; x++) {
            const size_t i = ((size_t)y * a.width + x) * 3;
            changed += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
            total++;
        }
    }
    return total ? (double)changed / (double)total : 0.0;
}

double share_changed(const Screenshot &a, const Screenshot &b)
{
    return share_changed_in(a, b, 0, 0, a.width, a.height);
}
