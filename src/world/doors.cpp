/*
 * Drives each door through closed, opening, open and closing by play.tics, with its position
 * running 0..255. A door joins its two areas in world.connections when it leaves 0 and removes one
 * matching pair when it shuts. mark_awake_areas recomputes which areas are awake after each
 * change. The doorway tile's TILE_WALL and TILE_SOLID flags are set when closing starts and
 * cleared only once fully open. use_door and the open-door timer both go through try_close_door,
 * which refuses while the doorway, or the space round the player, is taken.
 */
#include "world/doors.h"

#include "state/game_state.h"
#include "state/play_state.h"
#include "world/sound_ids.h"

// The door is heard, and its sound played, only when the area on either side is awake.
static bool door_heard(const Door &door)
{
    return world.area_awake[area_number(door.side_a)] || world.area_awake[area_number(door.side_b)];
}

static uint16_t &door_tile(const Door &door)
{
    return tile_at(door.tile_x & (MAP_SIZE - 1), door.tile_y & (MAP_SIZE - 1));
}

static void connect_areas(const Door &door)
{
    // When the list is full the pair is dropped, yet the awake areas are still recomputed.
    if (world.connection_count < MAX_CONNECTIONS) {
        world.connections[world.connection_count++] = {area_number(door.side_a), area_number(door.side_b)};
    }
    mark_awake_areas();
}

/* Removes the first pair that matches in this order, if there is one. */
static void disconnect_areas(const Door &door)
{
    // Two doors between the same areas add two equal pairs; removing one leaves the other, so the
    // areas stay joined while either door is still open.
    const AreaPair pair = {area_number(door.side_a), area_number(door.side_b)};
    if (world.connection_count > MAX_CONNECTIONS) {
        world.connection_count = MAX_CONNECTIONS;  /* a damaged saved game */
    }
    for (uint16_t i = 0; i < world.connection_count; i++) {
        if (world.connections[i].a == pair.a && world.connections[i].b == pair.b) {
            // The last pair fills the freed slot, so the order of the list is not kept.
            world.connections[i] = world.connections[--world.connection_count];
            break;
        }
    }
    mark_awake_areas();
}

static void update_opening(Door &door)
{
    const uint16_t tics = play.tics;
    if (door.position == 0) {
        /* Starting from closed. A pass of no ticks leaves it closed, so the
         * pair is added once, on the pass that moves it. */
        if (tics == 0) {
            return;
        }
        connect_areas(door);
        if (door_heard(door)) {
            play_sound(SOUND_DOOR);
        }
    }
    // E.g. 4 ticks move a door 16 units, so from 0 it is fully open on the 16th such pass, at 256
    // clamped to 255.
    const uint32_t position = door.position + DOOR_SPEED * tics;
    if (position < 255) {
        door.position = (uint16_t)position;
        return;
    }
    door.position = 255;
    door.timer = 0;
    door.state = DOOR_OPEN;
    // The doorway keeps its wall and solid flags until this point, and only now becomes passable.
    door_tile(door) &= (uint16_t)~(TILE_WALL | TILE_SOLID);
}

static void update_closing(Door &door)
{
    // Anything in the doorway turns a closing door back to opening rather than shutting it on what
    // is there.
    if (door_tile(door) & (TILE_BODY | TILE_ITEMS | TILE_ACTOR)) {
        door.state = DOOR_OPENING;
        return;
    }
    // Signed, so a step past 0 shows as zero or less instead of wrapping to a large position.
    const int32_t position = (int32_t)door.position - DOOR_SPEED * play.tics;
    if (position > 0) {
        door.position = (uint16_t)position;
        return;
    }
    /* A door joins its areas on the pass that moves it off 0, so one still at
     * 0 (used again on a pass of no ticks) never added a pair: the matching
     * pair there belongs to another door between the same areas. */
    if (door.position > 0) {
        disconnect_areas(door);
    }
    door.state = DOOR_CLOSED;
    door.position = 0;
}

void update_doors()
{
    const uint16_t count = world.door_count < MAX_DOORS ? world.door_count : MAX_DOORS;
    for (uint16_t i = 0; i < count; i++) {
        Door &door = world.doors[i];
        switch (door.state) {
        case DOOR_OPEN:
            door.timer = (uint16_t)(door.timer + play.tics);
            if (door.timer >= DOOR_OPEN_TICKS) {
                // Left one below the limit, so a try refused because the player stands near is
                // made again on the very next pass.
                door.timer = DOOR_OPEN_TICKS - 1;
                try_close_door(door);
            }
            break;
        case DOOR_OPENING: update_opening(door); break;
        case DOOR_CLOSING: update_closing(door); break;
        default: break;
        }
    }
}

void try_close_door(Door &door)
{
    uint16_t &tile = door_tile(door);
    if (door.state != DOOR_OPENING) {
        if (tile & TILE_BODY) {
            door.state = DOOR_HELD_OPEN;
            return;
        }
        if (tile & (TILE_ACTOR | TILE_ITEMS)) {
            // The door stays open, and update_doors tries again once the timer climbs from 60 back
            // to 120.
            door.timer = DOOR_RETRY_TICKS;
            return;
        }
        const Actor &player = world.actors[0];
        // The door's centre is tile * 256 + 128; e.g. the player 200 units east of it keeps it
        // open, but 220 units east does not.
        const int32_t dx = (int32_t)player.x - (door.tile_x * 256 + 128);
        const int32_t dy = (int32_t)player.y - (door.tile_y * 256 + 128);
        if (dx >= -DOOR_PLAYER_CLEARANCE && dx <= DOOR_PLAYER_CLEARANCE && dy >= -DOOR_PLAYER_CLEARANCE &&
            dy <= DOOR_PLAYER_CLEARANCE) {
            return;
        }
    }
    if (door_heard(door)) {
        play_sound(SOUND_DOOR);
    }
    tile |= TILE_WALL | TILE_SOLID;
    door.state = DOOR_CLOSING;
}

void use_door(uint16_t number)
{
    if (number >= world.door_count || number >= MAX_DOORS) {
        return;
    }
    Door &door = world.doors[number];
    // kind 2 or 3 gives lock 1, needing key bit 1; kind 4 or 5 gives lock 2, needing bit 2; any
    // other lock value opens freely.
    const uint16_t lock = door.kind >> 1;
    if ((lock == 1 && !(game_state.keys & 1)) || (lock == 2 && !(game_state.keys & 2))) {
        play_sound(SOUND_LOCKED);
        return;
    }
    // A held-open door matches no case, so using it does nothing.
    switch (door.state) {
    case DOOR_OPEN:
    case DOOR_OPENING: try_close_door(door); break;
    case DOOR_CLOSED:
    case DOOR_CLOSING: door.state = DOOR_OPENING; break;
    default: break;
    }
}
