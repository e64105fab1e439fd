/* Sight, the decision to attack, and what shots, bites and touches do to
 * the player, with the random bytes each draws. */
#include "actor_fixture.h"

namespace {

/* A long corridor along row 10 with the player at column 40. */
class ActorAttacks : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        // The floor strip is long enough for every test distance: 2048 units is 8 tiles west of
        // column 40.
        lay_floor(1, 10, 62, 10);
        place_player(40, 10);
    }

    /* An awake chaser `d` units west of the player on its row. */
    Actor &chaser_at(int kind, int d)
    {
        // Positions are 256 units to a tile, so x >> 8 is the column. place_actor centres the
        // actor on that tile, and x is then set back to the exact distance wanted.
        const uint16_t x = (uint16_t)(world.actors[0].x - d);
        Actor &actor = place_actor(kind, x >> 8, 10);
        actor.x = x;
        actor.flags |= ACTOR_AWAKE;
        // The actor is woken and put in its kind's chase state. check_attack and the attack
        // routines then see an actor that is already chasing.
        enter_state(actor, actor_kinds[kind].chase_state);
        return actor;
    }
};

TEST_F(ActorAttacks, AttackChanceByDistanceKindAndDifficulty)
{
    /* next: the byte the chance is compared with, or -1 when none may be
     * drawn. Chances by distance >> 8: 256, 64, 32, 24, 20, 16, 12, 8. */
    const struct {
        int kind, d, difficulty, next;
        bool attacks;
    } cases[] = {
        {0, 349, 0, -1, true},   {0, 350, 0, 63, true},    {0, 512, 0, 28, true},  {0, 512, 0, 33, false},
        {0, 1100, 0, 36, false}, {0, 1100, 2, 36, true},   {0, 2047, 0, 7, true},  {0, 2047, 3, 8, true},
        {0, 2047, 0, 8, false},  {0, 2048, 3, -1, false},  {3, 350, 3, -1, false}, {3, 349, 0, -1, true},
        {6, 1024, 0, -1, true},  {6, 1025, 0, 0, true},    {6, 1280, 0, 36, false}, {2, 300, 0, -1, true},
    };
    for (const auto &c : cases) {
        // Cutting the count back to 1 keeps only the player, at index 0, so each case places its
        // actor afresh.
        world.actor_count = 1;
        game_state.difficulty = (uint16_t)c.difficulty;
        Actor &actor = chaser_at(c.kind, c.d);
        if (c.next >= 0) {
            next_random_is((uint8_t)c.next);
        }
        // The random position is read before the call, so the number of bytes check_attack drew
        // can be counted.
        const uint8_t from = random_state.position;
        check_attack(actor);
        EXPECT_EQ(actor.state == actor_kinds[c.kind].attack_state, c.attacks) << c.kind << " at " << c.d;
        EXPECT_EQ(draws_since(from), c.next >= 0 ? 1 : 0) << c.kind << " at " << c.d;
        // The sight flag is set in every case, even when the chance roll fails.
        EXPECT_TRUE(actor.flags & ACTOR_SEES_PLAYER);
    }
}

TEST_F(ActorAttacks, NoAttackWithoutSight)
{
    Actor &actor = chaser_at(0, 300);
    // The flag is set beforehand so the test shows that a blocked line clears it, not merely that
    // it was never set.
    actor.flags |= ACTOR_SEES_PLAYER;
    tile_at(39, 10) = TILE_WALL | TILE_SOLID;
    check_attack(actor);
    EXPECT_EQ(actor.state, actor_kinds[0].chase_state);
    EXPECT_FALSE(actor.flags & ACTOR_SEES_PLAYER);
}

