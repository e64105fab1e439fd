/* The renderer held against the floating-point ray caster of
 * oracle_raycast.h on every level of the free data set, in every screen
 * mode, from thousands of viewpoints: each column's wall height must be
 * the projected height of the distance the ray caster finds, and the wall
 * drawn there must be the tile face the ray strikes.
 *
 * Which face was drawn is read from the picture: every wall texture is
 * given one colour, and every entry of the wall-texture rows a texture
 * number made from its row and its tile along the line, so the colour in
 * the middle row of a column names the face (a code of 6 bits, so faces
 * far apart can share one, and the north and south faces of a tile share
 * one; the heights tell those apart). A failure prints the viewpoint as a
 * render_view command line to look at it. */
#include "dataset/levels/dataset.h"
#include "renderer/oracle_raycast.h"
#include "renderer/render_fixture.h"

#include "assets/game_tables.h"
#include "renderer/high_detail.h"
#include "assets/level_map.h"
#include "resources/game_data.h"
#include "support/temp_folder.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORACLE_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ORACLE_UNDER_ASAN 1
#endif

static const std::string MAPS_ROOT = std::string(STAHL_SOURCE_DIR) + "/tools/dataset/maps";

/* Each viewpoint is drawn in all four screen modes. */
#ifdef ORACLE_UNDER_ASAN
constexpr int VIEWPOINTS_PER_LEVEL = 60;
#else
constexpr int VIEWPOINTS_PER_LEVEL = 1000;
#endif
/* Each viewpoint is drawn in detail at three sizes up to 3840 x 2160. */
#ifdef ORACLE_UNDER_ASAN
constexpr int DETAIL_VIEWPOINTS_PER_LEVEL = 1;
#else
constexpr int DETAIL_VIEWPOINTS_PER_LEVEL = 6;
#endif
/* The checks that the comparison catches planted faults. */
constexpr int PLANTED_VIEWPOINTS = 60;

/* Sub-tile offsets of a viewpoint: anywhere in its tile but the outer
 * 24 units, a little closer to the walls than a player gets. */
constexpr int OFFSET_MIN = 24;
constexpr int OFFSET_SPAN = 256 - 2 * OFFSET_MIN + 1;

/* Texture colours, clear of the ceiling's and the floor's. */
constexpr int CODE_COLOUR_BASE = 64;
constexpr int CODES = 64;

constexpr int MAX_REPORTS = 12;
constexpr uint16_t UNDRAWN = 0xFFFF;

/* The texture number standing for the tile `along` of wall-texture row
 * `row`: rows 0..63 hold the faces on the horizontal lines of a tile row,
 * 64..127 those on the vertical lines of a tile column, 128 the door
 * frames and 129.. the door faces. Neighbouring tiles on a line, the two
 * lines of one tile and neighbouring lines all get different codes. */
static uint8_t face_code(int row, int along)
{
    return (uint8_t)((7 * along + 13 * (row & 63) + 29 * (row >> 6)) & (CODES - 1));
}

static bool on_horizontal_line(const OracleHit &hit)
{
    return hit.side == SIDE_NORTH || hit.side == SIDE_SOUTH;
}

/* The wall-texture row the loader gives the face a hit strikes. */
static int face_row(const OracleHit &hit)
{
    return on_horizontal_line(hit) ? hit.tile_y : WALL_ROW_LENGTH + hit.tile_x;
}

static int face_along(const OracleHit &hit)
{
    return on_horizontal_line(hit) ? hit.tile_x : hit.tile_y;
}

static const char *const SIDE_NAMES[4] = {"north", "east", "south", "west"};

static std::string hit_text(const OracleHit &hit)
{
    char text[96];
    std::snprintf(text, sizeof text, "%s %s face of tile %d,%d", hit.door ? "door leaf," : "wall,",
                  SIDE_NAMES[hit.side], hit.tile_x, hit.tile_y);
    return text;
}

