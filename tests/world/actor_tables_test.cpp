/* The actor kind and state tables, row by row, against numbers typed
 * in here on their own: a slip in a tic count, a shape, a speed or a hit
 * point total changes how the game plays without breaking its structure. */
#include "state/actor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

// alert and death are sound numbers; the int32_t fields are state numbers, which index STATES
// below; reaction_mask is the mask applied to the reaction's random byte, e.g. kind 0's 15 gives
// the (8 & 15) seen in the step tests.
struct KindRow {
    uint16_t alert, death;
    int32_t chase, stand, attack, pain, dying;
    uint16_t points, speed, reaction_mask, hit_points;
};

// Rows are indexed by kind number. Kinds 4 and 12 are identical; kind 11 stands in state 140 and
// dies through 165 like kind 10; kinds 13 to 16 use one state, 169 to 172, for every role.
const KindRow KINDS[ACTOR_KIND_COUNT] = {
    {7, 9, 1, 0, 5, 8, 9, 100, 5, 15, 6},
    {7, 9, 46, 45, 50, 53, 54, 400, 10, 1, 12},
    {7, 9, 27, 26, 31, 40, 41, 500, 6, 7, 25},
    {5, 6, 14, 13, 18, 14, 22, 200, 9, 7, 1},
    {0, 9, 59, 58, 63, 67, 68, 400, 7, 1, 18},
    {22, 9, 73, 72, 77, 0, 84, 5000, 7, 1, 250},
    {39, 9, 88, 87, 92, 0, 94, 5000, 5, 1, 350},
    {22, 9, 98, 97, 102, 0, 109, 5000, 7, 1, 300},
    {5, 9, 113, 112, 117, 0, 124, 5000, 8, 1, 400},
    {33, 9, 128, 127, 132, 0, 137, 5000, 7, 1, 450},
    {23, 9, 141, 140, 145, 0, 165, 5000, 7, 1, 500},
    {38, 9, 156, 140, 160, 0, 165, 5000, 8, 1, 500},
    {0, 9, 59, 58, 63, 67, 68, 400, 7, 1, 18},
    {0, 9, 169, 169, 169, 169, 169, 400, 7, 1, 18},
    {0, 9, 170, 170, 170, 170, 170, 400, 7, 1, 18},
    {0, 9, 171, 171, 171, 171, 171, 400, 7, 1, 18},
    {0, 9, 172, 172, 172, 172, 172, 400, 7, 1, 18},
};

// SCOPED_TRACE tags each failed EXPECT with the kind index, so one run reports every wrong field
// of every kind.
TEST(ActorTableNumbers, EveryKindsNumbers)
{
    for (int k = 0; k < ACTOR_KIND_COUNT; k++) {
        SCOPED_TRACE(k);
        const KindRow &want = KINDS[k];
        const ActorKind &got = actor_kinds[k];
        EXPECT_EQ(got.alert_sound, want.alert);
        EXPECT_EQ(got.death_sound, want.death);
        EXPECT_EQ(got.chase_state, want.chase);
        EXPECT_EQ(got.stand_state, want.stand);
        EXPECT_EQ(got.attack_state, want.attack);
        EXPECT_EQ(got.pain_state, want.pain);
        EXPECT_EQ(got.death_state, want.dying);
        EXPECT_EQ(got.points, want.points);
        EXPECT_EQ(got.speed, want.speed);
        EXPECT_EQ(got.reaction_mask, want.reaction_mask);
        EXPECT_EQ(got.hit_points, want.hit_points);
    }
}

/* One state a line: "number shape/tics", then its think routine and its
 * action when it has them, then "@" when it repeats itself or ">n" when
 * the next state is not the following row. */
