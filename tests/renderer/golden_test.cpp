/* Golden images: a few frames per screen mode of a level of our own
 * (tests/renderer/golden), drawn with the free data set's art by the
 * game's loader, renderer and status bar, compared by pixel hash with
 * golden_hashes.txt.
 *
 * A mismatch writes the frame as a PNG (to $STAHL_GOLDEN_PNG, else
 * ./golden-images) so it can be looked at. When a change of the picture is
 * intended, look at the new frames and regenerate the hashes deliberately:
 *
 *   STAHL_UPDATE_GOLDENS=1 build-x/tests/tests_renderer --gtest_filter='Golden*'
 *
 * which rewrites golden_hashes.txt and writes every frame as a PNG. The
 * art generators and the level compiler feed these frames too, so a change
 * there also needs the hashes regenerated. */
#include "dataset/levels/dataset.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "assets/status_pictures.h"
#include "hud/status_bar.h"
#include "renderer/render_fixture.h"
#include "resources/game_data.h"
#include "state/play_state.h"
#include "support/temp_folder.h"
#include "writer/png_writer.h"
#include <SDL3/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

static const std::string GOLDEN_FOLDER = std::string(STAHL_SOURCE_DIR) + "/tests/renderer/golden";
static const std::string HASH_FILE = std::string(STAHL_SOURCE_DIR) + "/tests/renderer/golden_hashes.txt";

struct GoldenScene {
    const char *name;
    double x, y;  /* tiles */
    uint16_t heading;
    uint16_t door_position;
    int push_offset;  /* the pushwall at 9,6 moving north, 0: at rest */
    uint32_t weapon;
    uint16_t attack_frame;
    uint16_t overlay_scale;
    uint32_t score;
    uint16_t lives, health, ammo, keys, treasure, face;
};

static const GoldenScene SCENES[] = {
    /* The hall: pillars and sprites overlapping, the guard cut by the
     * left edge, walls of three textures. */
    {"hall", 2.5, 3.5, 4, 0, 0, 1, 0, 0, 0, 3, 100, 8, 0, 0, 0},
    /* A door half open with the hall seen through it, the knife. */
    {"door", 6.5, 8.7, 128, 128, 0, 0, 2, 0, 999999, 10, 999, 999, 3, 99, 9},
    /* The pushwall on its way north, the chain gun firing. */
    {"pushwall", 9.5, 8.6, 140, 0, 100, 3, 4, 0, 1234567, 1, 0, 0, 1, 0, 5},
    /* The victory sequence's centred shape over everything, no weapon. */
    {"overlay", 3.5, 9.5, 60, 255, 0, 1, 0, 200, 0, 0, 1, 1, 2, 1, 2},
};

static uint64_t frame_hash()
{
    uint64_t hash = 0xcbf29ce484222325ull;
    const FrameBuffer &frame = frame_buffer;
    for (int y = 0; y < frame.frame_height; y++) {
        const uint8_t *row = frame.pixels + frame.row_offsets[y];
        for (int x = 0; x < frame.view_width; x++) {
            hash = (hash ^ row[x]) * 0x100000001b3ull;
        }
    }
    return hash;
}

static std::string png_folder()
{
    const char *folder = std::getenv("STAHL_GOLDEN_PNG");
    return folder ? folder : "golden-images";
}

class Golden : public RenderTest {
protected:
    TempFolder folder;
    std::vector<uint8_t> palette;