/* The half-heights the fixed-point renderer may give a column whose rays,
 * over the window of screen coordinates it may stand for, all strike one
 * plane, `distance` map units from the viewer across it, with projected
 * half-heights (focal length × 144 / depth, the numerator N) from h_lo to
 * h_hi.
 *
 * Over a plane the projected height is linear in the screen coordinate,
 * and the renderer interpolates it linearly between the two ends of each
 * span it draws, so each column gets the height of a ray in its window
 * (see column_window) give or take the errors made at the ends, which the
 * interpolation carries over as a weighted mean, plus its own. At an end:
 * - depth = distance × c1 / c2 with c1 = 256 cos of the ray's angle α to
 *   the view direction and c2 = 256 cos of its angle to the wall's normal,
 *   both truncated to whole numbers (c1 also to 255 at most).
 *   c1 ≥ 181 within the 45° of the half view, so it makes the depth up to
 *   1/181 short. c2 short by up to 1 makes the height short by at most
 *   h / c2 = N / (256 distance cos α) ≤ N / (181 distance) pixels.
 * - the depth is truncated to whole map units: at an end the depth is at
 *   least distance × cos α × (1 − 1/181) ≥ 0.70 distance, so it is short
 *   by at most 1 / (0.70 distance − 1) of itself;
 * - the table of heights truncates N / depth to whole pixels: 1 px low.
 * Along the span the running height is truncated to whole pixels (1 px
 * low) and steps by an amount truncated toward zero to 1/256 pixel, so it
 * drifts by up to 1/256 pixel per column, either way: width / 256. */
static void height_bounds(double h_lo, double h_hi, double distance, double numerator, int width, double &lowest,
                          double &highest)
{
    const double drift = width / 256.0;
    const double short_depth = (1 + 1 / 180.0) * (1 + 1 / std::max(0.70 * distance - 1, 1.0));
    highest = h_hi * short_depth + drift;
    lowest = h_lo - numerator / (181 * distance) - 2 - drift;
}

/* How far, in columns, the ray the renderer draws a column for may lie
 * from the column's centre s (and so how far an edge between two faces
 * may lie from where the ray caster puts it):
 * - half a column: the column stands for screen coordinates (x − 1, x];
 * - half_width / 256 columns: angles are turned into columns through a
 *   table of tangents held in 8.8, truncated;
 * - angles: a span's ends are found with point_to_angle, whose slope is
 *   a whole number of 512ths (up to 1/512 radian off), and are looked up
 *   in whole fine angles (1/8192 turn; with the tangent table's 0.1 fine
 *   angle offset and the clip list's one 16-bit unit, 1.25 fine angles).
 *   An angle error e moves a column by half_width × e × (1 + tan²), the
 *   tangent being that of the ray's angle to the view direction.
 * In the 640-wide modes that is 2.7 columns at the centre and 3.6 at the
 * edges, more than a pixel: the 8.8 tangents alone account for 1.25. */
static double column_window(double half_width, double s)
{
    const double angle_error = 1.0 / 512 + 1.25 * 2 * M_PI / 8192;
    const double tangent = (half_width - s) / half_width;
    return 0.5 + half_width / 256 + half_width * angle_error * (1 + tangent * tangent);
}

struct Viewpoint {
    uint16_t x, y, heading;
    uint16_t doors;  /* every door's position */
};

struct OracleTally {
    long viewpoints = 0, frames = 0, columns = 0;
    long heights_compared = 0, faces_compared = 0, near_edges = 0, escaped = 0;
    long height_mismatches = 0, face_mismatches = 0;
    /* Pixels a height lay outside the ray caster's heights over its
     * window, that over the height, and the largest share of the
     * allowance of height_bounds any column used. */
    double worst_error = 0, worst_relative = 0, worst_share = 0;
    std::string worst_where;
};

class OracleLevels : public RenderTest {
protected:
    /* The shipped scenarios' folders, and those compiled so far: each is
     * compiled once, when a test first needs it. */
    static std::vector<std::string> *folders;
    static std::map<size_t, DatasetFile> *compiled;
    TempFolder folder;
    uint8_t *loaded_textures[WALL_TEXTURE_COUNT] = {};
    bool painted = false;
    OracleMap map{};
    std::vector<std::pair<int, int>> standing;  /* tiles a viewpoint may lie in */
    OracleTally tally;
    bool report = true;    /* each disagreement is a failure */
    int heading_skew = 0;  /* the renderer is shown a heading this far off */
    int reported = 0;