const char *const STATES[ACTOR_STATE_COUNT] = {
    /* states 0-12: kind 0 */
    "0 36/0 stand @",
    "1 33/12 chase check_attack",
    "2 34/12 chase check_attack",
    "3 35/12 chase check_attack",
    "4 36/12 chase check_attack >1",
    "5 30/16",
    "6 31/16",
    "7 32/16 shoot >1",
    "8 37/12 >1",
    "9 37/8",
    "10 38/8 death_scream",
    "11 39/8 body_fall",
    "12 40/0 @",
    /* states 13-25: kind 3 */
    "13 26/0 stand @",
    "14 23/8 chase check_attack",
    "15 24/8 chase check_attack",
    "16 25/8 chase check_attack",
    "17 26/8 chase check_attack >14",
    "18 20/8",
    "19 21/8",
    "20 22/20 bite",
    "21 23/8 >14",
    "22 27/8",
    "23 28/8 death_scream",
    "24 29/8 body_fall",
    "25 29/0 @",
    /* states 26-44: kind 2 */
    "26 120/0 stand @",
    "27 117/20 chase check_attack",
    "28 118/20 chase check_attack",
    "29 119/20 chase check_attack",
    "30 120/20 chase check_attack >27",
    "31 114/20",
    "32 115/20",
    "33 116/8 shoot",
    "34 115/8",
    "35 116/8 shoot",
    "36 115/8",
    "37 116/8 shoot",
    "38 115/8",
    "39 116/8 shoot >27",
    "40 121/8 >27",
    "41 121/8",
    "42 122/8 death_scream",
    "43 123/8 body_fall",
    "44 124/0 @",
    /* states 45-57: kind 1 */
    "45 100/0 stand @",
    "46 97/12 chase check_attack",
    "47 98/8 chase check_attack",
    "48 99/12 chase check_attack",
    "49 100/8 chase check_attack >46",
    "50 94/8",
    "51 95/8",
    "52 96/16 shoot >46",
    "53 101/8 >46",
    "54 101/8",
    "55 102/8 death_scream",
    "56 103/8 body_fall",
    "57 104/0 @",
    /* states 58-71: kinds 4 and 12 */
    "58 89/0 stand @",
    "59 86/16 chase check_attack",
    "60 87/16 chase check_attack",
    "61 88/16 chase check_attack",
    "62 89/16 chase check_attack >59",
    "63 83/8",
    "64 84/20 shoot",
    "65 83/8",
    "66 85/20 shoot >59",
    "67 90/8 >59",
    "68 90/8",
    "69 91/8 death_scream",
    "70 92/8 body_fall",
    "71 93/0 @",
    /* states 72-86: kind 5 */
    "72 47/0 stand @",
    "73 44/20 chase check_attack",
    "74 45/20 chase check_attack",
    "75 46/20 chase check_attack",
    "76 47/20 chase check_attack >73",
    "77 41/40",
    "78 42/12 shoot",
    "79 43/12 shoot",
    "80 42/12 shoot",
    "81 43/12 shoot",
    "82 42/12 shoot",
    "83 43/12 shoot >73",
    "84 48/16 death_scream",
    "85 49/16 body_fall",
    "86 50/0 @",
    /* states 87-96: kind 6 */
    "87 110/0 stand @",
    "88 107/20 chase check_attack",
    "89 108/20 chase check_attack",
    "90 109/20 chase check_attack",
    "91 110/20 chase check_attack >88",
    "92 105/28",
    "93 106/12 launch_missile >88",
    "94 111/16 death_scream",
    "95 112/16 body_fall",
    "96 113/0 @",
    /* states 97-111: kind 7 */
    "97 131/0 stand @",
    "98 128/20 chase check_attack",
    "99 129/20 chase check_attack",
    "100 130/20 chase check_attack",
    "101 131/20 chase check_attack >98",
    "102 125/48",
    "103 126/12 shoot",
    "104 127/12 shoot",
    "105 126/12 shoot",
    "106 127/12 shoot",
    "107 126/12 shoot",
    "108 127/12 shoot >98",
    "109 132/16 death_scream",
    "110 133/16 body_fall",
    "111 134/0 @",
    /* states 112-126: kind 8 */
    "112 68/0 stand @",
    "113 65/12 chase check_attack",
    "114 66/12 chase check_attack",
    "115 67/12 chase check_attack",
    "116 68/12 chase check_attack >113",
    "117 61/40",
    "118 62/8 shoot",
    "119 63/8 shoot",
    "120 62/8 shoot",
    "121 63/8 shoot",
    "122 62/8 shoot",
    "123 63/8 shoot >113",
    "124 69/16 death_scream",
    "125 70/16 body_fall",
    "126 71/0 @",
    /* states 127-139: kind 9 */
    "127 16/0 stand @",
    "128 13/20 chase check_attack",
    "129 14/20 chase check_attack",
    "130 15/20 chase check_attack",
    "131 16/20 chase check_attack >128",
    "132 9/28",
    "133 10/12 launch_and_shoot",
    "134 12/12 shoot",
    "135 11/12 launch_and_shoot",
    "136 12/12 shoot >128",
    "137 17/16 death_scream",
    "138 18/16 body_fall",
    "139 19/0 @",
    /* states 140-154: kind 10; 140 is also kind 11's standing state */
    "140 82/0 stand @",
    "141 79/20 chase footstep",
    "142 80/20 chase check_attack",
    "143 81/20 chase footstep",
    "144 82/20 chase check_attack >141",
    "145 72/28",
    "146 73/8 shoot",
    "147 74/8 shoot",
    "148 73/8 shoot",
    "149 74/8 shoot",
    "150 73/8 shoot",
    "151 74/8 shoot >141",
    "152 75/12",
    "153 76/12",
    "154 77/12",
    /* states 155-168: kind 11 */
    "155 57/8 shed_armour",
    "156 54/12 chase check_attack",
    "157 55/8 chase check_attack",
    "158 56/12 chase check_attack",
    "159 57/8 chase check_attack >156",
    "160 51/28",
    "161 52/8 shoot",
    "162 53/8 shoot",
    "163 52/8 shoot",
    "164 53/8 shoot >156",
    "165 58/16 death_scream",
    "166 59/16",
    "167 60/120 body_fall",
    "168 60/0 end_level @",
    /* states 169-172: kinds 13, 14, 15, 16 in that order, one state each */
    "169 171/20 chase touch @",
    "170 172/20 chase touch @",
    "171 173/20 chase touch @",
    "172 174/20 chase touch @",
};

