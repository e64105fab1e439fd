/* A level in plain memory for the movement, item, door and pushwall tests:
 * the actor tests' level with open floor of area 0 inside a border of solid
 * wall, the player alone on it, armed, and no controls held. */
#pragma once

#include "persist/config.h"
#include "platform/input.h"
#include "state/level_view.h"
#include "world/actor_fixture.h"
#include "world/play.h"

class OpenFloor : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        game_state.max_ammo = 99;
        game_state.weapon = game_state.pending_weapon = 1;
        input = {};
        settings.move_flags = 0;
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
        level_view.pushwall_segment = nullptr;
        lay_floor(1, 1, MAP_SIZE - 2, MAP_SIZE - 2);
        place_player(10, 10);
    }

    static Actor &player() { return world.actors[0]; }

    static void wall(int column, int row) { tile_at(column, row) = TILE_WALL | TILE_SOLID; }

    /* An actor standing still at (x, y), on the tile under it. */
    static Actor &place_actor_at(uint16_t x, uint16_t y)
    {
        const uint16_t index = world.actor_count++;
        Actor &actor = world.actors[index];
        actor = {};
        actor.x = x;
        actor.y = y;
        actor.kind = 0;
        tile_at(x >> 8, y >> 8) |= TILE_ACTOR;
        object_at(x >> 8, y >> 8) = (uint8_t)index;
        return actor;
    }

    static StaticObject &place_item(int column, int row, uint16_t type)
    {
        StaticObject &object = world.statics[world.static_count++];
        object = {centre(column), centre(row), type, 0};
        tile_at(column, row) |= TILE_ITEMS;
        return object;
    }
};
