/* The state machine: when an actor is stepped, how its state moves on, the
 * order of action and think, waking, and the walk over the tile grid. */
#include "actor_fixture.h"

namespace {

// Every test here starts from ActorWorld's all-rock level with one floor of area 0 over columns
// 1..30 and rows 1..20, so the player and the actors placed below stand on open ground in a single
// area.
class ActorSteps : public ActorWorld {
protected:
    void SetUp() override
    {
        ActorWorld::SetUp();
        lay_floor(1, 1, 30, 20);
    }
};

// The floor laid here is area 7 and the player stands in area 0, so place_player marks only area 0
// awake; the actor at (42, 3) keeps state 9 and its 3 tics even though a 4-tick pass would
// otherwise move it on, until ACTOR_AWAKE is set.
TEST_F(ActorSteps, AsleepActorsInSleepingAreasAreFrozenMidAnimation)
{
    lay_floor(40, 1, 45, 5, 7);
    place_player(5, 5);
    Actor &actor = place_actor(0, 42, 3);
    enter_state(actor, 9);
    actor.tics_left = 3;
    play.tics = 4;
    step_actor(actor);
    EXPECT_EQ(actor.state, 9);
    EXPECT_EQ(actor.tics_left, 3);
    actor.flags |= ACTOR_AWAKE;
    step_actor(actor);
    EXPECT_EQ(actor.state, 10) << "the awake bit steps it wherever it stands";
}

TEST_F(ActorSteps, AtMostOneStateChangePerPass)
{
    /* A guard dying at 4 ticks a pass: 9 (1 tick left) → 10 (8) → 11 (8)
     * → 12 (0 ticks, repeating). */
    place_player(5, 5);
    Actor &actor = place_actor(0, 10, 5);
    // The flags are replaced, not added to, so the dying guard is no longer ACTOR_SHOOTABLE.
    actor.flags = ACTOR_DEAD;
    enter_state(actor, 9);
    actor.tics_left = 1;
    play.tics = 4;
    // Ticks beyond a state change are dropped: pass 1 spends the 1 tick left and enters 10 with
    // its full 8; pass 2 leaves 4; pass 3 reaches 0 and enters 11 with 8; pass 5 enters 12, whose
    // 0 tics and self-repeat hold it there.
    const struct {
        int32_t state;
        uint16_t shape, tics_left;
    } expected[] = {{10, 38, 8}, {10, 38, 4}, {11, 39, 8}, {11, 39, 4}, {12, 40, 0}, {12, 40, 0}};
    for (const auto &e : expected) {
        step_actor(actor);
        EXPECT_EQ(actor.state, e.state);
        EXPECT_EQ(actor.shape, e.shape);
        EXPECT_EQ(actor.tics_left, e.tics_left);
    }
}

TEST_F(ActorSteps, ZeroTickRepeatingStateRunsItsActionEveryPassEvenWithoutTicks)
{
    place_player(5, 5);
    Actor &lord = place_actor(KIND_LORD, 10, 5);
    enter_state(lord, 168);
    // A tick count of 0 is included to show the repeating 0-tick state still runs its action.
    for (uint16_t tics : {1, 0, 4}) {
        play.tics = tics;
        // The outcome is reset before each pass so that each EXPECT sees only the exit set by that
        // pass's own action.
        game_state.outcome = OUTCOME_PLAYING;
        step_actor(lord);
        EXPECT_EQ(game_state.outcome, OUTCOME_EXIT) << "tics " << tics;
        EXPECT_EQ(lord.state, 168);
    }
}

TEST_F(ActorSteps, LordsDeathEndsTheLevelAfterItsStates)
{
    place_player(5, 5);
    Actor &lord = place_actor(KIND_LORD, 10, 5);
    lord.flags |= ACTOR_AWAKE;
    lord.hit_points = 5;
    // Damage equal to the remaining hit points kills the actor and sends it to its dying state,
    // 165.
    damage_actor(5, lord);
    EXPECT_EQ(lord.state, 165);
    /* 16 + 16 + 120 ticks, then the last state ends the level. */
    play.tics = 4;
    int passes = 0;
    // The 100-pass cap stops the loop if the level never ends.
    while (game_state.outcome == OUTCOME_PLAYING && passes < 100) {
        step_actor(lord);
        passes++;
    }
    EXPECT_EQ(lord.state, 168);
    // States 165, 166 and 167 last 16, 16 and 120 ticks, all multiples of 4, so no tick is lost at
    // a change: 152 / 4 = 38 passes, the last one entering 168.
    EXPECT_EQ(passes, (16 + 16 + 120) / 4);
}

TEST_F(ActorSteps, EnteredStateThinksEvenAfterItsActionStartedAnAttack)
{
    /* A guard finishing walking frame 4 with the player 300 units east:
     * check_attack of frame 1 starts the attack, yet frame 1's think_chase
     * still walks it this pass. */
    place_player(12, 5);
    Actor &guard = place_actor(0, 11, 5);
    guard.flags = ACTOR_SHOOTABLE | ACTOR_AWAKE;
    // The guard is 300 units west of the player, inside the 350 below which no random draw is
    // needed, and its 1 tick left makes this pass leave state 4 for state 1.
    guard.x = (uint16_t)(world.actors[0].x - 300);
    guard.dir = DIR_EAST;
    guard.distance = 100;
    enter_state(guard, 4);
    guard.tics_left = 1;
    const uint16_t x = guard.x;
    const uint8_t from = random_state.position;
    step_actor(guard);
    EXPECT_EQ(guard.state, 5);
    // Kind 0's speed is 5, so think_chase moves the guard 5 units east and takes 5 from the 100
    // units of distance it had left.
    EXPECT_EQ(guard.x, x + 5);
    EXPECT_EQ(guard.distance, 95);
    EXPECT_EQ(draws_since(from), 0) << "under 350 units the attack needs no random number";
}

TEST_F(ActorSteps, SeenStanderReactsAfterItsRandomDelayThenChases)
{
    place_player(5, 5);
    Actor &guard = place_actor(0, 10, 5);
    next_random_is(8);
    step_actor(guard);
    /* (8 & 15) × 4 + 1 */
    EXPECT_EQ(guard.reaction, 33);
    // Eight passes of 4 ticks take 32 from the reaction of 33, leaving 1 while the guard still
    // stands in state 0.
    play.tics = 4;
    for (int pass = 0; pass < 8; pass++) {
        step_actor(guard);
        ASSERT_EQ(guard.state, 0) << pass;
    }
    EXPECT_EQ(guard.reaction, 1);
    const uint8_t from = random_state.position;
    step_actor(guard);
    EXPECT_EQ(guard.state, 1);
    EXPECT_TRUE(guard.flags & ACTOR_AWAKE);
    /* One byte chooses among the four alert calls, one starts a new
     * (unused) reaction because the player is still in sight. */
    EXPECT_EQ(draws_since(from), 2);
}

TEST_F(ActorSteps, UnseenStanderHearsOnlyShots)
{
    lay_floor(1, 1, 30, 20);
    // A solid wall down column 8 sits between the player at column 5 and the guard at column 10,
    // so the guard cannot see the player.
    for (int row = 1; row <= 20; row++) {
        tile_at(8, row) = TILE_WALL | TILE_SOLID;
    }
    place_player(5, 5);
    Actor &guard = place_actor(0, 10, 5);
    const uint8_t from = random_state.position;
    step_actor(guard);
    EXPECT_EQ(guard.reaction, 0);
    EXPECT_EQ(draws_since(from), 0);
    // Only a noise makes the unseeing stander start a reaction.
    play.noise = 1;
    step_actor(guard);
    EXPECT_NE(guard.reaction, 0);
}

TEST_F(ActorSteps, AmbusherWaitsForSightNotNoise)
{
    for (int row = 1; row <= 20; row++) {
        tile_at(8, row) = TILE_WALL | TILE_SOLID;
    }
    place_player(5, 5);
    Actor &guard = place_actor(0, 10, 5, true);
    play.noise = 1;
    play.tics = 4;
    for (int pass = 0; pass < 30; pass++) {
        step_actor(guard);
    }
    EXPECT_EQ(guard.state, 0);
    // The noise still starts the countdown, but once it is due the ambusher wakes only on sight,
    // so after 30 passes it is still standing with the reaction held at 1.
    EXPECT_EQ(guard.reaction, 1) << "due, and retried every pass";
    EXPECT_TRUE(guard.flags & ACTOR_AMBUSH);
    // Opening (8, 5) clears the line along row 5, and the next pass wakes the guard and drops
    // ACTOR_AMBUSH.
    tile_at(8, 5) = 0;
    step_actor(guard);
    EXPECT_EQ(guard.state, 1);
    EXPECT_FALSE(guard.flags & ACTOR_AMBUSH);
}

TEST_F(ActorSteps, ChaserNeverStepsOntoThePlayer)
{
    game_state.god_mode = 1;
    place_player(15, 10);
    // Kinds 0, 1 and 3 each chase from (3, 3) toward the player at (15, 10), with god mode on.
    for (int kind : {0, 1, 3}) {
        // Resetting the count and clearing TILE_ACTOR from every floor tile removes the previous
        // kind's actor, so each kind reuses slot 1 on a clean grid.
        world.actor_count = 1;
        for (int row = 1; row <= 20; row++) {
            for (int column = 1; column <= 30; column++) {
                tile_at(column, row) &= ~TILE_ACTOR;
            }
        }
        Actor &actor = place_actor(kind, 3, 3);
        actor.flags |= ACTOR_AWAKE;
        enter_state(actor, actor_kinds[kind].chase_state);
        play.tics = 4;
        for (int pass = 0; pass < 400; pass++) {
            step_actor(actor);
            const Actor &player = world.actors[0];
            // After every pass the actor must not be within ACTOR_KEEP_AWAY of the player on both
            // axes at once.
            ASSERT_FALSE(std::abs(actor.x - player.x) <= ACTOR_KEEP_AWAY &&
                         std::abs(actor.y - player.y) <= ACTOR_KEEP_AWAY)
                << "kind " << kind << " pass " << pass;
        }
        // 512 units is two tiles, so each kind must also have closed in by the end of its 400
        // passes.
        EXPECT_LT(distance_to_player(actor), 512) << "kind " << kind << " came close";
    }
}

} // namespace