TEST_F(ActorAttacks, ShotsHitAndHurtByDistanceMotionAndDifficulty)
{
    /* Random table from position p: 0 → 8, 109, 220; 1 → 109, 220, 222;
     * 3 → 222, 241, 149. A hit needs byte × 16 > d; the damage is
     * (base + (byte & mask)) << shift. */
    const struct {
        int kind, d, difficulty;
        bool moved, god;
        uint8_t position;
        uint16_t health;
        int draws;
    } cases[] = {
        {0, 100, 0, false, false, 0, 100 - 8, 3},    /* (1 + 1) << 2 */
        {0, 200, 0, false, false, 0, 100, 1},        /* 8 × 16 ≤ 200 */
        {0, 600, 2, false, false, 1, 100 - 14, 3},   /* (3 + 4) << 1 */
        {1, 600, 1, false, false, 1, 100 - 20, 3},   /* officer: 344, (1 + 4) << 2 */
        {0, 3584, 0, true, false, 1, 100, 0},        /* too far to hit a moving player */
        {0, 1000, 0, true, false, 1, 100 - 1, 3},    /* 1512: (1 + 0) << 0 */
        {5, 300, 3, false, false, 3, 100 - 16, 3},   /* boss: 44, (3 + 1) << 2 */
        {0, 4096, 0, false, false, 0, 100, 0},       /* out of range */
        {0, 100, 0, false, true, 0, 100, 2},         /* god mode still draws */
    };
    for (const auto &c : cases) {
        world.actor_count = 1;
        game_state.difficulty = (uint16_t)c.difficulty;
        game_state.health = 100;
        game_state.god_mode = c.god;
        play.moved = c.moved;
        play.noise = 0;
        Actor &actor = chaser_at(c.kind, c.d);
        // Setting the position directly makes the first byte drawn the table entry named in the
        // comment above.
        random_state.position = c.position;
        shoot(actor);
        EXPECT_EQ(game_state.health, c.health) << c.kind << " at " << c.d;
        EXPECT_EQ(draws_since(c.position), c.draws) << c.kind << " at " << c.d;
        EXPECT_EQ(play.noise, 1);
    }
}

TEST_F(ActorAttacks, ShotsFromSleepingAreasAreNotFired)
{
    // The fifth argument gives this strip area 9, apart from the corridor the player stands in.
    lay_floor(1, 12, 10, 12, 9);
    Actor &actor = place_actor(0, 5, 12);
    shoot(actor);
    EXPECT_EQ(play.noise, 0);
    EXPECT_EQ(game_state.health, 100);
}

TEST_F(ActorAttacks, BitesByDifficulty)
{
    const struct {
        int difficulty;
        uint8_t position;
        uint16_t damage;
    } cases[] = {
        {0, 0, 3 + (8 & 3)},  {1, 0, 3 + (8 & 7)},  {2, 0, 4 + (8 & 15)},
        {0, 1, 3 + (109 & 3)}, {1, 1, 3 + (109 & 7)}, {3, 1, 4 + (109 & 15)},
    };
    for (const auto &c : cases) {
        world.actor_count = 1;
        game_state.difficulty = (uint16_t)c.difficulty;
        game_state.health = 100;
        Actor &hound = chaser_at(KIND_HOUND, 350);
        random_state.position = c.position;
        bite(hound);
        EXPECT_EQ(game_state.health, 100 - c.damage) << c.difficulty;
    }
    // One unit past 350 the hound does not bite and draws no byte.
    Actor &far = chaser_at(KIND_HOUND, 351);
    game_state.health = 100;
    const uint8_t from = random_state.position;
    bite(far);
    EXPECT_EQ(game_state.health, 100);
    EXPECT_EQ(draws_since(from), 0);
}

TEST_F(ActorAttacks, HazardsHurtByTouchWithin350)
{
    // Each touch within 350 units costs 15 health, and no random byte is used.
    for (int d : {350, 351}) {
        world.actor_count = 1;
        game_state.health = 100;
        Actor &wisp = chaser_at(14, d);
        touch(wisp);
        EXPECT_EQ(game_state.health, d <= 350 ? 85 : 100) << d;
    }
}

/* A touch needs no sight: a slime in the next corridor, a wall's
 * thickness away, hurts the player who stands near that wall. */
TEST_F(ActorAttacks, HazardsTouchThroughAWall)
{
    lay_floor(1, 12, 62, 12, 1);
    const struct {
        int player_south, slime_north; /* units off their tile centres */
        bool hurts;
    } cases[] = {
        {90, 120, true},  /* 302 apart across row 11's wall */
        {100, 150, true}, /* 262 */
        {60, 100, false}, /* 352 */
        {0, 0, false},    /* 512, two tile centres */
    };
    for (const auto &c : cases) {
        world.actor_count = 1;
        game_state.health = 100;
        Actor &player = place_player(40, 10);
        player.y = (uint16_t)(centre(10) + c.player_south);
        // The view's y follows the player's moved y, so both give the same position.
        view.view_y = player.y;
        Actor &slime = place_actor(15, 40, 12);
        slime.y = (uint16_t)(centre(12) - c.slime_north);
        // Sight is blocked in every case; only distance decides the touch.
        EXPECT_FALSE(can_see_player(slime)) << c.player_south << " " << c.slime_north;
        touch(slime);
        EXPECT_EQ(game_state.health, c.hurts ? 85 : 100) << c.player_south << " " << c.slime_north;
        // Clearing the occupancy bit lets the next case place its slime on the same tile.
        tile_at(40, 12) &= ~TILE_ACTOR;
    }
}