    void SetUp() override
    {
        RenderTest::SetUp();
        Diagnostics diagnostics;
        DatasetFile scenario;
        const bool built = build_scenario_file(GOLDEN_FOLDER + "/Golden Hall", 0, scenario, diagnostics);
        for (const std::string &line : diagnostics.lines) {
            std::printf("%s\n", line.c_str());
        }
        ASSERT_TRUE(built);
        DatasetFile main = {MAIN_FILE_BASE, compose_resource_fork(dataset_main_resources()), {}};
        resources.main_file = resource_file_open(write_dataset_file(folder.path, main, CONTAINER_RAW).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        game_tables_change_scenario(write_dataset_file(folder.path, scenario, CONTAINER_RAW).c_str());
        load_game_tables();
        ASSERT_NE(game_tables.level_table, nullptr);
        ResourceEntry *colors = game_data_load(PLAY_PALETTE_ID);
        ASSERT_TRUE(colors && colors->length >= 768);
        palette.assign(colors->data, colors->data + 768);
        palette[0] = palette[1] = palette[2] = 255;
        game_data_release(PLAY_PALETTE_ID);
    }

    void TearDown() override
    {
        release_level_map();
        free_level_graphics();
        release_game_tables();
        resources_close_all();
        status_pictures_release();
        level_map = {};
        RenderTest::TearDown();
    }

    void use_status_pictures(int mode)
    {
        status_pictures_release();
        const ScreenMode &m = SCREEN_MODES[mode];
        uint32_t length = 0;
        status_pictures.block = game_data_load_unpacked(m.picture_set_id, &length);
        ASSERT_TRUE(status_pictures_index(status_pictures.block, length, m.picture_count, status_pictures.pictures));
    }

    void draw(const GoldenScene &scene)
    {
        ASSERT_TRUE(load_level_map(0));
        game_state.level = 0;
        game_state.score = scene.score;
        game_state.lives = scene.lives;
        game_state.health = scene.health;
        game_state.ammo = game_state.fuel = game_state.rockets = scene.ammo;
        game_state.keys = scene.keys;
        game_state.treasure = scene.treasure;
        game_state.weapon = scene.weapon;
        game_state.attack_frame = scene.attack_frame;
        play.face_frame = scene.face;
        for (int i = 0; i < world.door_count; i++) {
            world.doors[i].position = scene.door_position;
        }
        if (scene.push_offset) {
            level_view.pushwall_segment = bsp_pushwall_face(9, 6, 0);
            ASSERT_NE(level_view.pushwall_segment, nullptr);
            world.pushwall.offset_y = (int16_t)-scene.push_offset;
        }
        frame_inputs.weapon_hidden = scene.overlay_scale != 0;
        frame_inputs.overlay_scale = scene.overlay_scale;
        frame_inputs.overlay_sprite = 8;
        status_bar_draw();
        place_viewer((uint16_t)(scene.x * 256), (uint16_t)(scene.y * 256), scene.heading);
        render_frame();
    }

    void save_png(const std::string &name)
    {
        const FrameBuffer &frame = frame_buffer;
        SDL_CreateDirectory(png_folder().c_str());
        const std::string path = png_folder() + "/" + name + ".png";
        ASSERT_TRUE(write_file(path, png_encode_indexed(frame.pixels, frame.view_width, frame.frame_height,
                                                        frame.pitch, palette.data())));
        std::printf("wrote %s\n", path.c_str());
    }
};

static std::map<std::string, std::string> read_hashes()
{
    std::map<std::string, std::string> hashes;
    std::ifstream in(HASH_FILE);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, hash;
        if (line.empty() || line[0] == '#' || !(words >> key >> hash)) {
            continue;
        }
        hashes[key] = hash;
    }
    return hashes;
}

TEST_F(Golden, FramesMatchTheirHashes)
{
    const bool update = std::getenv("STAHL_UPDATE_GOLDENS") != nullptr;
    const std::map<std::string, std::string> expected = read_hashes();
    std::ostringstream written;
    written << "# Pixel hashes (FNV-1a, 64 bits, over each frame's rows) of the golden\n"
               "# frames of golden_test.cpp. Regenerate only deliberately, after looking at\n"
               "# the frames: STAHL_UPDATE_GOLDENS=1 tests_renderer --gtest_filter='Golden*'\n";
    for (int mode = 0; mode < SCREEN_MODE_COUNT; mode++) {
        use_mode(mode);
        use_status_pictures(mode);
        for (const GoldenScene &scene : SCENES) {
            draw(scene);
            char hash[17];
            std::snprintf(hash, sizeof hash, "%016llx", (unsigned long long)frame_hash());
            const std::string key = std::string(scene.name) + "-mode" + std::to_string(mode);
            written << key << " " << hash << "\n";
            auto found = expected.find(key);
            if (update) {
                save_png(key);
            } else if (found == expected.end() || found->second != hash) {
                ADD_FAILURE() << key << ": hash " << hash << ", expected "
                              << (found == expected.end() ? "none" : found->second);
                save_png(key);
            }
            release_level_map();
        }
    }
    if (update) {
        std::ofstream(HASH_FILE) << written.str();
        std::printf("rewrote %s\n", HASH_FILE.c_str());
    }
}
