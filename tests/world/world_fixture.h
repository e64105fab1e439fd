/* A level in plain memory for the movement, item, door and pushwall tests:
 * open floor of area 0 inside a border of solid wall, the player alone on
 * it, one tick per pass, and an object layer for actors' indexes. */
#pragma once

#include "assets/level_map.h"
#include "persist/config.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "state/level_view.h"
#include "state/play_state.h"
#include "state/world.h"
#include "world/object_layer.h"
#include "world/play.h"

#include <gtest/gtest.h>

#include <vector>

class OpenFloor : public ::testing::Test {
protected:
    std::vector<uint8_t> object_layer = std::vector<uint8_t>(MAP_SIZE * MAP_SIZE);

    void SetUp() override
    {
        world = {};
        game_state = {};
        game_state.health = 100;
        game_state.max_ammo = 99;
        game_state.weapon = game_state.pending_weapon = 1;
        game_state.outcome = OUTCOME_PLAYING;
        play = {};
        play.tics = 1;
        input = {};
        settings.move_flags = 0;
        level_view.bsp = nullptr;
        level_view.bsp_count = 0;
        level_view.pushwall_segment = nullptr;
        level_map.map = object_layer.data();
        for (int row = 0; row < MAP_SIZE; row++) {
            for (int column = 0; column < MAP_SIZE; column++) {
                const bool edge = row == 0 || column == 0 || row == MAP_SIZE - 1 || column == MAP_SIZE - 1;
                tile_at(column, row) = edge ? TILE_WALL | TILE_SOLID : 0;
            }
        }
        for (int code = 0; code < AREA_COUNT; code++) {
            world.area_numbers[code] = (uint8_t)code;
        }
        world.actor_count = 1;
        world.actors[0].kind = PLAYER_KIND;
        place_player(10, 10);
    }

    void TearDown() override { level_map.map = nullptr; }

    static uint16_t centre(int tile) { return (uint16_t)(tile * 256 + 128); }

    static Actor &player() { return world.actors[0]; }

    static void place_player(int column, int row, uint16_t angle = 0)
    {
        player().x = centre(column);
        player().y = centre(row);
        player().area = tile_at(column, row) & TILE_AREA_MASK;
        game_state.angle = angle;
        mark_awake_areas();
    }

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

    static Door &place_door(int column, int row, uint16_t kind = 0, uint16_t side_a = 0, uint16_t side_b = 0)
    {
        const uint16_t number = world.door_count++;
        Door &door = world.doors[number];
        door = {};
        door.tile_x = (uint16_t)column;
        door.tile_y = (uint16_t)row;
        door.state = DOOR_CLOSED;
        door.kind = kind;
        door.side_a = side_a;
        door.side_b = side_b;
        tile_at(column, row) = TILE_DOOR | TILE_SOLID | TILE_WALL | number;
        return door;
    }
};