TEST_F(ActorAttacks, PlayersDeathRemembersTheKiller)
{
    Actor &guard = chaser_at(0, 100);
    game_state.health = 8;
    // Byte 8 hits at 100 units (128 > 100), and byte 109 deals exactly 8, taking health from 8 to
    // 0.
    random_state.position = 0;
    shoot(guard);
    EXPECT_EQ(game_state.health, 0);
    EXPECT_EQ(game_state.outcome, OUTCOME_DIED);
    EXPECT_EQ(actors_state.killer_x, guard.x);
    EXPECT_EQ(actors_state.killer_y, guard.y);
    EXPECT_EQ(draws_since(0), 2) << "no hurt sound is chosen for a killing blow";
}

TEST_F(ActorAttacks, FaceTurnsTowardsTheBlow)
{
    /* Facing west (c = 32768): sources west-south-west, north,
     * west-north-west, south and, hurt, north again. */
    const struct {
        int column, row;
        uint16_t health;
        uint16_t face;
    } cases[] = {
        {20, 11, 100, 1}, {40, 1, 100, 2}, {20, 9, 100, 0}, {40, 19, 100, 3}, {40, 1, 30, 7},
    };
    for (const auto &c : cases) {
        // An angle of 256 is the west facing named in the comment above. Each case reuses it, and
        // health is set again each time.
        game_state.angle = 256;
        game_state.health = c.health;
        // The blow's source is given as the centre of the listed tile, relative to the player at
        // column 40, row 10.
        damage_player(5, centre(c.column), centre(c.row));
        EXPECT_EQ(play.face_frame, c.face) << c.column << "," << c.row;
        EXPECT_EQ(play.face_timer, 120);
    }
}

TEST_F(ActorAttacks, GodModeTakesNoDamage)
{
    game_state.god_mode = 1;
    const uint8_t from = random_state.position;
    // Even 500 damage leaves health at 100, and no random byte is drawn at all.
    damage_player(500, 0, 0);
    EXPECT_EQ(game_state.health, 100);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
    EXPECT_EQ(draws_since(from), 0);
}

class Sight : public ActorWorld {};

TEST_F(Sight, WallsBlockDecorationsDoNot)
{
    lay_floor(1, 1, 20, 20);
    place_player(15, 15);
    Actor &actor = place_actor(0, 3, 4);
    EXPECT_TRUE(can_see_player(actor));
    // Tiles marked only solid stand on the diagonal between the actor and the player, and they do
    // not block the line.
    tile_at(9, 9) = TILE_SOLID;
    tile_at(10, 10) = TILE_SOLID;
    EXPECT_TRUE(can_see_player(actor)) << "solid decorations";
    tile_at(9, 10) = TILE_WALL | TILE_SOLID;
    EXPECT_FALSE(can_see_player(actor));
}

TEST_F(Sight, DoorsBlockUntilOpen)
{
    lay_floor(1, 5, 20, 5);
    place_player(15, 5);
    Actor &actor = place_actor(0, 3, 5);
    // A freshly placed door blocks sight while closed.
    Door &door = place_door(9, 5);
    EXPECT_FALSE(can_see_player(actor));
    door.position = 255;
    door.state = DOOR_OPEN;
    // Sight passes only once the door is fully open and its wall and solid bits are cleared from
    // the tile.
    tile_at(9, 5) &= ~(TILE_WALL | TILE_SOLID);
    EXPECT_TRUE(can_see_player(actor));
}

TEST_F(Sight, SightEndsAt4096Units)
{
    lay_floor(1, 5, 62, 5);
    place_player(50, 5);
    Actor &actor = place_actor(0, 34, 5);
    // Moving x directly sets the distance to the unit: 4095 is seen, 4096 is not.
    actor.x = (uint16_t)(world.actors[0].x - 4095);
    EXPECT_TRUE(can_see_player(actor));
    actor.x = (uint16_t)(world.actors[0].x - 4096);
    EXPECT_FALSE(can_see_player(actor));
}