    static void SetUpTestSuite()
    {
        folders = new std::vector<std::string>(scenario_folders(MAPS_ROOT));
        compiled = new std::map<size_t, DatasetFile>;
    }

    static void TearDownTestSuite()
    {
        delete folders;
        delete compiled;
        folders = nullptr;
        compiled = nullptr;
    }

    void SetUp() override
    {
        RenderTest::SetUp();
        ASSERT_GE(folders->size(), 2u);
        /* Levels need nothing of the main file but that it is there. */
        const std::string main = folder.write("main.rsrc", compose_resource_fork(startup_resources()));
        resources.main_file = resource_file_open(main.c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }

    static const DatasetFile &scenario(size_t s)
    {
        auto found = compiled->find(s);
        if (found == compiled->end()) {
            Diagnostics diagnostics;
            found = compiled->emplace(s, DatasetFile{}).first;
            EXPECT_TRUE(build_scenario_file((*folders)[s], (uint32_t)s, found->second, diagnostics)) << (*folders)[s];
        }
        return found->second;
    }

    void TearDown() override
    {
        restore_textures();
        release_level_map();
        free_level_graphics();
        release_game_tables();
        resources_close_all();
        level_map = {};
        RenderTest::TearDown();
    }

    uint16_t open_scenario(size_t s)
    {
        const std::string path = write_dataset_file(folder.path, scenario(s), CONTAINER_RAW);
        game_tables_change_scenario(path.c_str());
        load_game_tables();
        EXPECT_NE(game_tables.level_table, nullptr);
        return game_tables.level_table ? game_tables.level_table->level_count : 0;
    }

    /* Loads the level, builds the ray caster's map of it and paints the
     * faces; false when the level does not load. */
    bool load_level(int level)
    {
        if (!load_level_map((uint16_t)level)) {
            return false;
        }
        build_oracle_map();
        paint_faces();
        return true;
    }

    void finish_level()
    {
        restore_textures();
        release_level_map();
    }

    /* The ray caster's map of the loaded level, and the tiles a player can
     * walk to from the start without moving a pushwall: behind a block at
     * rest there is nothing the game has to draw. */
    void build_oracle_map()
    {
        map = {};
        for (int y = 0; y < ORACLE_MAP_SIDE; y++) {
            for (int x = 0; x < ORACLE_MAP_SIDE; x++) {
                const uint16_t tile = world.tiles[y][x];
                map.cells[y][x] = (tile & TILE_DOOR) ? ORACLE_DOOR : (tile & TILE_WALL) ? ORACLE_WALL : ORACLE_OPEN;
            }
        }
        for (int i = 0; i < world.door_count; i++) {
            const Door &door = world.doors[i];
            map.door_leaf_vertical[door.tile_y][door.tile_x] = (door.kind & 1) == 0;
        }
        standing.clear();
        std::vector<bool> seen(ORACLE_MAP_SIDE * ORACLE_MAP_SIDE, false);
        std::vector<std::pair<int, int>> stack{{world.actors[0].x >> 8, world.actors[0].y >> 8}};
        seen[(size_t)(stack[0].second * ORACLE_MAP_SIDE + stack[0].first)] = true;
        while (!stack.empty()) {
            const auto [x, y] = stack.back();
            stack.pop_back();
            if (map.cells[y][x] == ORACLE_OPEN) {
                standing.push_back({x, y});
            }
            static const int STEPS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto &step : STEPS) {
                const int nx = x + step[0], ny = y + step[1];
                if (nx < 0 || ny < 0 || nx >= ORACLE_MAP_SIDE || ny >= ORACLE_MAP_SIDE ||
                    seen[(size_t)(ny * ORACLE_MAP_SIDE + nx)] || map.cells[ny][nx] == ORACLE_WALL) {
                    continue;
                }
                seen[(size_t)(ny * ORACLE_MAP_SIDE + nx)] = true;
                stack.push_back({nx, ny});
            }
        }
        std::sort(standing.begin(), standing.end());
    }

