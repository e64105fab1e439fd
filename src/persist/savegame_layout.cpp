/*
 * Holds the single SavegameState and, at compile time, ties every block size of the file to the
 * size of the in-memory record it is copied to or from, so a change to a record's layout stops the
 * build. The same file sets the failure message and frees the restore source.
 */
#include "assets/level_map.h"
#include "persist/savegame_blocks.h"
#include "state/actor.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/world.h"

#include <SDL3/SDL.h>
#include <cstdarg>

SavegameState savegame;

/* The file holds the records as this machine lays them out; a big-endian
 * machine would need a converting writer and reader. */
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN);

/* The block sizes are the in-memory records'. */
static_assert(GAME_STATE_SAVED_SIZE == 84);
static_assert(sizeof(PushwallState) == PUSHWALL_BYTES);
static_assert(sizeof(Projectile) == PROJECTILE_BYTES);
static_assert(sizeof(Actor) == ACTOR_BYTES);
static_assert(sizeof(Door) == DOOR_BYTES);
static_assert(sizeof(StaticObject) == STATIC_BYTES);
static_assert(sizeof(world.tiles) == TILE_MAP_BYTES);
static_assert(sizeof(AreaPair) == CONNECTION_BYTES);
static_assert(sizeof(world.area_awake) == AWAKE_BYTES);
static_assert(sizeof(level_view.wall_rows) == WALL_ROWS_BYTES);
static_assert(sizeof(BspRecord) == BSP_BYTES);
static_assert(MAP_TILE_BYTES == 4096);
static_assert(sizeof(world.projectile_count) == 2 && sizeof(world.actor_count) == 2);
static_assert(sizeof(world.door_count) == 2 && sizeof(world.static_count) == 2);
static_assert(sizeof(world.connection_count) == 2);
// Every block at its largest, counting 0xFFFF partition records (the most a u16 count can name),
// must fit under SAVEGAME_MAX_LENGTH, so the reader's size cap can never refuse a genuine save.
static_assert(SAVEGAME_HEADER_SIZE + SAVEGAME_MAX_PATH + GAME_STATE_SAVED_SIZE + PUSHWALL_BYTES +
                  2 + MAX_PROJECTILES * PROJECTILE_BYTES + 2 + MAX_ACTORS * ACTOR_BYTES +
                  2 + MAX_DOORS * DOOR_BYTES + 2 + MAX_STATICS * STATIC_BYTES + MAP_TILE_BYTES +
                  TILE_MAP_BYTES + 2 + MAX_CONNECTIONS * CONNECTION_BYTES + AWAKE_BYTES +
                  WALL_ROWS_BYTES + 2 + 0xFFFF * BSP_BYTES <=
              SAVEGAME_MAX_LENGTH);

void savegame_set_message(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // The message is cut to the buffer and always terminated, so a very long path is shortened.
    SDL_vsnprintf(savegame.message, sizeof savegame.message, format, args);
    va_end(args);
}

// Calling it twice does no harm, and savegame.message is left as it is. Zeroing the layout leaves
// no positions that point into the freed bytes.
void savegame_discard()
{
    SDL_free(savegame.bytes);
    savegame.bytes = nullptr;
    savegame.length = 0;
    savegame.layout = {};
    SDL_free(savegame.source_path);
    savegame.source_path = nullptr;
}
