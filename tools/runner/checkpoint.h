/* The headless runner's saved points: everything a pass reads or writes,
 * as a player's saved game would keep it and more: the world, the game and
 * play state, the random position, the map's object layer and
 * partition-tree flags, what the last frame left for the guns to aim with,
 * and the bot's memory. Going back to one replays exactly as if the passes
 * after it had never been played. */
#pragma once

#include "assets/level_map.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/weapons.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct Checkpoint {
    bool valid = false;
    WorldState world_copy;
    GameState game_copy;
    PlayState play_copy;
    RandomState random_copy;
    ActorsState actors_copy;
    WeaponState weapons_copy;
    ViewState view_copy;
    WallState walls_copy;
    SpriteState sprites_copy;
    FrameInputs frame_copy;
    BspRecord *pushwall_segment;
    std::vector<uint8_t> map_copy;
    std::vector<uint8_t> bot_copy;
    size_t demo_passes;
    long total_passes, level_passes;
    int retries = 0;
};

/* Keeps the running game in `c`, with where the run stood. */
void checkpoint_save(Checkpoint &c, size_t demo_passes, long total_passes, long level_passes);
/* Puts the game kept in `c` back, the bot playing on in its way `variant`,
 * and the status bar drawn again for it. */
void checkpoint_restore(const Checkpoint &c, uint32_t variant);
