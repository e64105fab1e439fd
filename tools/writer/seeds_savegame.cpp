/* Seeds for fuzz_savegame: real saved games, written by the game's own
 * writer from levels the game's own loader loaded, at a few points of play:
 * the level as it starts, and after a stretch of play (a door opening, the
 * pushwall sliding, enemies awake and dead, a projectile in flight, an item
 * taken). The levels are those of the saved-game test scenario and, when
 * the build has generated it beside this program, every level of the free
 * data set. fuzz/fuzz_savegame.cpp restores each seed onto the scenario its
 * path names by file name. */
#include "writer/savegame_scenario.h"
#include "writer/seeds.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/strings.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "state/actor.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

/* What a stretch of play leaves in the world, done the way the game world
 * does it, on whatever the level holds. */
static void play_a_stretch()
{
    game_state.score += 2500;
    game_state.health = 64;
    game_state.ammo = 31;
    game_state.has_machine_gun = 1;
    game_state.weapon = game_state.pending_weapon = 2;
    game_state.attack_frame = 2;
    game_state.attack_timer = 3;
    game_state.angle = (uint16_t)((game_state.angle + 70) % 512);
    game_state.kills++;
    game_state.level_time = 60 * 95;

    if (world.door_count > 0) {
        Door &door = world.doors[0];
        door.state = DOOR_OPENING;
        door.position = 96;
        world.connections[0] = {world.area_numbers[door.side_a & TILE_AREA_MASK],
                                world.area_numbers[door.side_b & TILE_AREA_MASK]};
        world.connection_count = 1;
        mark_awake_areas();
    }
    for (int i = 1, woken = 0; i < world.actor_count; i++) {
        Actor &actor = world.actors[i];
        if (actor.kind > LAST_ENEMY_KIND) {
            continue;
        }
        if (woken++ == 0) {
            actor.state = actor_kinds[actor.kind].death_state;
            actor.flags = ACTOR_DEAD;
            tile_at(actor.tile_x, actor.tile_y) &= (uint16_t)~TILE_ACTOR;
        } else {
            actor.state = actor_kinds[actor.kind].chase_state;
            actor.flags |= ACTOR_AWAKE | ACTOR_SEES_PLAYER;
            actor.dir = (uint16_t)(i % 8);
            actor.distance = 200;
            actor.x = (uint16_t)(actor.x + 40);
        }
    }
    for (int row = 1; row < MAP_SIZE - 1; row++) {
        for (int column = 0; column < MAP_SIZE; column++) {
            if (!(tile_at(column, row) & TILE_PUSHWALL) || world.pushwall.tiles_left) {
                continue;
            }
            /* Pushed the way that shows a face of the tree, if any. */
            static const int STEP[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            int direction = 0;
            while (direction < 3 && !bsp_pushwall_face(column, row, direction)) {
                direction++;
            }
            const int to_x = column + STEP[direction][0], to_y = row + STEP[direction][1];
            if (to_x < 0 || to_x >= MAP_SIZE) {
                continue;
            }
            world.pushwall = {2, 130, (uint16_t)column, (uint16_t)row, (uint16_t)to_x, (uint16_t)to_y,
                              (uint16_t)direction, (int16_t)(2 * STEP[direction][0]), (int16_t)(2 * STEP[direction][1])};
            tile_at(to_x, to_y) |= TILE_WALL | TILE_SOLID;
            level_view.pushwall_segment = bsp_pushwall_face(column, row, direction);
            game_state.secrets_found++;
        }
    }
    const Actor &player = world.actors[0];
    world.projectiles[0] = {(uint16_t)(player.x + 64), player.y, 5, player.area, 1, 6, 51, 0};
    world.projectile_count = 1;
    if (world.static_count > 0) {
        world.statics[0] = world.statics[world.static_count - 1];
        world.static_count--;
    }
}

static int write_level_seeds(const std::string &folder, uint16_t level_count, const std::string &prefix)
{
    int written = 0;
    for (uint16_t level = 0; level < level_count; level++) {
        game_state = {};
        world = {};
        game_state.level = level;
        game_state.lives = 3;
        game_state.health = 100;
        game_state.ammo = 8;
        if (!load_level_map(level)) {
            continue;
        }
        game_state.outcome = OUTCOME_PLAYING;
        for (int point = 0; point < 2; point++) {
            if (point == 1) {
                play_a_stretch();
            }
            const std::string name = prefix + "-level" + std::to_string(level) + (point ? "-played" : "-start");
            if (savegame_write((fs::path(folder) / name).string().c_str()) == SAVEGAME_WRITTEN) {
                written++;
            } else {
                std::fprintf(stderr, "make_fuzz_seeds: %s: %s\n", name.c_str(), savegame.message);
            }
        }
    }
    return written;
}

/* Opens the scenario at `path` as the game does, and writes its seeds. */
static void write_scenario_seeds(const std::string &folder, const std::string &path, const std::string &prefix)
{
    /* Opening a file that is no scenario would end the program. */
    ResourceFile *probe = resource_file_open(path.c_str(), nullptr);
    if (!probe) {
        return;
    }
    resource_file_close(probe);
    replace_string(&savegame_paths.current_scenario_path, path.c_str());
    game_tables_change_scenario(path.c_str());
    load_game_tables();
    const uint16_t level_count = game_tables.level_table ? game_tables.level_table->level_count : 0;
    write_level_seeds(folder, level_count, prefix);
    release_level_map();
    free_level_graphics();
    release_game_tables();
    resources_close_all();
    savegame_paths_free();
    world = {};
    game_state = {};
}

void write_savegame_seeds(const std::string &folder)
{
    std::string pattern = (fs::temp_directory_path() / "stahl-seeds-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "make_fuzz_seeds: no temporary folder for the saved-game scenario\n");
        return;
    }
    const std::string scenario = pattern + "/Saves (2 Levels).bin";
    write_file(scenario, compose_resource_fork(savegame_scenario_resources(2)));
    write_scenario_seeds(folder, scenario, "test");
    std::error_code ignored;
    fs::remove_all(pattern, ignored);

    const std::string dataset = seeds_dataset_folder();
    if (dataset.empty()) {
        std::fprintf(stderr, "make_fuzz_seeds: no generated data set beside the program; saved-game seeds are of the test scenario only\n");
        return;
    }
    int n = 0;
    for (const auto &entry : fs::directory_iterator(fs::path(dataset) / "Levels")) {
        write_scenario_seeds(folder, entry.path().string(), "dataset" + std::to_string(n++));
    }
}
