/* render_view: draws the 3D view of any level of any scenario, as the game
 * would, into PNG files through the level's play palette: one picture, a
 * tour along a path as a numbered series, or every level from its start.
 *
 *   render_view --rsrc StahlKeep.bin [--scenario FILE] [--level N] [--mode M]
 *               [--at X,Y] [--heading H] [--weapon W] [--attack F] [--no-weapon]
 *               [--doors POSITION] [--push X,Y,DIRECTION,OFFSET]
 *               [--status SCORE,LIVES,HEALTH,AMMO,KEYS,TREASURE,FACE]
 *               [--tour X,Y/X,Y/... [--step UNITS]] [--all-levels] [--detail W,H] --out FILE.png
 *
 * Positions are in tiles (fractions allowed: 10.5,3.5 is the centre of
 * tile 10, 3), headings in 1/512 turn (0 east, 128 north). Without --at the
 * view is the player's start. --doors opens every door by POSITION/255;
 * --push shows the pushwall on tile X,Y moved OFFSET/256 tile towards
 * DIRECTION (0 north, 1 east, 2 south, 3 west). The status bar below the
 * view shows the --status values (by default a new game's). A tour walks from waypoint
 * to waypoint STEP map units at a time (default 64) facing its way and
 * writes FILE_0000.png, FILE_0001.png and so on; --all-levels writes
 * FILE_level00.png and so on. --detail draws one picture's view as the
 * window does with "View Detail" on, at W x H pixels (a shape wider than
 * the mode's shows more at the sides), with the status bar scaled by whole
 * steps below it, centred, its sides filled with strips of its ends. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "assets/status_pictures.h"
#include "hud/status_bar.h"
#include "renderer/frame.h"
#include "renderer/high_detail.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/play_state.h"
#include "state/world.h"
#include "writer/png_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct Point {
    double x, y;  /* tiles */
};

struct Options {
    std::string rsrc;
    std::string scenario;
    std::string out;
    int level = 0;
    int mode = 2;
    bool has_at = false;
    Point at = {};
    int heading = -1;
    int weapon = 1;
    int attack = 0;
    bool no_weapon = false;
    int doors = -1;
    bool has_push = false;
    int push_x = 0, push_y = 0, push_direction = 0, push_offset = 0;
    std::vector<Point> tour;
    int step = 64;
    bool all_levels = false;
    int detail_w = 0, detail_h = 0;
    int status[7] = {0, 3, 100, 8, 0, 0, 0};
};

static void usage()
{
    std::fprintf(stderr,
                 "usage: render_view --rsrc FILE [--scenario FILE] [--level N] [--mode 0..3]\n"
                 "                   [--at X,Y] [--heading H] [--weapon 0..5] [--attack 0..4] [--no-weapon]\n"
                 "                   [--doors POSITION] [--push X,Y,DIRECTION,OFFSET]\n"
                 "                   [--status SCORE,LIVES,HEALTH,AMMO,KEYS,TREASURE,FACE]\n"
                 "                   [--tour X,Y/X,Y/... [--step UNITS]] [--all-levels] [--detail W,H]\n"
                 "                   --out FILE.png\n");
    std::exit(2);
}

static bool parse_point(const char *text, Point &p)
{
    return std::sscanf(text, "%lf,%lf", &p.x, &p.y) == 2;
}

static bool parse_tour(const char *text, std::vector<Point> &tour)
{
    std::string rest = text;
    while (!rest.empty()) {
        size_t slash = rest.find('/');
        Point p;
        if (!parse_point(rest.substr(0, slash).c_str(), p)) {
            return false;
        }
        tour.push_back(p);
        rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
    }
    return tour.size() >= 2;
}

