/* Hurting and killing actors, and the walk over the tile grid: steps,
 * doors, and the choice of direction. */
#include "actor_fixture.h"

#include <cstring>

namespace {

class ActorDamage : public ActorWorld {
protected:
    // An empty 20 by 20 room with the player well away from the actors under test.
    void SetUp() override
    {
        ActorWorld::SetUp();
        lay_floor(1, 1, 20, 20);
        place_player(15, 15);
    }
};

TEST_F(ActorDamage, SleepersTakeDoubleDamageBelowTheHardestDifficulty)
{
    const struct {
        int difficulty;
        bool awake;
        uint16_t lost;
    } cases[] = {{0, false, 10}, {2, false, 10}, {3, false, 5}, {0, true, 5}, {3, true, 5}};
    for (const auto &c : cases) {
        world.actor_count = 1;
        game_state.difficulty = (uint16_t)c.difficulty;
        // The fourth argument places the trooper with its ambush bit. The wound wakes it but
        // leaves that bit set.
        Actor &trooper = place_actor(2, 5, 5, true);
        if (c.awake) {
            trooper.flags |= ACTOR_AWAKE;
        }
        damage_actor(5, trooper);
        EXPECT_EQ(trooper.hit_points, 25 - c.lost) << c.difficulty << " " << c.awake;
        EXPECT_TRUE(trooper.flags & ACTOR_AWAKE);
        EXPECT_TRUE(trooper.flags & ACTOR_AMBUSH) << "waking by a wound leaves the ambush bit";
        EXPECT_EQ(trooper.state, 40) << "pain";
        EXPECT_EQ(play.noise, 1);
    }
}

TEST_F(ActorDamage, ArmourBreaksWhenHitPointsFallTo250)
{
    Actor &lord = place_actor(KIND_ARMOURED_LORD, 5, 5);
    lord.flags |= ACTOR_AWAKE;
    // The blow takes the lord from above 250 to 240, so the armour breaks on this hit.
    damage_actor(260, lord);
    EXPECT_EQ(lord.hit_points, 240);
    EXPECT_EQ(lord.state, STATE_ARMOUR_BREAKS);
    /* 152..154 then 155 sheds the armour: the lord walks on faster. */
    play.tics = 4;
    for (int pass = 0; pass < 9; pass++) {
        step_actor(lord);
    }
    EXPECT_EQ(lord.state, 155);
    EXPECT_EQ(lord.kind, KIND_LORD);
    EXPECT_EQ(lord.speed, 10);
    EXPECT_EQ(lord.hit_points, 240);
    // The shed armour is left as one projectile with shape 78, flags 0 and kind 65535.
    ASSERT_EQ(world.projectile_count, 1);
    EXPECT_EQ(world.projectiles[0].shape, 78);
    EXPECT_EQ(world.projectiles[0].flags, 0);
    EXPECT_EQ(world.projectiles[0].kind, 65535);

    Actor &other = place_actor(KIND_ARMOURED_LORD, 7, 5);
    other.flags |= ACTOR_AWAKE;
    // A lord already at 250 takes 1 damage without a second break.
    other.hit_points = 250;
    enter_state(other, 142);
    damage_actor(1, other);
    EXPECT_EQ(other.state, 142) << "already at 250: no second break, and no pain";
}

TEST_F(ActorDamage, PainOnlyForKindsThatShowIt)
{
    Actor &boss = place_actor(5, 5, 5);
    boss.flags |= ACTOR_AWAKE;
    // State 74 is not a pain state, and kind 5 shows no pain, so the hit leaves its state alone.
    enter_state(boss, 74);
    damage_actor(3, boss);
    EXPECT_EQ(boss.state, 74);
    Actor &guard = place_actor(0, 7, 5);
    guard.flags |= ACTOR_AWAKE;
    enter_state(guard, 8);
    // If the pain state were entered again, tics_left would be reset.
    guard.tics_left = 2;
    damage_actor(1, guard);
    EXPECT_EQ(guard.tics_left, 2) << "already in pain: the state is not entered again";
}

TEST_F(ActorDamage, PainSoundsAtMostEvery30Ticks)
{
    /* The clock the rule reads is the play loop's 16-bit tick count, so
     * it holds across its wrap. */
    Actor &trooper = place_actor(2, 5, 5);
    trooper.flags |= ACTOR_AWAKE;
    trooper.hit_points = 200;
    const struct {
        uint16_t clock;
        uint16_t heard_at;  /* clock of the last pain sound started */
    } hits[] = {{65530, 65530}, {65535, 65530}, {23, 65530}, {24, 24}, {40, 24}, {54, 54}};
    for (const auto &hit : hits) {
        play.play_clock = hit.clock;
        damage_actor(1, trooper);
        EXPECT_TRUE(actors_state.pain_sound_played);
        EXPECT_EQ(actors_state.pain_sound_clock, hit.heard_at) << hit.clock;
    }
}

TEST_F(ActorDamage, KillsDropByKind)
{
    // A zero means the kind drops nothing.
    const uint16_t drops[ACTOR_KIND_COUNT] = {157, 157, 158, 0, 157, 151, 151, 151, 151, 152, 0, 0, 0, 0, 0, 0, 0};
    const uint16_t points[ACTOR_KIND_COUNT] = {100, 400, 500, 200, 400, 5000, 5000, 5000, 5000,
                                               5000, 5000, 5000, 400, 400, 400, 400, 400};
    for (int kind = 0; kind < ACTOR_KIND_COUNT; kind++) {
        world.actor_count = 1;
        // Each kind starts from an empty static list, a clear tile and zero kills and score. The
        // extra-life threshold is set far above any score here.
        world.static_count = 0;
        game_state.kills = 0;
        game_state.score = 0;
        game_state.next_extra_life = 100000;
        tile_at(6, 6) = 0;
        Actor &actor = place_actor(kind, 6, 6);
        kill_actor(actor);
        EXPECT_EQ(game_state.kills, 1) << kind;
        EXPECT_EQ(game_state.score, points[kind]) << kind;
        EXPECT_EQ(actor.flags, ACTOR_DEAD) << kind;
        EXPECT_EQ(actor.state, actor_kinds[kind].death_state) << kind;
        // The dead actor's occupancy bit gives way to the body bit.
        EXPECT_EQ(tile_at(6, 6) & (TILE_ACTOR | TILE_BODY), TILE_BODY) << kind;
        if (drops[kind]) {
            ASSERT_EQ(world.static_count, 1) << kind;
            const StaticObject expected = {centre(6), centre(6), drops[kind], 0};
            // The drop is compared byte for byte: tile centre position, the kind's drop shape and
            // a zero last field.
            EXPECT_EQ(std::memcmp(&world.statics[0], &expected, sizeof expected), 0) << kind;
            EXPECT_TRUE(tile_at(6, 6) & TILE_ITEMS) << kind;
        } else {
            EXPECT_EQ(world.static_count, 0) << kind;
            EXPECT_FALSE(tile_at(6, 6) & TILE_ITEMS) << kind;
        }
    }
}

TEST_F(ActorDamage, DropsAvoidSolidTilesAndAFullList)
{
    /* Walking from a column of barrels into column 7: the clip falls on
     * the tile it is entering. */
    tile_at(6, 6) = TILE_SOLID;
    Actor &guard = place_actor(0, 7, 6);
    // The guard's tile is column 7, but its x lies inside column 6, the solid barrel tile. The
    // drop goes to the tile field, the body to the position.
    guard.x = centre(6) + 100;
    kill_actor(guard);
    ASSERT_EQ(world.static_count, 1);
    EXPECT_EQ(world.statics[0].x, centre(7));
    EXPECT_TRUE(tile_at(7, 6) & TILE_ITEMS);
    EXPECT_TRUE(tile_at(6, 6) & TILE_BODY) << "the body lies where it fell";

    // With the static list already full, a kill adds no drop.
    world.static_count = MAX_STATICS;
    Actor &other = place_actor(0, 9, 9);
    kill_actor(other);
    EXPECT_EQ(world.static_count, MAX_STATICS);
}

class ActorWalk : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        lay_floor(1, 1, 20, 20);
    }
};