    /* Textures of one colour each in place of the level's own, which go
     * back before the next load frees them; sprites taken away so that
     * only walls colour the view. */
    void paint_faces()
    {
        for (int t = 0; t < WALL_TEXTURE_COUNT; t++) {
            loaded_textures[t] = level_view.wall_textures[t];
            set_texture(t, (uint8_t)(CODE_COLOUR_BASE + t));
        }
        painted = true;
        world.static_count = 0;
        world.actor_count = 1;
        world.projectile_count = 0;
    }

    /* Idempotent, so TearDown can call it after a failed assertion. */
    void restore_textures()
    {
        if (!painted) {
            return;
        }
        for (int t = 0; t < WALL_TEXTURE_COUNT; t++) {
            level_view.wall_textures[t] = loaded_textures[t];
        }
        painted = false;
    }

    /* After view_setup, which fills the door rows. */
    void code_rows()
    {
        for (int row = 0; row < WALL_ROW_COUNT; row++) {
            for (int along = 0; along < WALL_ROW_LENGTH; along++) {
                level_view.wall_rows[row][along] = face_code(row, along);
            }
        }
    }

    void set_doors(uint16_t position)
    {
        for (int i = 0; i < world.door_count; i++) {
            const Door &door = world.doors[i];
            world.doors[i].position = position;
            map.door_open[door.tile_y][door.tile_x] = position;
        }
    }

    /* Deterministic: the same viewpoints every run. */
    std::vector<Viewpoint> sample_viewpoints(size_t s, int level, int count) const
    {
        std::mt19937 random((uint32_t)(1000 * s + level + 1));
        std::vector<Viewpoint> viewpoints;
        for (int v = 0; v < count && !standing.empty(); v++) {
            const auto [tx, ty] = standing[random() % standing.size()];
            Viewpoint p;
            p.x = (uint16_t)(tx * 256 + OFFSET_MIN + (int)(random() % OFFSET_SPAN));
            p.y = (uint16_t)(ty * 256 + OFFSET_MIN + (int)(random() % OFFSET_SPAN));
            p.heading = (uint16_t)(random() % HEADINGS);
            /* Half the views with the doors closed, half with all of them
             * slid open by one amount. */
            p.doors = v % 2 ? (uint16_t)(1 + random() % 255) : 0;
            viewpoints.push_back(p);
        }
        return viewpoints;
    }

    /* Every viewpoint in every screen mode. */
    void check_level(size_t s, int level, const std::vector<Viewpoint> &viewpoints)
    {
        tally.viewpoints += (long)viewpoints.size();
        for (int mode = 0; mode < SCREEN_MODE_COUNT; mode++) {
            use_mode(mode);
            code_rows();
            for (const Viewpoint &p : viewpoints) {
                set_doors(p.doors);
                check_frame(s, level, mode, p);
            }
        }
    }

    std::string viewpoint_text(size_t s, int level, int mode, const Viewpoint &p) const
    {
        char text[512];
        std::snprintf(text, sizeof text,
                      "%s level %d, mode %d, at %u,%u (map units) heading %u, doors at %u\n"
                      "  look (from the build tree): tools/render_view --rsrc StahlKeep.bin"
                      " --scenario \"%s.bin\" --level %d --mode %d --at %.8g,%.8g --heading %u"
                      " --doors %u --no-weapon --out view.png",
                      scenario(s).base.c_str(), level, mode, p.x, p.y, p.heading, p.doors, scenario(s).base.c_str(),
                      level, mode, p.x / 256.0, p.y / 256.0, p.heading, p.doors);
        return text;
    }

    /* Where the ends of the doors' closed parts project. A door slid
     * almost open leaves a sliver of leaf narrower than the rays of a
     * window are apart, in front of a face that fills the window on both
     * sides of it; the ends of every leaf, seen or not, are edges. */
    std::vector<double> door_leaf_ends(const OracleView &eye) const
    {
        std::vector<double> ends;
        for (int i = 0; i < world.door_count; i++) {
            const Door &door = world.doors[i];
            const bool vertical = map.door_leaf_vertical[door.tile_y][door.tile_x];
            const double across = (vertical ? door.tile_x : door.tile_y) * ORACLE_TILE + ORACLE_TILE / 2;
            const double near_end = (vertical ? door.tile_y : door.tile_x) * ORACLE_TILE + door.position;
            const double far_end = (vertical ? door.tile_y + 1 : door.tile_x + 1) * ORACLE_TILE;
            for (double along : {near_end, far_end}) {
                double s;
                if (oracle_project(eye, vertical ? across : along, vertical ? along : across, s)) {
                    ends.push_back(s);
                }
            }
        }
        return ends;
    }