static Options parse_options(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        bool takes_value = a != "--no-weapon" && a != "--all-levels";
        if (takes_value && !v) {
            usage();
        }
        if (a == "--rsrc") o.rsrc = v;
        else if (a == "--scenario") o.scenario = v;
        else if (a == "--out") o.out = v;
        else if (a == "--level") o.level = std::atoi(v);
        else if (a == "--mode") o.mode = std::atoi(v);
        else if (a == "--at") o.has_at = parse_point(v, o.at) || (usage(), false);
        else if (a == "--heading") o.heading = std::atoi(v) & (HEADINGS - 1);
        else if (a == "--weapon") o.weapon = std::atoi(v);
        else if (a == "--attack") o.attack = std::atoi(v);
        else if (a == "--doors") o.doors = std::atoi(v);
        else if (a == "--step") o.step = std::max(1, std::atoi(v));
        else if (a == "--no-weapon") o.no_weapon = true;
        else if (a == "--all-levels") o.all_levels = true;
        else if (a == "--tour") {
            if (!parse_tour(v, o.tour)) usage();
        } else if (a == "--status") {
            int *v7 = o.status;
            if (std::sscanf(v, "%d,%d,%d,%d,%d,%d,%d", &v7[0], &v7[1], &v7[2], &v7[3], &v7[4], &v7[5], &v7[6]) != 7) {
                usage();
            }
        } else if (a == "--detail") {
            if (std::sscanf(v, "%d,%d", &o.detail_w, &o.detail_h) != 2 || o.detail_w < 1 ||
                o.detail_w > DETAIL_MAX_WIDTH || o.detail_h < 1 || o.detail_h > DETAIL_MAX_HEIGHT) {
                usage();
            }
        } else if (a == "--push") {
            o.has_push = std::sscanf(v, "%d,%d,%d,%d", &o.push_x, &o.push_y, &o.push_direction, &o.push_offset) == 4;
            if (!o.has_push) usage();
        } else {
            usage();
        }
        if (takes_value) {
            i++;
        }
    }
    if (o.rsrc.empty() || o.out.empty() || o.mode < 0 || o.mode >= SCREEN_MODE_COUNT) {
        usage();
    }
    return o;
}

/* The play palette as the game applies it: entry 0 white. */
static std::vector<uint8_t> play_palette()
{
    std::vector<uint8_t> colors(768, 0);
    ResourceEntry *entry = game_data_load(PLAY_PALETTE_ID);
    if (entry && entry->length >= 768) {
        std::memcpy(colors.data(), entry->data, 768);
    }
    if (entry) {
        game_data_release(PLAY_PALETTE_ID);
    }
    colors[0] = colors[1] = colors[2] = 255;
    return colors;
}

static std::vector<uint8_t> frame_pixels;

/* A FrameBuffer in plain memory of the mode's size, with the mode's
 * status and weapon pictures, and the tables built for it. */
static void configure_frame(int mode)
{
    const ScreenMode &m = SCREEN_MODES[mode];
    frame_pixels.assign((size_t)m.width * FRAME_MAX_HEIGHT, 0);
    render_to_memory(frame_pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)mode);
    if (!status_pictures_load(m)) {
        std::fprintf(stderr, "render_view: no usable status pictures for mode %d; drawing no weapon\n", mode);
    }
}

static void set_scene(const Options &o, int level)
{
    game_state.level = (uint16_t)level;
    game_state.score = (uint32_t)o.status[0];
    game_state.lives = (uint16_t)o.status[1];
    game_state.health = (uint16_t)o.status[2];
    game_state.ammo = game_state.fuel = game_state.rockets = (uint16_t)o.status[3];
    game_state.keys = (uint16_t)o.status[4];
    game_state.treasure = (uint16_t)o.status[5];
    play.face_frame = (uint16_t)o.status[6];
    game_state.weapon = (uint32_t)o.weapon;
    game_state.attack_frame = (uint16_t)o.attack;
    frame_inputs.weapon_hidden = o.no_weapon;
    if (o.doors >= 0) {
        for (int i = 0; i < world.door_count; i++) {
            world.doors[i].position = (uint16_t)o.doors;
        }
    }
    if (o.has_push) {
        static const int DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
        int d = o.push_direction & 3;
        level_view.pushwall_segment = bsp_pushwall_face(o.push_x, o.push_y, d);
        world.pushwall.offset_x = (int16_t)(DX[d] * o.push_offset);
        world.pushwall.offset_y = (int16_t)(DY[d] * o.push_offset);
        if (!level_view.pushwall_segment) {
            std::fprintf(stderr, "render_view: no pushwall face at %d,%d towards %d\n", o.push_x, o.push_y, d);
        }
    }
    status_bar_draw();
}

