/* A level built in memory for the actor, weapon and projectile tests, and
 * under the open floor of the movement tests (world_fixture.h): solid rock
 * everywhere but the floor the test lays, one area unless a test gives
 * others, the player and actors placed as the map loader places them, and
 * the random table's position chosen so the next bytes are known. */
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
#include "world/object_layer.h"
#include "world/projectiles.h"
#include "world/weapons.h"

#include <gtest/gtest.h>

#include <vector>

class ActorWorld : public ::testing::Test {
protected:
    std::vector<uint8_t> objects = std::vector<uint8_t>(MAP_SIZE * MAP_SIZE);

    void SetUp() override
    {
        world = {};
        game_state = {};
        game_state.health = 100;
        game_state.outcome = OUTCOME_PLAYING;
        play = {};
        play.tics = 1;
        actors_state = {};
        weapons = {};
        random_state = {};
        sprites.count = 0;
        walls = {};
        level_map.map = objects.data();
        for (int row = 0; row < MAP_SIZE; row++) {
            for (int column = 0; column < MAP_SIZE; column++) {
                tile_at(column, row) = TILE_WALL | TILE_SOLID;
            }
        }
        for (int code = 0; code < AREA_COUNT; code++) {
            world.area_numbers[code] = (uint8_t)code;
        }
        world.actor_count = 1;
        world.actors[0].kind = PLAYER_KIND;
    }

    void TearDown() override { level_map.map = nullptr; }

    /* Floor of area `area` over the columns and rows given, inclusive. */
    static void lay_floor(int column0, int row0, int column1, int row1, uint16_t area = 0)
    {
        for (int row = row0; row <= row1; row++) {
            for (int column = column0; column <= column1; column++) {
                tile_at(column, row) = area;
            }
        }
    }

    static uint16_t centre(int tile) { return (uint16_t)(tile * 256 + 128); }

    /* The player at a tile's centre facing `angle`, its area awake. */
    static Actor &place_player(int column, int row, uint16_t angle = 0)
    {
        Actor &player = world.actors[0];
        player.x = centre(column);
        player.y = centre(row);
        player.area = tile_at(column, row) & TILE_AREA_MASK;
        game_state.angle = angle;
        mark_awake_areas();
        view.view_x = player.x;
        view.view_y = player.y;
        return player;
    }

    /* An actor as the map loader creates it. */
    Actor &place_actor(int kind, int column, int row, bool ambush = false)
    {
        const ActorKind &info = actor_kinds[kind];
        const uint16_t index = world.actor_count++;
        Actor &actor = world.actors[index];
        actor = {};
        actor.x = centre(column);
        actor.y = centre(row);
        actor.tile_x = (uint16_t)column;
        actor.tile_y = (uint16_t)row;
        actor.area = tile_at(column, row) & TILE_AREA_MASK;
        actor.kind = kind;
        enter_state(actor, info.stand_state);
        actor.hit_points = info.hit_points;
        actor.speed = info.speed;
        actor.dir = DIR_NONE;
        if (kind <= LAST_ENEMY_KIND) {
            actor.flags = ACTOR_NO_DIRECTION | ACTOR_SHOOTABLE;
        }
        if (ambush) {
            actor.flags |= ACTOR_AMBUSH;
        }
        tile_at(column, row) |= TILE_ACTOR;
        object_at(column, row) = (uint8_t)index;
        return actor;
    }

    /* A door across a corridor, closed, between areas `side_a` and `side_b`. */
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

    /* Makes `value` the next random byte, searching from the table's start
     * (`skip` earlier matches are passed over). */
    static void next_random_is(uint8_t value, int skip = 0)
    {
        for (int i = 1; i < RANDOM_TABLE_SIZE; i++) {
            if (random_table[i] == value && skip-- == 0) {
                random_state.position = (uint8_t)(i - 1);
                return;
            }
        }
        ADD_FAILURE() << "no random byte " << (int)value;
    }

    /* Bytes taken from the random table since the position was `from`. */
    static int draws_since(uint8_t from) { return (uint8_t)(random_state.position - from); }
};