    /* Whether the wall face a hit strikes borders a door's way through,
     * where the level shows the door frame. */
    bool faces_a_door(const OracleHit &hit) const
    {
        static const int STEP_X[4] = {0, 1, 0, -1}, STEP_Y[4] = {-1, 0, 1, 0};
        const int x = hit.tile_x + STEP_X[hit.side], y = hit.tile_y + STEP_Y[hit.side];
        return x >= 0 && y >= 0 && x < ORACLE_MAP_SIDE && y < ORACLE_MAP_SIDE && map.cells[y][x] == ORACLE_DOOR;
    }

    /* Draws the view and holds every column against the ray caster. */
    void check_frame(size_t s, int level, int mode, const Viewpoint &p)
    {
        place_viewer(p.x, p.y, (uint16_t)((p.heading + heading_skew) & (HEADINGS - 1)));
        /* A column no wall is drawn in would keep this. */
        std::fill(std::begin(walls.wall_heights), std::end(walls.wall_heights), UNDRAWN);
        render_frame();
        tally.frames++;
        const int width = frame_buffer.view_width;
        const int middle = frame_buffer.view_height / 2;
        const OracleView eye = oracle_view(p.x, p.y, p.heading, width);
        const double widest = column_window(eye.half_width, 0);
        const std::vector<double> leaf_ends = door_leaf_ends(eye);
        for (int column = 0; column < width; column++) {
            tally.columns++;
            /* Rays through the column's centre, either side of it at the
             * edges of its window, and at the edges of the widest window a
             * span's end can have, which bounds the heights. */
            const double centre = column - 0.5;
            const double near = column_window(eye.half_width, centre);
            const double offsets[5] = {-widest, -near, 0, near, widest};
            OracleHit rays[5];
            bool found = true, one_plane = true;
            for (int k = 0; k < 5; k++) {
                rays[k] = oracle_cast_screen(map, eye, centre + offsets[k]);
                found = found && rays[k].found;
                one_plane = one_plane && oracle_same_plane(rays[0], rays[k]);
            }
            if (!found) {
                tally.escaped++;
                continue;
            }
            const auto near_leaf_end = [&](double end) { return std::fabs(end - centre) <= widest; };
            if (!one_plane || std::any_of(leaf_ends.begin(), leaf_ends.end(), near_leaf_end)) {
                tally.near_edges++;
                continue;
            }

            const OracleHit &hit = rays[2];
            const double h_first = oracle_half_height(eye, rays[0].t), h_last = oracle_half_height(eye, rays[4].t);
            const double h_lo = std::min(h_first, h_last), h_hi = std::max(h_first, h_last);
            const double distance = std::fabs((on_horizontal_line(hit) ? p.y : p.x) - hit.line);
            const double got = walls.wall_heights[column];
            double lowest, highest;
            height_bounds(h_lo, h_hi, distance, eye.half_width * 144, width, lowest, highest);
            const bool height_ok = got >= lowest && got <= highest;
            tally.heights_compared++;
            const double outside = got < h_lo ? h_lo - got : got > h_hi ? got - h_hi : 0;
            const double share = got < h_lo ? outside / (h_lo - lowest) : got > h_hi ? outside / (highest - h_hi) : 0;
            tally.worst_error = std::max(tally.worst_error, outside);
            tally.worst_relative = std::max(tally.worst_relative, outside / oracle_half_height(eye, hit.t));
            if (share > tally.worst_share) {
                tally.worst_share = share;
                tally.worst_where = viewpoint_text(s, level, mode, p) + "\n  column " + std::to_string(column);
            }

            /* The tile along the line is told by the texture position,
             * which the renderer finds as (tangent × distance) >> 8 with
             * tangents in 8.8: up to distance / 256 + 1 map units off. */
            const double slack = distance / 256 + 1;
            const double along_lo = std::min(rays[1].along, rays[3].along) - slack;
            const double along_hi = std::max(rays[1].along, rays[3].along) + slack;
            const bool one_tile = oracle_same_face(rays[1], hit) && oracle_same_face(rays[3], hit) &&
                                  std::floor(along_lo / ORACLE_TILE) == std::floor(along_hi / ORACLE_TILE);
            int drawn = -1, expected = -1;
            bool face_ok = true;
            if (one_tile) {
                tally.faces_compared++;
                drawn = pixel(column, middle) - CODE_COLOUR_BASE;
                if (hit.door) {
                    const Door &door = world.doors[world.tiles[hit.tile_y][hit.tile_x] & TILE_AREA_MASK];
                    expected = face_code(DOOR_ROW_BASE + door.kind / 2, face_along(hit));
                    face_ok = drawn == expected;
                } else {
                    expected = face_code(face_row(hit), face_along(hit));
                    face_ok = drawn == expected ||
                              (faces_a_door(hit) && drawn == face_code(DOOR_FRAME_ROW, face_along(hit)));
                }
            }
            tally.height_mismatches += !height_ok;
            tally.face_mismatches += !face_ok;
            if ((!height_ok || !face_ok) && report && reported < MAX_REPORTS) {
                reported++;
                ADD_FAILURE() << viewpoint_text(s, level, mode, p) << "\n  column " << column << ": the ray strikes the "
                              << hit_text(hit) << " at depth " << hit.t << ", " << hit.along
                              << " along its line; projected half-height " << h_lo << ".." << h_hi << " (allowed "
                              << lowest << ".." << highest << "), drawn " << got << "; face code drawn " << drawn
                              << ", expected " << expected;
            }
        }
    }

