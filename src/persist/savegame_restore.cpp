/*
 * Restores a save that has already been read and checked, copying each block out of savegame.bytes
 * into the game state, world and level view at the offsets in savegame.layout. Nothing is
 * overwritten until the current map is large enough and the saved tree fits the current level's
 * tree size. On either failure a message is set and the save is discarded. On success the buffer
 * is discarded too, so a save is restored at most once.
 */
#include "assets/level_map.h"
#include "persist/savegame_blocks.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>

// A zero size, such as an empty door list, skips the copy, so neither the target nor the source
// offset is touched.
static void copy_block(void *target, uint32_t at, size_t size)
{
    if (size) {
        SDL_memcpy(target, savegame.bytes + at, size);
    }
}

bool savegame_restore()
{
    savegame.message[0] = '\0';
    if (!savegame.bytes) {
        return false;
    }
    const SavegameLayout &layout = savegame.layout;
    const uint8_t *bytes = savegame.bytes;
    // With no tree loaded the count is taken as 0, so the fit check and the final tree copy both
    // treat the tree as empty.
    const uint32_t bsp_count = level_view.bsp ? level_view.bsp_count : 0;
    if (!level_map.map || level_map.map_length < MAP_TILE_BYTES) {
        savegame_set_message("Save file is corrupted: %s", savegame.source_path);
        savegame_discard();
        return false;
    }
    /* The reader checked the tree against the saved level's map; a level
     * loaded from anything else (the scenario changed on disk since) must
     * not be written with it. */
    const bool tree_fits = savegame_tree_fits(bytes, savegame.length, layout, (uint16_t)bsp_count);
    if (!tree_fits) {
        savegame_set_message("The saved game does not match this version of its scenario: %s", savegame.source_path);
        savegame_discard();
        return false;
    }

    copy_block((uint8_t *)&game_state + GAME_STATE_SAVED_OFFSET, layout.game_state_at, GAME_STATE_SAVED_SIZE);
    copy_block(&world.pushwall, layout.pushwall_at, PUSHWALL_BYTES);
    // Each count is set before its array is filled, and the bytes copied are that count times the
    // record size; e.g. 3 doors copy 3 * DOOR_BYTES bytes from doors_at.
    world.projectile_count = layout.projectile_count;
    copy_block(world.projectiles, layout.projectiles_at, layout.projectile_count * PROJECTILE_BYTES);
    world.actor_count = layout.actor_count;
    copy_block(world.actors, layout.actors_at, layout.actor_count * ACTOR_BYTES);
    world.door_count = layout.door_count;
    copy_block(world.doors, layout.doors_at, layout.door_count * DOOR_BYTES);
    world.static_count = layout.static_count;
    copy_block(world.statics, layout.statics_at, layout.static_count * STATIC_BYTES);
    copy_block(level_map.map, layout.tile_bytes_at, MAP_TILE_BYTES);
    copy_block(world.tiles, layout.tiles_at, TILE_MAP_BYTES);
    world.connection_count = layout.connection_count;
    copy_block(world.connections, layout.connections_at, layout.connection_count * CONNECTION_BYTES);
    copy_block(world.area_awake, layout.awake_at, AWAKE_BYTES);
    copy_block(level_view.wall_rows, layout.wall_rows_at, WALL_ROWS_BYTES);
    // A face word of 0 means no pushwall segment; otherwise it is a 1-based tree index, so word 1
    // points at bsp[0].
    level_view.pushwall_segment = layout.wall_face ? &level_view.bsp[layout.wall_face - 1] : nullptr;
    copy_block(level_view.bsp, layout.bsp_at, bsp_count * BSP_BYTES);
    savegame_discard();
    return true;
}