TEST_F(ActorWalk, StepMovesTheOccupation)
{
    place_player(15, 15);
    // The destination tile is plain floor of area 3, and the actor takes on that area when it
    // steps in.
    tile_at(6, 5) = 3;
    Actor &guard = place_actor(0, 5, 5);
    guard.dir = DIR_EAST;
    ASSERT_TRUE(try_step(guard));
    EXPECT_FALSE(tile_at(5, 5) & TILE_ACTOR);
    EXPECT_TRUE(tile_at(6, 5) & TILE_ACTOR);
    // Index 1 is the guard: index 0 is the player.
    EXPECT_EQ(object_at(6, 5), 1);
    EXPECT_EQ(guard.tile_x, 6);
    EXPECT_EQ(guard.area, 3);
    // distance is the 256 units, one tile, still to walk. try_step claims the tile but does not
    // move x.
    EXPECT_EQ(guard.distance, 256);
    EXPECT_FALSE(guard.flags & ACTOR_NO_DIRECTION);
    EXPECT_EQ(guard.x, centre(5)) << "the walk itself is think_chase's";
}

TEST_F(ActorWalk, StepsThatFail)
{
    place_player(15, 15);
    const struct {
        int column, row;
        uint16_t dir;
        const char *why;
    } cases[] = {
        {1, 5, DIR_WEST, "wall"},
        {5, 5, DIR_NORTH_EAST, "a wall beside the diagonal"},
        {14, 14, DIR_SOUTH_EAST, "the player's tile"},
        {8, 8, DIR_EAST, "another actor"},
    };
    tile_at(6, 5) = TILE_WALL | TILE_SOLID;
    // This actor stands east of (8, 8) and blocks the fourth case.
    place_actor(0, 9, 8);
    for (const auto &c : cases) {
        // The case tiles do not overlap, so each actor's occupancy stays put for the checks below.
        Actor &actor = place_actor(0, c.column, c.row);
        actor.dir = c.dir;
        EXPECT_FALSE(try_step(actor)) << c.why;
        EXPECT_EQ(actor.tile_x, c.column) << c.why;
        EXPECT_TRUE(tile_at(c.column, c.row) & TILE_ACTOR) << c.why;
    }
}