    /* Draws the detailed view of a viewpoint at width x height for the
     * current screen mode and holds every column against the ray caster:
     * its geometry is the ray caster's own, per column centre, so the
     * heights agree to rounding and the face is the one the column's ray
     * strikes wherever the rays half a column either side strike it too. */
    void check_detail_frame(size_t s, int level, const Viewpoint &p, int width, int height)
    {
        place_viewer(p.x, p.y, (uint16_t)((p.heading + heading_skew) & (HEADINGS - 1)));
        std::vector<uint8_t> picture((size_t)width * height);
        render_detail_view({picture.data(), (uint32_t)width, (uint16_t)width, (uint16_t)height});
        tally.frames++;
        OracleView eye = oracle_view(p.x, p.y, p.heading, 2);
        eye.half_width = height * frame_buffer.view_width / (2.0 * frame_buffer.view_height);
        const std::vector<double> leaf_ends = door_leaf_ends(eye);
        for (int column = 0; column < width; column++) {
            tally.columns++;
            const double centre = eye.half_width + column + 0.5 - width / 2.0;
            OracleHit rays[3];
            for (int k = 0; k < 3; k++) {
                rays[k] = oracle_cast_screen(map, eye, centre + 0.5 * (k - 1));
            }
            const OracleHit &hit = rays[1];
            if (!hit.found) {
                tally.escaped++;
                continue;
            }
            const auto near_leaf_end = [&](double end) { return std::fabs(end - centre) <= 0.5; };
            if (!oracle_same_plane(rays[0], hit) || !oracle_same_plane(rays[2], hit) ||
                std::any_of(leaf_ends.begin(), leaf_ends.end(), near_leaf_end)) {
                tally.near_edges++;
                continue;
            }
            const double expected_height = oracle_half_height(eye, hit.t);
            const double got = detail_wall_height(column);
            const bool height_ok = std::fabs(got - expected_height) <= 1e-3 * expected_height + 1e-3;
            tally.heights_compared++;
            tally.worst_relative = std::max(tally.worst_relative, std::fabs(got - expected_height) / expected_height);
            int drawn = -1, expected = -1;
            bool face_ok = true;
            if (oracle_same_face(rays[0], hit) && oracle_same_face(rays[2], hit) &&
                std::floor(rays[0].along / ORACLE_TILE) == std::floor(rays[2].along / ORACLE_TILE)) {
                tally.faces_compared++;
                drawn = picture[(size_t)(height / 2) * width + column] - CODE_COLOUR_BASE;
                if (hit.door) {
                    const Door &door = world.doors[world.tiles[hit.tile_y][hit.tile_x] & TILE_AREA_MASK];
                    expected = face_code(DOOR_ROW_BASE + door.kind / 2, face_along(hit));
                    face_ok = drawn == expected;
                } else {
                    expected = face_code(face_row(hit), face_along(hit));
                    face_ok = drawn == expected ||
                              (faces_a_door(hit) && drawn == face_code(DOOR_FRAME_ROW, face_along(hit)));
                }
            }
            tally.height_mismatches += !height_ok;
            tally.face_mismatches += !face_ok;
            if ((!height_ok || !face_ok) && report && reported < MAX_REPORTS) {
                reported++;
                ADD_FAILURE() << viewpoint_text(s, level, frame_buffer.screen_mode, p) << "\n  detail " << width
                              << " x " << height << " column " << column << ": the ray strikes the " << hit_text(hit)
                              << " at depth " << hit.t << "; half-height " << expected_height << ", drawn " << got
                              << "; face code drawn " << drawn << ", expected " << expected;
            }
        }
    }

