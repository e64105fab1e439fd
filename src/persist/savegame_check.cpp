/*
 * Walks a saved game's bytes from front to back with a BlockReader, recording in a SavegameLayout
 * where each block starts, and refuses the file as soon as a block runs past the end, a count
 * exceeds its array or a record holds a value outside the range it will later index. Each record
 * is copied out of the buffer before its fields are tested. savegame_check stops just before the
 * partition tree, whose length depends on the level, and savegame_tree_fits finishes the check
 * once the level's bsp_count is known, using bsp_at and wall_face from the same layout.
 */
#include "assets/level_map.h"
#include "base/byte_order.h"
#include "persist/savegame_blocks.h"
#include "state/level_view.h"
#include "renderer/view.h"
#include "state/actor.h"
#include "state/game_state.h"
#include "state/world.h"

#include <SDL3/SDL.h>
#include <cstring>

/* The ranges of the GameState values that pick pictures and table rows:
 * weapons 0..5, attack frames 0 (idle) to 5, headings 0..511. */
constexpr uint32_t WEAPON_COUNT = 6;
constexpr uint16_t ATTACK_FRAME_LAST = 5;
/* A pushwall slides two tiles from where it is pushed. */
constexpr uint16_t PUSHWALL_TRAVEL = 2;
// Positions are tested against MAP_SIZE tiles of 256 units each; with a 64-tile map that is 16384.
constexpr uint16_t POSITION_LIMIT = MAP_SIZE * 256;
constexpr uint16_t DOOR_KIND_COUNT = 8;

/* Takes blocks off the front of the file. Positions and sizes are 64-bit
 * so that no length read from the file can wrap a comparison. */
struct BlockReader {
    const uint8_t *bytes;
    uint64_t length;
    uint64_t at;
};

// reader.at only ever advances by sizes that passed this test, so at never exceeds length and the
// subtraction cannot wrap; a failure leaves at and *position unchanged. Example: length 100, at
// 96, size 8 leaves 4 bytes, which is less than 8, so the block is refused.
static bool take(BlockReader &reader, uint64_t size, uint32_t *position)
{
    if (reader.length - reader.at < size) {
        return false;
    }
    *position = (uint32_t)reader.at;
    reader.at += size;
    return true;
}

// A count is a little-endian u16 and fails only when fewer than two bytes remain.
static bool take_count(BlockReader &reader, uint16_t *count)
{
    uint32_t at = 0;
    if (!take(reader, 2, &at)) {
        return false;
    }
    *count = read_le16(reader.bytes + at);
    return true;
}

/* A count bounded by its array, then its records, each copied out (the
 * file's bytes have no alignment) and checked. */
template <typename Record>
static bool take_records(BlockReader &reader, uint16_t min_count, uint16_t max_count, bool (*valid)(const Record &),
                         uint16_t *count, uint32_t *position)
{
    // The count is bounded before its bytes are taken, and the product is formed in 64 bits: even
    // 65535 actors of 36 bytes each come to 2359260, far from wrapping.
    if (!take_count(reader, count) || *count < min_count || *count > max_count ||
        !take(reader, (uint64_t)*count * sizeof(Record), position)) {
        return false;
    }
    for (uint16_t i = 0; i < *count; i++) {
        Record record;
        SDL_memcpy(&record, reader.bytes + *position + i * sizeof(Record), sizeof record);
        if (!valid(record)) {
            return false;
        }
    }
    return true;
}

static bool position_valid(uint16_t x, uint16_t y) { return x < POSITION_LIMIT && y < POSITION_LIMIT; }
static bool tile_valid(uint16_t x, uint16_t y) { return x < MAP_SIZE && y < MAP_SIZE; }
/* Area codes are the low six bits of a tile word. */
static bool area_code_valid(uint16_t code) { return code < AREA_COUNT; }

static bool game_state_valid(const GameState &state)
{
    // Only the fields that pick pictures or rows are tested; for example, an angle of 511 passes
    // and 512 is refused.
    return state.weapon < WEAPON_COUNT && state.pending_weapon < WEAPON_COUNT &&
           state.attack_frame <= ATTACK_FRAME_LAST && state.angle < HEADINGS;
}

static bool pushwall_valid(const PushwallState &pushwall)
{
    // tiles_left may be 0, 1 or 2, and both the start tile and the target tile must lie on the
    // map.
    return pushwall.tiles_left <= PUSHWALL_TRAVEL && pushwall.direction < 4 &&
           tile_valid(pushwall.from_x, pushwall.from_y) && tile_valid(pushwall.to_x, pushwall.to_y);
}

static bool projectile_valid(const Projectile &projectile)
{
    return position_valid(projectile.x, projectile.y) && area_code_valid(projectile.area);
}

