/* The player's turning, walking, running and strafing, the collision box
 * against walls, the map edge and actors, sliding along walls, and the use
 * control. */
#include "world/player.h"
#include "world_fixture.h"

namespace {

using Movement = OpenFloor;

struct MoveCase {
    const char *name;
    uint16_t angle;
    uint16_t command;      /* PlayerCommand bits */
    uint16_t tics;
    bool always_run;
    int32_t turn_accum, strafe_accum, forward_accum;
    int dx, dy;            /* expected displacement */
    uint16_t new_angle;
};

/* Displacements are (cos or -sin × length) >> 8 with flooring shifts, so
 * moving west or south comes out one unit longer than east or north. */
const MoveCase MOVE_CASES[] = {
    {"WalkEast", 0, CMD_FORWARD, 1, false, 0, 0, 0, 24, 0, 0},
    {"RunEast", 0, CMD_FORWARD | CMD_RUN, 1, false, 0, 0, 0, 44, 0, 0},
    {"StrafeKeyRunsToo", 0, CMD_FORWARD | CMD_STRAFE, 1, false, 0, 0, 0, 44, 0, 0},
    {"AlwaysRunWithRunHeldWalks", 0, CMD_FORWARD | CMD_RUN, 1, true, 0, 0, 0, 24, 0, 0},
    {"AlwaysRunRuns", 0, CMD_FORWARD, 1, true, 0, 0, 0, 44, 0, 0},
    {"FourTicksRunning", 0, CMD_FORWARD | CMD_RUN, 4, false, 0, 0, 0, 179, 0, 0},
    {"NoTicksNoMove", 0, CMD_FORWARD, 0, false, 0, 0, 0, 0, 0, 0},
    {"WalkNorth", 128, CMD_FORWARD, 2, false, 0, 0, 0, 0, -49, 128},
    {"BackwardFromEast", 0, CMD_BACKWARD, 1, false, 0, 0, 0, -25, 0, 0},
    {"StrafeRightFacingEast", 0, CMD_STRAFE_RIGHT, 2, false, 0, 0, 0, 0, 25, 0},
    {"StrafeLeftFacingEast", 0, CMD_STRAFE_LEFT, 2, false, 0, 0, 0, 0, -24, 0},
    {"MouseStrafeLimited", 0, 0, 1, false, 0, -40, 0, 0, -254, 0},
    {"MouseStrafeRight", 0, 0, 1, false, 0, 3, 0, 0, 24, 0},
    {"MouseForward", 0, 0, 1, false, 0, 0, -3, 23, 0, 0},
    {"MouseBackward", 0, 0, 1, false, 0, 0, 3, -24, 0, 0},
    {"KeyAndMouseForwardAdd", 0, CMD_FORWARD, 1, false, 0, 0, -2, 40, 0, 0},
    {"TurnLeftWalking", 0, CMD_TURN_LEFT, 1, false, 0, 0, 0, 0, 0, 4},
    {"TurnRightRunningWraps", 0, CMD_TURN_RIGHT | CMD_RUN, 3, false, 0, 0, 0, 0, 0, 494},
    {"MouseTurnWraps", 500, 0, 1, false, 20, 0, 0, 0, 0, 8},
    {"StrafeUsesTheTurnedHeading", 0, CMD_STRAFE_LEFT | CMD_TURN_LEFT, 2, false, 0, 0, 0, -3, -24, 8},
};

class MoveTable : public OpenFloor, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTable, MovesByTheTable)
{
    const MoveCase &c = GetParam();
    place_player(20, 20, c.angle);
    settings.move_flags = c.always_run ? MOVE_ALWAYS_RUN : 0;
    play.tics = c.tics;
    input.turn_accum = c.turn_accum;
    input.strafe_accum = c.strafe_accum;
    input.forward_accum = c.forward_accum;
    controls_from_command(c.command);
    move_player();
    EXPECT_EQ(player().x - centre(20), c.dx);
    EXPECT_EQ(player().y - centre(20), c.dy);
    EXPECT_EQ(game_state.angle, c.new_angle);
    EXPECT_EQ(input.turn_accum, 0);
    EXPECT_EQ(input.strafe_accum, 0);
    EXPECT_EQ(input.forward_accum, 0);
    EXPECT_EQ(play.moved, c.dx != 0 || c.dy != 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, MoveTable, ::testing::ValuesIn(MOVE_CASES),
                         [](const ::testing::TestParamInfo<MoveCase> &info) { return std::string(info.param.name); });

TEST_F(Movement, SlidesAlongAWallAhead)
{
    /* North-east at full speed into a wall to the north: the halved steps
     * fail until one fits, then the rest is taken eastward only. */
    for (int c = 0; c < MAP_SIZE; c++) {
        wall(c, 4);
    }
    place_player(5, 5, 64);
    play.tics = 4;
    controls_from_command(CMD_FORWARD | CMD_RUN);
    move_player();
    EXPECT_EQ(player().x, centre(5) + 31 + 95);
    EXPECT_EQ(player().y, centre(5) - 32) << "halving floors: -63 becomes -32";
}

TEST_F(Movement, ABlockedMoveTakesNoSecondAxis)
{
    /* The box touches a wall east and one north: a north-east step and
     * every halving of it fail, and so do both remainders. */
    wall(11, 10);
    wall(10, 9);
    place_player(10, 10, 64);
    player().x = (uint16_t)(centre(10) + 39);
    player().y = (uint16_t)(centre(10) - 40);
    play.tics = 1;
    controls_from_command(CMD_FORWARD);
    move_player();
    EXPECT_EQ(player().x, centre(10) + 39);
    EXPECT_EQ(player().y, centre(10) - 40);
    EXPECT_EQ(play.moved, 0);
}

TEST_F(Movement, TheBoxStopsAtTheMapEdge)
{
    for (int r = 0; r < MAP_SIZE; r++) {
        tile_at(63, r) = 0;  /* as if the border were open */
    }
    const int32_t last = 63 * 256 + 167;  /* (x + 88) >> 8 is still 63 */
    EXPECT_TRUE(try_move(last, centre(10)));
    EXPECT_FALSE(try_move(last + 1, centre(10)));
    tile_at(10, 0) = 0;
    tile_at(0, 10) = 0;
    EXPECT_TRUE(try_move(88, centre(10)));
    EXPECT_FALSE(try_move(87, centre(10)));
    EXPECT_FALSE(try_move(centre(10), 87));
    EXPECT_FALSE(try_move(-5000, -5000));
}

TEST_F(Movement, ActorsBlockWithin191OnBothAxes)
{
    const uint16_t x = centre(20), y = centre(20);
    place_actor_at(x, y);
    EXPECT_FALSE(try_move(x - 191, y + 191));
    EXPECT_TRUE(try_move(x - 192, y));
    EXPECT_TRUE(try_move(x, y + 192));
    play.moved = 0;
    EXPECT_FALSE(try_move(x + 100, y - 100));
    EXPECT_EQ(play.moved, 0) << "only accepted positions count as moving";
}

TEST_F(Movement, ItemsBeforeABlockingTileAreTaken)
{
    /* The box covers columns 9..10 and rows 9..10; rows are scanned first,
     * so (9, 9) with a first-aid kit comes before the wall at (10, 9). */
    game_state.health = 50;
    place_item(9, 9, 156);
    wall(10, 9);
    EXPECT_FALSE(try_move(centre(10) - 100, centre(10) - 100));
    EXPECT_EQ(game_state.health, 75);
    EXPECT_EQ(world.static_count, 0);
    EXPECT_EQ(tile_at(9, 9) & TILE_ITEMS, 0);
}

TEST_F(Movement, TheAreaFollowsThePlayerButNotOntoADoor)
{
    tile_at(11, 10) = 7;
    place_door(12, 10, 0);
    tile_at(12, 10) &= (uint16_t)~(TILE_SOLID | TILE_WALL);  /* open */
    play.tics = 4;
    controls_from_command(CMD_FORWARD | CMD_RUN);
    move_player();
    EXPECT_EQ(player().x >> 8, 11);
    EXPECT_EQ(player().area, 7);
    move_player();
    move_player();
    EXPECT_EQ(player().x >> 8, 12);
    EXPECT_EQ(player().area, 7) << "a door tile's low bits are its number";
}

struct UseCase {
    uint16_t angle;
    int column, row;  /* the tile in front of (10, 10) */
};

TEST_F(Movement, UseActsOnTheTileInFrontByQuadrant)
{
    const UseCase cases[] = {{0, 11, 10}, {63, 11, 10}, {64, 10, 9}, {191, 10, 9}, {192, 9, 10},
                             {319, 9, 10}, {320, 10, 11}, {447, 10, 11}, {448, 11, 10}, {511, 11, 10}};
    for (const UseCase &c : cases) {
        SCOPED_TRACE(c.angle);
        tile_at(c.column, c.row) = TILE_EXIT | TILE_SOLID;
        place_player(10, 10, c.angle);
        game_state.outcome = OUTCOME_PLAYING;
        play.use_latch = 0;
        play.controls.use = 1;
        player_use();
        EXPECT_EQ(game_state.outcome, OUTCOME_EXIT);
        tile_at(c.column, c.row) = 0;
    }
}

TEST_F(Movement, UseOperatesADoorOncePerPress)
{
    Door &door = place_door(11, 10);
    play.controls.use = 1;
    player_use();
    EXPECT_EQ(door.state, DOOR_OPENING);
    door.state = DOOR_CLOSED;
    player_use();
    EXPECT_EQ(door.state, DOOR_CLOSED) << "held: no second operation";
    play.controls.use = 0;
    player_use();
    play.controls.use = 1;
    player_use();
    EXPECT_EQ(door.state, DOOR_OPENING);
}

TEST_F(Movement, SecretExitAndTheFirstBitThatApplies)
{
    tile_at(11, 10) = TILE_SECRET_EXIT | TILE_WALL | TILE_SOLID;
    play.controls.use = 1;
    player_use();
    EXPECT_EQ(game_state.outcome, OUTCOME_SECRET_EXIT);

    /* A pushwall while another moves is treated as what else it is. */
    game_state.outcome = OUTCOME_PLAYING;
    tile_at(11, 10) = TILE_PUSHWALL | TILE_EXIT | TILE_SOLID;
    world.pushwall.tiles_left = 1;
    play.use_latch = 0;
    player_use();
    EXPECT_EQ(game_state.outcome, OUTCOME_EXIT);
    EXPECT_EQ(game_state.secrets_found, 0);
}

TEST_F(Movement, UseAtTheMapEdgeLooksAtNothingOffTheMap)
{
    for (int r = 0; r < MAP_SIZE; r++) {
        tile_at(63, r) = 0;
    }
    place_player(63, 10, 0);
    play.controls.use = 1;
    player_use();
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
}

}  // namespace