    /* The detailed view of each viewpoint at the sizes and shapes a
     * window gives it: the mode's shape at 1080 rows, and 16:9 at 1080
     * and 2160 rows. */
    void check_detail_level(size_t s, int level, const std::vector<Viewpoint> &viewpoints)
    {
        static const struct {
            int mode, width, height;
        } SIZES[] = {{1, 1728, 1080}, {3, 1920, 1080}, {3, 3840, 2160}};
        tally.viewpoints += (long)viewpoints.size();
        for (const auto &size : SIZES) {
            use_mode(size.mode);
            code_rows();
            for (const Viewpoint &p : viewpoints) {
                set_doors(p.doors);
                check_detail_frame(s, level, p, size.width, size.height);
            }
        }
    }

    /* Checks a few viewpoints of the first shipped level with a fault
     * planted in what the renderer is given; the comparison must notice. */
    void expect_planted_fault_caught(const std::function<void()> &plant)
    {
        report = false;
        ASSERT_GT(open_scenario(0), 0);
        ASSERT_TRUE(load_level(0));
        const std::vector<Viewpoint> viewpoints = sample_viewpoints(0, 0, PLANTED_VIEWPOINTS);
        check_level(0, 0, viewpoints);
        ASSERT_EQ(tally.height_mismatches + tally.face_mismatches, 0) << "before the fault is planted";
        const long compared_before = tally.heights_compared;
        plant();
        check_level(0, 0, viewpoints);
        finish_level();
        std::printf("planted fault: %ld height and %ld face disagreements in %ld columns\n", tally.height_mismatches,
                    tally.face_mismatches, tally.heights_compared - compared_before);
    }
};

std::vector<std::string> *OracleLevels::folders;
std::map<size_t, DatasetFile> *OracleLevels::compiled;