TEST_F(Sight, SteepLinesUseTheWrappedSlope)
{
    /* The player just west of the actor's column and 15 rows further
     * south: the slope 3840 × 256 / 2 wraps to −32768, so the column test
     * looks at the actor's column in the player's row instead of row 18. */
    lay_floor(10, 10, 10, 25);
    lay_floor(11, 10, 11, 24);
    place_player(10, 25);
    // The player is at column 10's last unit (2560 + 255), and the actor is 2 units east of it, in
    // column 11.
    world.actors[0].x = 2815;
    Actor &actor = place_actor(0, 11, 10);
    actor.x = 2817;
    EXPECT_FALSE(can_see_player(actor));
    // Before this, (11, 25) is left out of both floor strips and blocks the line. Clearing it
    // shows that this is the tile that was being tested.
    tile_at(11, 25) = 0;
    EXPECT_TRUE(can_see_player(actor));
}

TEST_F(Sight, LinesLeavingTheMapAreBlocked)
{
    lay_floor(0, 0, 5, 5);
    place_player(0, 0);
    // x 5 puts the player at the map's left edge, in column 0.
    world.actors[0].x = 5;
    Actor &actor = place_actor(0, 5, 5);
    // The actor's y is moved far beyond the laid floor, near the top of the 16-bit range.
    actor.y = 65535 - 10;
    EXPECT_FALSE(can_see_player(actor));
}

/* An open room with the player in its middle. */
class Missiles : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        // The room is floored in area 3, so a projectile launched anywhere in it takes area 3.
        lay_floor(10, 10, 30, 30, 3);
        place_player(20, 20);
    }
};

TEST_F(Missiles, FlyTowardThePlayerFromEverySide)
{
    /* 255 / 5 = 51 units a tick back along the line from the player. */
    const struct {
        int column, row;
        int16_t dx, dy;
    } sides[] = {{24, 20, -51, 0}, {16, 20, 51, 0}, {20, 16, 0, 51}, {20, 24, 0, -51}};
    const struct {
        int kind;
        void (*launch)(Actor &);
        uint16_t shape, projectile_kind;
    } throwers[] = {{6, launch_missile, 7, PROJECTILE_MISSILE}, {9, launch_and_shoot, 4, PROJECTILE_FIREBALL}};
    for (const auto &thrower : throwers) {
        for (const auto &side : sides) {
            // The trace value packs the thrower kind and the tile into one number. For example,
            // 6260 is kind 6 at column 24, row 20.
            SCOPED_TRACE(thrower.kind * 1000 + side.column * 10 + side.row);
            world.actor_count = 1;
            world.projectile_count = 0;
            Actor &actor = place_actor(thrower.kind, side.column, side.row);
            thrower.launch(actor);
            ASSERT_EQ(world.projectile_count, 1);
            const Projectile &missile = world.projectiles[0];
            EXPECT_EQ(missile.x, actor.x);
            EXPECT_EQ(missile.y, actor.y);
            EXPECT_EQ(missile.area, 3);
            EXPECT_EQ(missile.dx, side.dx);
            EXPECT_EQ(missile.dy, side.dy);
            EXPECT_EQ(missile.shape, thrower.shape);
            EXPECT_EQ(missile.kind, thrower.projectile_kind);
            EXPECT_EQ(missile.flags, 5);
            // Setting the tile back to area 3 floor clears the actor's occupancy, so the next
            // thrower can stand on the same tile.
            tile_at(side.column, side.row) = 3;
        }
    }
}

TEST_F(Missiles, OnlyTheSecondThrowerAlsoShoots)
{
    // God mode keeps the warlock's shot from hurting the player, and a blow in god mode draws no
    // third byte.
    game_state.god_mode = 1;
    Actor &sorcerer = place_actor(6, 24, 20);
    uint8_t from = random_state.position;
    launch_missile(sorcerer);
    EXPECT_EQ(play.noise, 0);
    EXPECT_EQ(draws_since(from), 0);

    Actor &warlock = place_actor(9, 16, 20);
    // The next byte is 255, so 255 × 16 = 4080, more than the four tiles (1024 units) to the
    // player, and the shot hits.
    next_random_is(255);
    from = random_state.position;
    launch_and_shoot(warlock);
    EXPECT_EQ(world.projectile_count, 2);
    EXPECT_EQ(play.noise, 1) << "the shot is heard";
    EXPECT_EQ(draws_since(from), 2) << "its hit and its damage";
}

}  // namespace