TEST_F(ActorWalk, TheMapEdgeIsSolid)
{
    lay_floor(0, 0, 3, 3);
    place_player(15, 15);
    Actor &actor = place_actor(0, 0, 0);
    // From (0, 0) every one of these directions leaves the map and fails. North-east goes up off
    // row 0.
    for (uint16_t dir : {DIR_WEST, DIR_NORTH, DIR_NORTH_WEST, DIR_SOUTH_WEST, DIR_NORTH_EAST}) {
        actor.dir = dir;
        EXPECT_FALSE(try_step(actor)) << dir;
    }
}

TEST_F(ActorWalk, DoorsOpenForThoseWhoMay)
{
    /* Door kinds: lock = kind >> 1; locks 1 and 2 need the player's keys. */
    const struct {
        int kind;
        uint16_t door_kind;
        bool opens;
    } cases[] = {
        {0, 0, true}, {0, 1, true}, {0, 2, false}, {0, 3, false}, {0, 4, false},
        {0, 5, false}, {0, 6, true}, {0, 7, true}, {KIND_HOUND, 0, false}, {9, 0, true},
    };
    place_player(15, 15);
    for (const auto &c : cases) {
        world.actor_count = 1;
        world.door_count = 0;
        // Clearing the start tile removes the last case's actor before a new one is placed there.
        tile_at(5, 5) = 0;
        Door &door = place_door(6, 5, c.door_kind);
        Actor &actor = place_actor(c.kind, 5, 5);
        actor.dir = DIR_EAST;
        // The flag is cleared first, so any flag seen afterwards comes from try_step.
        actor.flags &= ~ACTOR_NO_DIRECTION;
        EXPECT_EQ(try_step(actor), c.opens) << c.kind << " at door " << c.door_kind;
        EXPECT_EQ(door.state, c.opens ? DOOR_OPENING : DOOR_CLOSED);
        EXPECT_EQ(actor.tile_x, 5) << "waits at the door";
        // A door that starts opening marks the actor as waiting, and it stays on its tile. A door
        // that does not open leaves neither flag.
        EXPECT_EQ((actor.flags & (ACTOR_WAITING_AT_DOOR | ACTOR_NO_DIRECTION)) != 0, c.opens);
    }
}

