/*
 * Saves the running game into a Checkpoint and puts it back. `checkpoint_save` assigns each piece
 * of the shared game state, the pushwall segment, the map bytes and the bot's memory into `c`,
 * together with the run's pass counters. `checkpoint_restore` assigns the same pieces back in the
 * same order, then redraws the status bar.
 */
#include "runner/checkpoint.h"

#include "bot/bot.h"
#include "hud/status_bar.h"
#include "state/level_view.h"

#include <cstring>

void checkpoint_save(Checkpoint &c, size_t demo_passes, long total_passes, long level_passes)
{
    c.valid = true;
    c.world_copy = world;
    c.game_copy = game_state;
    c.play_copy = play;
    c.random_copy = random_state;
    c.actors_copy = actors_state;
    c.weapons_copy = weapons;
    c.view_copy = view;
    c.walls_copy = walls;
    c.sprites_copy = sprites;
    c.frame_copy = frame_inputs;
    c.pushwall_segment = level_view.pushwall_segment;
    // The map is kept as `map_length` bytes from `level_map.map`; restoring writes that many bytes
    // back.
    c.map_copy.assign(level_map.map, level_map.map + level_map.map_length);
    c.bot_copy = bot_memory_save();
    c.demo_passes = demo_passes;
    c.total_passes = total_passes;
    c.level_passes = level_passes;
    // Each save starts its point with no retries; `retry_level_start` may then set it to the
    // limit.
    c.retries = 0;
}

void checkpoint_restore(const Checkpoint &c, uint32_t variant)
{
    world = c.world_copy;
    game_state = c.game_copy;
    play = c.play_copy;
    random_state = c.random_copy;
    actors_state = c.actors_copy;
    weapons = c.weapons_copy;
    view = c.view_copy;
    walls = c.walls_copy;
    sprites = c.sprites_copy;
    frame_inputs = c.frame_copy;
    level_view.pushwall_segment = c.pushwall_segment;
    // This writes `map_copy.size()` bytes, so the level loaded now must have a map at least that
    // long.
    std::memcpy(level_map.map, c.map_copy.data(), c.map_copy.size());
    bot_memory_restore(c.bot_copy, variant);
    /* The frame's status bar still shows the game that was left: the
     * dead player's health, say. */
    status_bar_draw();
}
