/* A new game's values, the pass's controls from the command word, and the
 * status-bar face's blinking. */
#include "assets/game_tables.h"
#include "state/random.h"
#include "world/doors.h"
#include "world_fixture.h"

#include <cstring>

namespace {

using Play = OpenFloor;

TEST_F(Play, NewGameDefaults)
{
    for (uint16_t difficulty : {0, 1, 3}) {
        SCOPED_TRACE(difficulty);
        // Filling every byte with 0xAB exposes any field that new_game_defaults leaves unset.
        // Difficulty is written afterwards because it is the one input the defaults keep.
        std::memset(&game_state, 0xAB, sizeof game_state);
        game_state.difficulty = difficulty;
        new_game_defaults();
        const GameState &g = game_state;
        EXPECT_EQ(g.difficulty, difficulty);
        EXPECT_EQ(g.next_level, 0);
        EXPECT_EQ(g.score, 0u);
        EXPECT_EQ(g.level, 0);
        EXPECT_EQ(g.keys, 0);
        EXPECT_EQ(g.has_chain_gun, 0);
        EXPECT_EQ(g.god_mode, 0);
        EXPECT_EQ(g.padding2, 0) << "the whole saved block is cleared";
        EXPECT_EQ(g.weapon, 1u);
        EXPECT_EQ(g.pending_weapon, 1u);
        // The easiest difficulty, 0, starts with 32 rounds, and every other tested difficulty
        // starts with 16.
        EXPECT_EQ(g.ammo, difficulty == 0 ? 32 : 16);
        EXPECT_EQ(g.max_ammo, 99);
        EXPECT_EQ(g.lives, 3);
        EXPECT_EQ(g.health, 100);
        EXPECT_EQ(g.next_extra_life, 20000u);
    }
}

// Each case sets one command bit. All control bytes are set to 1 beforehand, so every byte other
// than the expected flag must come back 0. The byte-by-byte check through offsetof relies on each
// ControlState field being one byte. CMD_RUN and CMD_STRAFE both map to run.
TEST_F(Play, ControlsFromTheCommandWord)
{
    struct Case {
        uint16_t command;
        size_t flag;  /* offset in ControlState */
    };
    const Case cases[] = {
        {CMD_FORWARD, offsetof(ControlState, forward)},
        {CMD_TURN_RIGHT, offsetof(ControlState, turn_right)},
        {CMD_BACKWARD, offsetof(ControlState, backward)},
        {CMD_TURN_LEFT, offsetof(ControlState, turn_left)},
        {CMD_STRAFE_LEFT, offsetof(ControlState, strafe_left)},
        {CMD_STRAFE_RIGHT, offsetof(ControlState, strafe_right)},
        {CMD_ATTACK, offsetof(ControlState, attack)},
        {CMD_ACTION, offsetof(ControlState, use)},
        {CMD_RUN, offsetof(ControlState, run)},
        {CMD_STRAFE, offsetof(ControlState, run)},
        {CMD_NEXT_WEAPON, offsetof(ControlState, next_weapon)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        std::memset(&play.controls, 1, sizeof play.controls);
        controls_from_command(c.command);
        for (size_t i = 0; i < sizeof(ControlState); i++) {
            EXPECT_EQ(((const uint8_t *)&play.controls)[i], i == c.flag ? 1 : 0) << i;
        }
    }
    // Neither CMD_AUTOMAP nor the low four bits set any control.
    controls_from_command(CMD_AUTOMAP | 0x000F);
    const ControlState none = {};
    EXPECT_EQ(std::memcmp(&play.controls, &none, sizeof none), 0);
}

// The timer drops by each pass's ticks: 10 becomes 6, then 2. On the next pass it runs out, so the
// frame toggles and the timer is reloaded from a random draw. That draw advances
// random_state.position from 0 to 1 and uses random_table[1].
TEST_F(Play, TheFaceBlinksAtRandomIntervals)
{
    random_state.position = 0;
    play.face_frame = 1;
    play.face_timer = 10;
    play.tics = 4;
    face_animate();
    EXPECT_EQ(play.face_timer, 6);
    EXPECT_EQ(play.face_frame, 1);
    face_animate();
    face_animate();
    EXPECT_EQ(play.face_frame, 0);
    EXPECT_EQ(play.face_timer, (random_table[1] & 31) + 4);
    EXPECT_EQ(random_state.position, 1);

    // At low health the blink alternates between frames 5 and 6 rather than 0 and 1.
    game_state.health = 25;
    play.face_timer = 4;
    face_animate();
    EXPECT_EQ(play.face_frame, 5) << "hurt looks";
    play.face_timer = 0;
    face_animate();
    EXPECT_EQ(play.face_frame, 6);
    play.tics = 0;
    play.face_timer = 0;
    face_animate();
    EXPECT_EQ(play.face_frame, 5) << "a pass of no ticks still blinks when the timer has run out";
}

// With the governor, the elapsed count is used up to a cap of 4. Without it, every pass counts as
// 4 ticks.
TEST_F(Play, TicksPerPass)
{
    const uint16_t with_governor[] = {0, 1, 2, 3, 4, 4, 4};
    for (uint16_t elapsed = 0; elapsed <= 6; elapsed++) {
        EXPECT_EQ(pass_tics(elapsed, true), with_governor[elapsed]) << elapsed;
        EXPECT_EQ(pass_tics(elapsed, false), 4) << elapsed;
    }
    EXPECT_EQ(pass_tics(65535, true), 4) << "a clock that ran backwards counts as late";
}

// Level n plays song_list[n + 2] while that index is within song_count, and song 0 otherwise.
// Level 2 would need index 4 of 4, so it gets 0. 0xFFFF also gets 0 rather than wrapping around to
// an earlier entry.
TEST_F(Play, EachLevelPlaysItsSongIfThereIsOne)
{
    uint16_t songs[] = {100, 101, 102, 103};
    game_tables.song_list = songs;
    game_tables.song_count = 4;
    EXPECT_EQ(level_song(0), 102);
    EXPECT_EQ(level_song(1), 103);
    EXPECT_EQ(level_song(2), 0);
    EXPECT_EQ(level_song(0xFFFF), 0);
    game_tables.song_list = nullptr;
    game_tables.song_count = 0;
}

}  // namespace

namespace {

/* A level table of three levels in memory: 0 -> 1 (secret 2), 1 -> 2
 * (secret: the game is won), 2 -> won. */
struct ThreeLevels {
    LevelTable header = {3, 2000};
    LevelEntry entries[3] = {{1, 2, 90, 0, 1}, {2, LEVEL_NONE, 120, 0, 2}, {LEVEL_NONE, LEVEL_NONE, 60, 0, 3}};
};

// Base setup runs before the table is installed, and teardown removes the table before the base
// teardown runs.
class LevelOrder : public OpenFloor {
protected:
    ThreeLevels table;
    void SetUp() override
    {
        OpenFloor::SetUp();
        game_tables.level_table = &table.header;
    }
    void TearDown() override
    {
        game_tables.level_table = nullptr;
        OpenFloor::TearDown();
    }
};

// The trace key level × 100 + outcome identifies each case. A warp returns next_level as given.
// OUTCOME_NONE on level 1 follows the normal exit. Level 7 lies outside the three-entry table and
// yields LEVEL_NONE.
TEST_F(LevelOrder, TheOutcomeChoosesTheNextLevel)
{
    struct Case {
        uint16_t level;
        int32_t outcome;
        uint16_t warp_to;
        uint16_t next;
    };
    const Case cases[] = {
        {0, OUTCOME_EXIT, 0, 1},         {0, OUTCOME_SECRET_EXIT, 0, 2},
        {1, OUTCOME_SECRET_EXIT, 0, LEVEL_NONE}, {2, OUTCOME_EXIT, 0, LEVEL_NONE},
        {2, OUTCOME_WARP, 0, 0},         {1, OUTCOME_WARP, 2, 2},
        {1, OUTCOME_NONE, 0, 2},         {7, OUTCOME_EXIT, 0, LEVEL_NONE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level * 100 + c.outcome);
        game_state.level = c.level;
        game_state.outcome = c.outcome;
        game_state.next_level = c.warp_to;
        EXPECT_EQ(following_level(), c.next);
    }
}

// Each total grows by the level's figure: time 1000 + 234, par 90 + level 1's 120 = 210, and kills
// 10 + 3. The game-wide kill total, secrets and treasure total start from 0, so they end at the
// level's values.
TEST_F(LevelOrder, FinishedLevelsAddUpToTheGame)
{
    game_state.level = 1;
    game_state.total_time = 1000;
    game_state.level_time = 234;
    game_state.total_par = 90;
    game_state.kills = 3;
    game_state.kills_total = 5;
    game_state.game_kills = 10;
    game_state.secrets_found = 1;
    game_state.treasures_total = 7;
    add_level_to_game_totals();
    EXPECT_EQ(game_state.total_time, 1234u);
    EXPECT_EQ(game_state.total_par, 210u);
    EXPECT_EQ(game_state.game_kills, 13);
    EXPECT_EQ(game_state.game_kills_total, 5);
    EXPECT_EQ(game_state.game_secrets_found, 1);
    EXPECT_EQ(game_state.game_treasures_total, 7);
}

}  // namespace

namespace {

using PassOrder = OpenFloor;

// The door at 252 finishes opening in this pass's single tick. The player, 40 units east of the
// tile centre, then steps 24 east toward the door tile. That step succeeds only because doors are
// updated before the move.
TEST_F(PassOrder, DoorsOpenBeforeThePlayerMoves)
{
    /* The last tick of opening and the step into the doorway come in the
     * same pass. */
    Door &door = place_door(11, 10);
    door.state = DOOR_OPENING;
    door.position = 252;
    place_player(10, 10, 0);
    player().x = (uint16_t)(centre(10) + 40);
    play.tics = 1;
    play.noise = 1;
    controls_from_command(CMD_FORWARD);
    world_pass();
    EXPECT_EQ(door.state, DOOR_OPEN);
    EXPECT_EQ(player().x, centre(10) + 40 + 24);
    EXPECT_EQ(play.noise, 0) << "cleared at the start of every pass";
}

}  // namespace