TEST_F(ActorWalk, ChaseChoosesTheLongerAxisFirst)
{
    place_player(15, 8);
    Actor &actor = place_actor(0, 5, 5);
    // The player is 10 columns east and 3 rows south, so the longer axis gives east first.
    select_chase_dir(actor);
    EXPECT_EQ(actor.dir, DIR_EAST);
    tile_at(6, 5) = TILE_WALL | TILE_SOLID;
    // The first call stepped the actor east. Its column and occupancy are restored before the wall
    // is added.
    actor.tile_x = 5;
    tile_at(5, 5) |= TILE_ACTOR;
    actor.dir = DIR_NONE;
    select_chase_dir(actor);
    EXPECT_EQ(actor.dir, DIR_SOUTH) << "the secondary wish";
}

TEST_F(ActorWalk, ChaseTriesTheSearchOrderThenTurnsRound)
{
    /* In a dead end open only behind: every wish and the random search
     * fail, and the actor turns round. One random byte is drawn. */
    lay_floor(1, 1, 20, 20);
    for (int column = 1; column <= 20; column++) {
        for (int row = 1; row <= 20; row++) {
            // Only row 10, columns 1 to 10, is open, so from column 10 the one way out is west,
            // back the way it faced.
            tile_at(column, row) = (row == 10 && column <= 10) ? 0 : TILE_WALL | TILE_SOLID;
        }
    }
    tile_at(15, 15) = 0;
    place_player(15, 15);
    Actor &actor = place_actor(0, 10, 10);
    actor.dir = DIR_EAST;
    const uint8_t from = random_state.position;
    select_chase_dir(actor);
    EXPECT_EQ(actor.dir, DIR_WEST);
    EXPECT_EQ(draws_since(from), 1);

    // Walling column 9 closes the only way out. No direction is left, and the actor is marked as
    // having none.
    tile_at(9, 10) = TILE_WALL | TILE_SOLID;
    actor.tile_x = 10;
    actor.dir = DIR_EAST;
    actor.flags &= ~ACTOR_NO_DIRECTION;
    select_chase_dir(actor);
    EXPECT_EQ(actor.dir, DIR_NONE);
    EXPECT_TRUE(actor.flags & ACTOR_NO_DIRECTION);
}

TEST_F(ActorWalk, DodgePrefersTheDiagonalTowardsThePlayer)
{
    place_player(15, 2);
    // Positions 0 and 1 give different first bytes, yet both choose north-east. The byte is drawn
    // but does not override the diagonal.
    for (uint8_t position : {0, 1}) {
        world.actor_count = 1;
        // Clearing both tiles removes the previous pass's actor from its start and from the
        // diagonal tile it stepped into.
        tile_at(5, 10) = 0;
        tile_at(6, 9) = 0;
        Actor &actor = place_actor(0, 5, 10);
        random_state.position = position;
        select_dodge_dir(actor);
        EXPECT_EQ(actor.dir, DIR_NORTH_EAST) << (int)position;
        EXPECT_EQ(draws_since(position), 1);
    }
}

} // namespace
