/* The target a shot chooses, in every screen mode, on levels of the free
 * data set: the weapons read what the last frame left behind, so a frame
 * of another size must lead to the same actor. The actor expected is
 * found here on its own: each actor projected in floating point from its
 * position and the view, with the frame's wall height at the centre
 * column and the areas the frame saw, and the nearest one covering the
 * centre within the aim's slack taken. Viewpoints where rounding could
 * tip the choice either way are passed over. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "renderer/frame.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "resources/game_data.h"
#include "resources/scenario.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/weapons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

const std::filesystem::path BUILD_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path();
constexpr int SLACK = 8;
constexpr int FRAMES_PER_LEVEL = 250;

struct Projection {
    bool in_view;
    double scale, x1, x2;
};

/* Depth and lateral offset in map units, the half-height from the
 * frame's scale (half the view's width × 144 / depth), the width from a
 * shape's 128 columns at twice that, centred at lateral × scale / 128. */
Projection project(const Actor &actor, double half_width)
{
    const double heading = view.view_heading * 2 * M_PI / 512;
    const double dx = (double)(int16_t)(actor.x - view.view_x);
    const double dy = (double)(int16_t)(view.view_y - actor.y);
    const double depth = dx * std::cos(heading) + dy * std::sin(heading);
    const double lateral = dx * std::sin(heading) - dy * std::cos(heading);
    Projection p = {};
    const Shape *shape = &level_view.shapes[actor.shape];
    if (depth < MIN_SPRITE_DEPTH || !shape->bytes) {
        return p;
    }
    p.in_view = true;
    p.scale = half_width * 144 / depth;
    const double width = shape_width(shape) * p.scale / 64;
    p.x1 = half_width + lateral * p.scale / 128 - width / 2;
    p.x2 = p.x1 + width - 1;
    return p;
}

/* The actor the shot should find, -1 for none; false when some actor
 * lies so near a boundary of the rule that rounding could decide. */
bool expected_target(int &target)
{
    const double half = frame_buffer.view_width / 2;
    const int c = frame_buffer.view_width / 2;
    const double wall = walls.wall_heights[c];
    target = -1;
    double best = 0, runner_up = 0;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if ((actor.flags & (ACTOR_DEAD | ACTOR_SHOOTABLE)) != ACTOR_SHOOTABLE ||
            !walls.areas_seen[actor.area & (AREA_COUNT - 1)]) {
            continue;
        }
        const Projection p = project(actor, half);
        if (!p.in_view) {
            continue;
        }
        /* The renderer's tables hold the sines to 1/255 and the scale in
         * whole pixels. */
        const double margin = 1.5 + p.scale * 0.01, edge = 1.5 + (p.x2 - p.x1) * 0.01;
        if (std::fabs(p.scale - wall) < margin || std::fabs(p.x1 - (c + SLACK)) < edge ||
            std::fabs(p.x2 - (c - SLACK)) < edge) {
            return false;
        }
        if (p.scale >= wall && p.x1 <= c + SLACK && p.x2 >= c - SLACK) {
            if (p.scale > best) {
                runner_up = best;
                best = p.scale;
                target = i;
            } else if (p.scale > runner_up) {
                runner_up = p.scale;
            }
        }
    }
    return runner_up == 0 || best - runner_up > 1.5 + best * 0.01;
}

class AimInEveryMode : public ::testing::TestWithParam<int> {
protected:
    std::vector<uint8_t> pixels = std::vector<uint8_t>(640 * FRAME_MAX_HEIGHT);

    static void SetUpTestSuite()
    {
        const std::filesystem::path scenario = BUILD_FOLDER / "Levels" / "Stahlgard Keep (7 Levels).bin";
        if (!std::filesystem::exists(scenario)) {
            return;
        }
        resources.main_file = resource_file_open((BUILD_FOLDER / "StahlKeep.bin").string().c_str(), nullptr);
        if (resources.main_file) {
            scenario_open(scenario.string().c_str());
            load_game_tables();
        }
    }
    static void TearDownTestSuite() { resources_close_all(); }

    void SetUp() override
    {
        ASSERT_NE(resources.main_file, nullptr) << "build the data set first (the build's default target)";
        const ScreenMode &m = SCREEN_MODES[GetParam()];
        render_to_memory(pixels.data(), m.width, m.width, m.height, m.view_height, (uint16_t)GetParam());
        game_state = {};
    }
};

TEST_P(AimInEveryMode, TheShotFindsTheActorUnderTheCentre)
{
    const int mode = GetParam();
    for (uint16_t level : {3, 4}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(load_level_map(level));
        view_setup((int16_t)mode);
        weapons.aim_column = (uint16_t)(frame_buffer.view_width / 2);
        int frames = 0, with_target = 0, passed_over = 0;
        /* From every third floor tile, toward each actor that can see it,
         * dead on and a little to either side. */
        for (int row = 1; row < MAP_SIZE - 1 && frames < FRAMES_PER_LEVEL; row += 3) {
            for (int column = 1; column < MAP_SIZE - 1 && frames < FRAMES_PER_LEVEL; column += 3) {
                const uint16_t tile = tile_at(column, row);
                if (tile & (TILE_SOLID | TILE_WALL | TILE_DOOR | TILE_ACTOR)) {
                    continue;
                }
                Actor &player = world.actors[0];
                player.x = (uint16_t)(column * 256 + 128);
                player.y = (uint16_t)(row * 256 + 128);
                player.area = tile & TILE_AREA_MASK;
                view.view_x = player.x;
                view.view_y = player.y;
                for (int i = 1; i < world.actor_count && frames < FRAMES_PER_LEVEL; i++) {
                    const Actor &actor = world.actors[i];
                    if (actor.kind > LAST_ENEMY_KIND || distance_to_player(actor) > 8 * 256 ||
                        !can_see_player(actor)) {
                        continue;
                    }
                    const int heading = ((point_to_angle(actor.x, actor.y) + 64) >> 7) & 511;
                    for (int skew : {0, -2, 2, -4, 4}) {
                        game_state.angle = (uint16_t)((heading + skew) & 511);
                        view.view_heading = game_state.angle;
                        render_frame();
                        frames++;
                        int expected = -1;
                        if (!expected_target(expected)) {
                            passed_over++;
                            continue;
                        }
                        int d = 0;
                        const Actor *found = find_target(d);
                        const int got = found ? (int)(found - world.actors) : -1;
                        EXPECT_EQ(got, expected) << "mode " << mode << " from " << column << "," << row
                                                 << " heading " << game_state.angle;
                        with_target += expected >= 0;
                    }
                }
            }
        }
        EXPECT_GE(with_target, 20) << "too few frames with a target to tell";
        EXPECT_GE(frames - passed_over, 80) << "too few frames compared";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, AimInEveryMode, ::testing::Values(0, 1, 2, 3));

}  // namespace