TEST_F(OracleLevels, EveryColumnAgreesWithARayCastOnEveryLevel)
{
    const auto started = std::chrono::steady_clock::now();
    int levels = 0;
    for (size_t s = 0; s < folders->size(); s++) {
        const uint16_t count = open_scenario(s);
        ASSERT_GT(count, 0) << (*folders)[s];
        for (int level = 0; level < count; level++) {
            ASSERT_TRUE(load_level(level)) << scenario(s).base << " level " << level;
            ASSERT_GT(standing.size(), 20u) << scenario(s).base << " level " << level;
            check_level(s, level, sample_viewpoints(s, level, VIEWPOINTS_PER_LEVEL));
            finish_level();
            levels++;
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("ray-cast oracle: %d levels, %ld viewpoints, %ld frames, %ld columns\n"
                "  heights compared in %ld (%ld near an edge, %ld with no wall), faces in %ld\n"
                "  largest height error beyond the ray caster's: %.2f px, and relative to the height %.3f;\n"
                "  the closest call used %.0f%% of its allowance, at\n  %s\n"
                "  %ld height and %ld face disagreements; %.1f s\n",
                levels, tally.viewpoints, tally.frames, tally.columns, tally.heights_compared, tally.near_edges,
                tally.escaped, tally.faces_compared, tally.worst_error, tally.worst_relative,
                100 * tally.worst_share, tally.worst_where.c_str(), tally.height_mismatches, tally.face_mismatches,
                seconds);
    EXPECT_EQ(tally.escaped, 0) << "every ray meets a wall inside the map";
    EXPECT_EQ(tally.height_mismatches, 0);
    EXPECT_EQ(tally.face_mismatches, 0);
    EXPECT_GT(tally.heights_compared, tally.columns * 4 / 5) << "most columns lie away from edges";
    EXPECT_GT(tally.faces_compared, tally.columns * 3 / 4);
}

TEST_F(OracleLevels, TheDetailedViewAgreesWithARayCastOnEveryLevel)
{
    int levels = 0;
    for (size_t s = 0; s < folders->size(); s++) {
        const uint16_t count = open_scenario(s);
        ASSERT_GT(count, 0) << (*folders)[s];
        for (int level = 0; level < count; level++) {
            ASSERT_TRUE(load_level(level)) << scenario(s).base << " level " << level;
            check_detail_level(s, level, sample_viewpoints(s, level, DETAIL_VIEWPOINTS_PER_LEVEL));
            finish_level();
            levels++;
        }
    }
    std::printf("detailed view against the ray caster: %d levels, %ld frames, %ld columns; heights compared in %ld "
                "(%ld near an edge), faces in %ld; largest relative height error %.2g\n",
                levels, tally.frames, tally.columns, tally.heights_compared, tally.near_edges, tally.faces_compared,
                tally.worst_relative);
    EXPECT_EQ(tally.escaped, 0);
    EXPECT_EQ(tally.height_mismatches, 0);
    EXPECT_EQ(tally.face_mismatches, 0);
    EXPECT_GT(tally.heights_compared, tally.columns * 9 / 10);
    EXPECT_GT(tally.faces_compared, tally.columns * 3 / 4);
}

TEST_F(OracleLevels, TheDetailedViewComparisonNoticesATurnByOneHeading)
{
    report = false;
    ASSERT_GT(open_scenario(0), 0);
    ASSERT_TRUE(load_level(0));
    const std::vector<Viewpoint> viewpoints = sample_viewpoints(0, 0, 4);
    check_detail_level(0, 0, viewpoints);
    ASSERT_EQ(tally.height_mismatches + tally.face_mismatches, 0) << "before the fault is planted";
    heading_skew = 1;
    check_detail_level(0, 0, viewpoints);
    finish_level();
    EXPECT_GT(tally.height_mismatches, 0);
    EXPECT_GT(tally.face_mismatches, 0);
}

TEST_F(OracleLevels, NoticesTheViewTurnedByOneHeading)
{
    expect_planted_fault_caught([this] { heading_skew = 1; });
    EXPECT_GT(tally.height_mismatches, 0);
    EXPECT_GT(tally.face_mismatches, 0);
}

TEST_F(OracleLevels, NoticesAPartitionNodeWalkedFarSideFirst)
{
    expect_planted_fault_caught([] {
        /* The root's greater subtree, its children swapped. */
        BspRecord &node = level_view.bsp[bsp_greater_child(&level_view.bsp[0])];
        ASSERT_FALSE(node.flags & REC_SEGMENT);
        std::swap(node.start, node.row);
        std::swap(node.end, node.area);
    });
    EXPECT_GT(tally.height_mismatches, 0);
    EXPECT_GT(tally.face_mismatches, 0);
}

TEST_F(OracleLevels, NoticesAWallMovedByHalfATile)
{
    expect_planted_fault_caught([] {
        /* The longest wall segment, half a tile back. */
        BspRecord *longest = nullptr;
        for (uint32_t i = 0; i < level_view.bsp_count; i++) {
            BspRecord &r = level_view.bsp[i];
            if ((r.flags & REC_SEGMENT) && r.row < DOOR_FRAME_ROW &&
                (!longest || r.end - r.start > longest->end - longest->start)) {
                longest = &r;
            }
        }
        ASSERT_NE(longest, nullptr);
        const int orientation = longest->flags & SEG_ORIENTATION;
        longest->plane = (uint8_t)(longest->plane + (orientation == 0 || orientation == 1 ? -1 : 1));
    });
    EXPECT_GT(tally.height_mismatches, 0);
}