// The number read from the line is kept apart from the ActorState so the test can check the lines
// are in order.
struct ParsedState {
    int number;
    ActorState state;
};

// Reads "number shape / tics", sets next to number + 1, then lets "@" make next the state's own
// number, ">n" make it n, and any other word set think or action by its place in the tables below.
// For example, "7 32/16 shoot >1" gives shape 32, tics 16, action 2, think 0 and next 1.
ParsedState parse_state(const char *line)
{
    // A word's index here is the value stored in think; slot 0 is never matched, because the loop
    // starts at 1, so a state with no think word keeps the 0 from value-initialisation.
    static const char *const THINKS[] = {"", "stand", "chase"};
    // The order fixes the action numbers: check_attack is 1 and touch is 11.
    static const char *const ACTIONS[] = {
        "", "check_attack", "shoot", "bite", "launch_missile", "launch_and_shoot", "shed_armour", "footstep",
        "end_level", "death_scream", "body_fall", "touch"};
    std::istringstream in(line);
    ParsedState parsed = {};
    // The slash is read as a single character and checked. If the line is malformed, the stream
    // fails and slash stays 0, so the EXPECT reports the line.
    char slash = 0;
    in >> parsed.number >> parsed.state.shape >> slash >> parsed.state.tics;
    EXPECT_EQ(slash, '/') << line;
    parsed.state.next = parsed.number + 1;
    std::string word;
    while (in >> word) {
        if (word == "@") {
            parsed.state.next = parsed.number;
        } else if (word[0] == '>') {
            parsed.state.next = std::stoi(word.substr(1));
        } else {
            bool known = false;
            for (int i = 1; i < 3 && !known; i++) {
                if (word == THINKS[i]) {
                    parsed.state.think = i;
                    known = true;
                }
            }
            // The bound 12 is the number of entries in ACTIONS; a word that matched a think sets
            // known and skips this search.
            for (int i = 1; i < 12 && !known; i++) {
                if (word == ACTIONS[i]) {
                    parsed.state.action = i;
                    known = true;
                }
            }
            // An unrecognised word fails the test with that word, but parsing carries on with the
            // rest of the line.
            EXPECT_TRUE(known) << word;
        }
    }
    return parsed;
}

TEST(ActorTableNumbers, EveryStatesNumbers)
{
    for (int s = 0; s < ACTOR_STATE_COUNT; s++) {
        const ParsedState want = parse_state(STATES[s]);
        SCOPED_TRACE(STATES[s]);
        // ASSERT, not EXPECT: once a line is out of order, every later line would be compared with
        // the wrong table row.
        ASSERT_EQ(want.number, s) << "the lines above are in order";
        const ActorState &got = actor_states[s];
        EXPECT_EQ(got.shape, want.state.shape);
        EXPECT_EQ(got.tics, want.state.tics);
        EXPECT_EQ(got.think, want.state.think);
        EXPECT_EQ(got.action, want.state.action);
        EXPECT_EQ(got.next, want.state.next);
    }
}

}  // namespace