static bool save_frame(const std::string &path, const std::vector<uint8_t> &palette)
{
    const FrameBuffer &frame = frame_buffer;
    if (!write_file(path, png_encode_indexed(frame.pixels, frame.view_width, frame.frame_height, frame.pitch,
                                             palette.data()))) {
        std::fprintf(stderr, "render_view: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

/* The detailed view over the mode's status bar, scaled by whole steps,
 * centred, and strips of its two ends repeated out to the sides, as the
 * window shows them. */
static constexpr int BAR_SIDE_STRIP = 8;

static bool save_detail(const Options &o, const std::string &path, const std::vector<uint8_t> &palette)
{
    const FrameBuffer &frame = frame_buffer;
    const int width = o.detail_w, view_rows = o.detail_h;
    const int scale = std::max(1, view_rows / frame.view_height);
    const int bar_rows = (frame.frame_height - frame.view_height) * scale;
    std::vector<uint8_t> picture((size_t)width * (view_rows + bar_rows));
    render_detail_view({picture.data(), (uint32_t)width, (uint16_t)width, (uint16_t)view_rows});
    const int bar_left = (width - frame.view_width * scale) / 2;
    for (int y = 0; y < bar_rows; y++) {
        const uint8_t *source = frame.pixels + frame.row_offsets[frame.view_height + y / scale];
        uint8_t *out = picture.data() + (size_t)(view_rows + y) * width;
        for (int x = 0; x < width; x++) {
            const int from_left = x - bar_left;
            int bar_x = (from_left >= 0 ? from_left : from_left - scale + 1) / scale;
            if (bar_x < 0) {
                bar_x = ((bar_x % BAR_SIDE_STRIP) + BAR_SIDE_STRIP) % BAR_SIDE_STRIP;
            } else if (bar_x >= frame.view_width) {
                bar_x = frame.view_width - BAR_SIDE_STRIP + (bar_x - frame.view_width) % BAR_SIDE_STRIP;
            }
            out[x] = source[bar_x];
        }
    }
    if (!write_file(path, png_encode_indexed(picture.data(), width, view_rows + bar_rows, width, palette.data()))) {
        std::fprintf(stderr, "render_view: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

static void render_at(double x, double y, int heading)
{
    view.view_x = (uint16_t)std::lround(x * 256);
    view.view_y = (uint16_t)std::lround(y * 256);
    view.view_heading = (uint16_t)(heading & (HEADINGS - 1));
    render_frame();
}

static std::string numbered(const std::string &out, const char *format, int n)
{
    std::string stem = out.size() > 4 && out.substr(out.size() - 4) == ".png" ? out.substr(0, out.size() - 4) : out;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, format, n);
    return stem + suffix + ".png";
}

static bool load_level(int level)
{
    if (!load_level_map((uint16_t)level)) {
        std::fprintf(stderr, "render_view: level %d does not load\n", level);
        return false;
    }
    return true;
}

static double player_x() { return world.actors[0].x / 256.0; }
static double player_y() { return world.actors[0].y / 256.0; }

static int tour(const Options &o, const std::vector<uint8_t> &palette)
{
    int n = 0;
    for (size_t leg = 0; leg + 1 < o.tour.size(); leg++) {
        const Point a = o.tour[leg], b = o.tour[leg + 1];
        double dx = b.x - a.x, dy = b.y - a.y;
        double length = std::hypot(dx, dy) * 256;
        int heading = (int)std::lround(std::atan2(-dy, dx) * HEADINGS / (2 * M_PI));
        int steps = std::max(1, (int)(length / o.step));
        for (int s = 0; s < steps; s++) {
            double t = (double)s / steps;
            render_at(a.x + dx * t, a.y + dy * t, heading);
            if (!save_frame(numbered(o.out, "_%04d", n++), palette)) {
                return 1;
            }
        }
    }
    return 0;
}

int main(int argc, char **argv)
{
    const Options o = parse_options(argc, argv);
    resources.main_file = resource_file_open(o.rsrc.c_str(), nullptr);
    if (!resources.main_file) {
        std::fprintf(stderr, "render_view: cannot open %s\n", o.rsrc.c_str());
        return 1;
    }
    if (!o.scenario.empty()) {
        /* A file that does not open stops the tool with its message. */
        game_tables_change_scenario(o.scenario.c_str());
    }
    load_game_tables();
    if (!game_tables.level_table) {
        std::fprintf(stderr, "render_view: no level table\n");
        return 1;
    }
    configure_frame(o.mode);
    const std::vector<uint8_t> palette = play_palette();
    frame_inputs.weapon_hidden = 1;

    if (o.all_levels) {
        for (int level = 0; level < game_tables.level_table->level_count; level++) {
            if (load_level(level)) {
                set_scene(o, level);
                render_at(player_x(), player_y(), game_state.angle);
                save_frame(numbered(o.out, "_level%02d", level), palette);
            }
        }
        return 0;
    }
    if (!load_level(o.level)) {
        return 1;
    }
    set_scene(o, o.level);
    if (!o.tour.empty()) {
        return tour(o, palette);
    }
    render_at(o.has_at ? o.at.x : player_x(), o.has_at ? o.at.y : player_y(),
              o.heading >= 0 ? o.heading : game_state.angle);
    if (o.detail_w) {
        return save_detail(o, o.out, palette) ? 0 : 1;
    }
    return save_frame(o.out, palette) ? 0 : 1;
}
