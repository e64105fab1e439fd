/*
 * Builds the saved-game scenario's maps and resources, and frees what loading them acquired.
 * savegame_level_map starts from walled_level_map. savegame_scenario_resources adds one encoded
 * map per level to the set from level_test_resources. savegame_scenario_release hands back the
 * saved game, the level, its graphics, the tables, the resource files and the paths, in that
 * order.
 */
#include "writer/savegame_scenario.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "resources/game_data.h"

LevelMapPlan savegame_level_map(int level)
{
    LevelMapPlan plan = walled_level_map();
    /* South of the wall line is area code 1, north of it area code 0. */
    for (int row = SAVEGAME_WALL_ROW + 1; row < LEVEL_MAP_SIDE - 1; row++) {
        for (int column = 1; column < LEVEL_MAP_SIDE - 1; column++) {
            map_tile(plan, column, row) = 1;
        }
    }
    for (int column = 1; column < LEVEL_MAP_SIDE - 1; column++) {
        map_tile(plan, column, SAVEGAME_WALL_ROW) = wall_tile(5);
    }
    // The door tile is cleared to floor byte 0 and gets a door object. The pushwall tile keeps
    // wall byte 0x86 (pair 5), and its record's 1-based pair 6 names that same pair.
    map_tile(plan, SAVEGAME_DOOR_COLUMN, SAVEGAME_WALL_ROW) = 0;
    add_map_object(plan, 5, 5, 19);                                       /* player, facing north */
    add_map_object(plan, SAVEGAME_DOOR_COLUMN, SAVEGAME_WALL_ROW, 91);    /* door joining north and south */
    add_pushwall(plan, SAVEGAME_PUSHWALL_COLUMN, SAVEGAME_WALL_ROW, 6);
    add_map_object(plan, 8, 8, 108);        /* guard */
    add_map_object(plan, 30, 30, 111);      /* hound, south of the wall */
    add_map_object(plan, 20, 10, 23 + 19);  /* roast */
    add_map_object(plan, 22, 10, 23 + 6);   /* barrel */
    if (level == 0) {
        add_map_object(plan, 12, 12, 109);       /* officer */
        add_map_object(plan, 15, 15, 126);       /* guard in ambush */
        add_map_object(plan, 25, 40, 23 + 32);   /* cross */
        add_map_object(plan, 26, 40, 23 + 20);   /* medkit */
        // Record 2, the one SAVEGAME_PUSHWALL_FACE names, has plane 42 and spans 80 to 82, twice
        // the pushwall's column. The node's split at 41 lies between it and the segment at plane
        // 40.
        plan.bsp = {
            bsp_node(2 * SAVEGAME_WALL_ROW + 1, 0, 1, 3),
            bsp_segment(2 * SAVEGAME_WALL_ROW, 0, 2, 126, 10, 0),
            bsp_segment(2 * SAVEGAME_WALL_ROW + 2, 0x40 | 1, 2 * SAVEGAME_PUSHWALL_COLUMN,
                        2 * SAVEGAME_PUSHWALL_COLUMN + 2, SAVEGAME_WALL_ROW, 1),
            bsp_segment(2 * SAVEGAME_WALL_ROW + 2, 0x40 | 1, 2, 126, 12, 1),
        };
    } else {
        plan.bsp = single_segment_tree();
    }
    return plan;
}

std::vector<ForkResource> savegame_scenario_resources(uint16_t level_count)
{
    std::vector<ForkResource> list = level_test_resources(level_count);
    for (uint16_t n = 0; n < level_count; n++) {
        // Map n gets id 2000 + n, the ids the level table built from TEST_FIRST_MAP_ID points at.
        // Only n = 0 gets the full plan.
        list.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), encode_level_map(savegame_level_map(n))});
    }
    return list;
}

void savegame_scenario_release()
{
    savegame_discard();
    release_level_map();
    free_level_graphics();
    release_game_tables();
    resources_close_all();
    savegame_paths_free();
}