static bool actor_valid(const Actor &actor)
{
    // kind and state are tested from both ends, so a negative value read from the file is refused
    // as well as one that is too large.
    return actor.kind >= 0 && actor.kind < ACTOR_KIND_COUNT && actor.state >= 0 && actor.state < ACTOR_STATE_COUNT &&
           actor.dir <= DIR_NONE && area_code_valid(actor.area) && position_valid(actor.x, actor.y) &&
           tile_valid(actor.tile_x, actor.tile_y);
}

static bool door_valid(const Door &door)
{
    return tile_valid(door.tile_x, door.tile_y) && door.state <= DOOR_HELD_OPEN && door.kind < DOOR_KIND_COUNT &&
           area_code_valid(door.side_a) && area_code_valid(door.side_b);
}

static bool static_valid(const StaticObject &object)
{
    return position_valid(object.x, object.y) && area_code_valid(object.area);
}

static bool connection_valid(const AreaPair &pair) { return pair.a < AREA_COUNT && pair.b < AREA_COUNT; }

// On failure, layout may already be partly filled; callers use it only after a true result.
bool savegame_check(const uint8_t *bytes, uint32_t length, SavegameLayout *layout)
{
    BlockReader reader = {bytes, length, 0};
    uint32_t at = 0;
    if (!take(reader, SAVEGAME_HEADER_SIZE, &at) || SDL_memcmp(bytes, SAVEGAME_SIGNATURE, 4) != 0) {
        return false;
    }
    layout->path_length = read_le32(bytes + 4);
    uint32_t path_at = 0;
    // The path is later made into a C string, so a NUL inside it would silently cut it short; a
    // 5-byte path "a", NUL, "bcd" is refused here.
    if (layout->path_length > SAVEGAME_MAX_PATH || !take(reader, layout->path_length, &path_at) ||
        std::memchr(bytes + path_at, 0, layout->path_length)) {
        return false;
    }

    if (!take(reader, GAME_STATE_SAVED_SIZE, &layout->game_state_at) || !take(reader, PUSHWALL_BYTES, &layout->pushwall_at)) {
        return false;
    }
    GameState state = {};
    // Only the saved bytes of GameState come from the file; the rest of the copy stays zero.
    SDL_memcpy((uint8_t *)&state + GAME_STATE_SAVED_OFFSET, bytes + layout->game_state_at, GAME_STATE_SAVED_SIZE);
    PushwallState pushwall;
    SDL_memcpy(&pushwall, bytes + layout->pushwall_at, PUSHWALL_BYTES);
    if (!game_state_valid(state) || !pushwall_valid(pushwall)) {
        return false;
    }

    /* The player is actor 0, so a world has at least one actor. */
    if (!take_records(reader, 0, MAX_PROJECTILES, projectile_valid, &layout->projectile_count, &layout->projectiles_at) ||
        !take_records(reader, 1, MAX_ACTORS, actor_valid, &layout->actor_count, &layout->actors_at)) {
        return false;
    }
    // Safe to read because the actor block above required at least one record.
    Actor player;
    SDL_memcpy(&player, bytes + layout->actors_at, ACTOR_BYTES);
    if (player.kind != PLAYER_KIND ||
        !take_records(reader, 0, MAX_DOORS, door_valid, &layout->door_count, &layout->doors_at) ||
        !take_records(reader, 0, MAX_STATICS, static_valid, &layout->static_count, &layout->statics_at)) {
        return false;
    }

    // The map tile bytes and tile words are taken without looking at their contents.
    if (!take(reader, MAP_TILE_BYTES, &layout->tile_bytes_at) || !take(reader, TILE_MAP_BYTES, &layout->tiles_at) ||
        !take_records(reader, 0, MAX_CONNECTIONS, connection_valid, &layout->connection_count,
                      &layout->connections_at) ||
        !take(reader, AWAKE_BYTES, &layout->awake_at) || !take(reader, WALL_ROWS_BYTES, &layout->wall_rows_at) ||
        !take_count(reader, &layout->wall_face)) {
        return false;
    }
    // Nothing past this point is examined, so a file that ends right here still passes; whether
    // enough tree records follow is left to savegame_tree_fits.
    layout->bsp_at = (uint32_t)reader.at;
    return true;
}

bool savegame_tree_fits(const uint8_t *bytes, uint32_t length, const SavegameLayout &layout, uint16_t bsp_count)
{
    // The sum is formed in 64 bits; for example, a tree at 30000 with 1000 records needs a length
    // of at least 36000. A wall_face equal to bsp_count names the last face, index bsp_count - 1.
    // Because of the && short-circuit, the records are walked only once they are known to lie
    // inside the file.
    return (uint64_t)layout.bsp_at + (uint64_t)bsp_count * BSP_BYTES <= length && layout.wall_face <= bsp_count &&
           bsp_tree_valid((const BspRecord *)(bytes + layout.bsp_at), bsp_count);
}
