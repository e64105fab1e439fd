#include "state/actor.h"
#include "state/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(RandomTable, BytesComeInTableOrderFromEntryOne)
{
    random_state = {};
    const struct {
        int call;  /* 1-based */
        uint8_t value;
    } expected[] = {{1, 8}, {2, 109}, {3, 220}, {83, 0}, {128, 11}, {255, 249}, {256, 0}, {257, 8}};
    int call = 0;
    for (const auto &e : expected) {
        uint8_t value = 0;
        while (call < e.call) {
            value = take_random_byte();
            call++;
        }
        EXPECT_EQ(value, e.value) << "call " << e.call;
    }
    EXPECT_EQ(random_state.position, 1);
}

TEST(RandomTable, EveryValueButAFewAppears)
{
    /* The table is not a permutation: 0 appears twice, so a few values
     * never come up. Its sum guards the transcription. */
    uint32_t sum = 0;
    std::set<uint8_t> seen;
    for (uint8_t v : random_table) {
        sum += v;
        seen.insert(v);
    }
    EXPECT_EQ(sum, 32986u);
    EXPECT_LT(seen.size(), 256u);
}

/* Every state a kind can reach from its entry states, following `next`; a
 * pain state of 0 means the kind shows no pain. */
std::set<int> reachable_states(const ActorKind &kind)
{
    std::set<int> states;
    std::vector<int> todo = {kind.chase_state, kind.stand_state, kind.attack_state, kind.death_state};
    if (kind.pain_state) {
        todo.push_back(kind.pain_state);
    }
    while (!todo.empty()) {
        const int s = todo.back();
        todo.pop_back();
        if (states.insert(s).second) {
            todo.push_back(actor_states[s].next);
        }
    }
    return states;
}

TEST(ActorTables, StatesOnlyLeadToStates)
{
    for (int s = 0; s < ACTOR_STATE_COUNT; s++) {
        const ActorState &state = actor_states[s];
        EXPECT_GE(state.next, 0) << s;
        EXPECT_LT(state.next, ACTOR_STATE_COUNT) << s;
        EXPECT_GE(state.think, THINK_NONE) << s;
        EXPECT_LE(state.think, THINK_CHASE) << s;
        EXPECT_GE(state.action, ACTION_NONE) << s;
        EXPECT_LE(state.action, ACTION_TOUCH) << s;
        EXPECT_GE(state.shape, 1) << s;
        EXPECT_LE(state.shape, 174) << s;
    }
    for (int k = 0; k < ACTOR_KIND_COUNT; k++) {
        const ActorKind &kind = actor_kinds[k];
        for (int32_t s : {kind.chase_state, kind.stand_state, kind.attack_state, kind.pain_state, kind.death_state}) {
            EXPECT_GE(s, 0) << k;
            EXPECT_LT(s, ACTOR_STATE_COUNT) << k;
        }
    }
}

TEST(ActorTables, StandingWaitsWalkingChasesDyingEnds)
{
    for (int k = 0; k < ACTOR_KIND_COUNT; k++) {
        const ActorKind &kind = actor_kinds[k];
        const ActorState &stand = actor_states[kind.stand_state];
        if (k < 13) {
            EXPECT_EQ(stand.think, THINK_STAND) << k;
            EXPECT_EQ(stand.next, kind.stand_state) << k;
            EXPECT_EQ(stand.tics, 0) << k;
            /* Dying runs into a state that repeats for good. */
            int s = kind.death_state;
            for (int steps = 0; actor_states[s].next != s && steps < 10; steps++) {
                s = actor_states[s].next;
            }
            EXPECT_EQ(actor_states[s].next, s) << k;
            EXPECT_EQ(actor_states[s].tics, 0) << k;
        } else {
            EXPECT_EQ(stand.think, THINK_CHASE) << k;
            EXPECT_EQ(stand.action, ACTION_TOUCH) << k;
            EXPECT_EQ(stand.shape, 171 + (k - 13)) << k;
        }
        EXPECT_EQ(actor_states[kind.chase_state].think, THINK_CHASE) << k;
    }
    /* The armoured boss sheds its armour on the way to the second kind. */
    EXPECT_EQ(actor_states[154].next, 155);
    EXPECT_EQ(actor_states[155].action, ACTION_SHED_ARMOUR);
    EXPECT_EQ(actor_states[168].action, ACTION_END_LEVEL);
}

TEST(ActorTables, KindsKeepToTheirOwnStates)
{
    /* Only kinds 4 and 12 share rows, and kinds 10 and 11 meet in the
     * standing state 140 and through the armour. */
    for (int a = 0; a < ACTOR_KIND_COUNT; a++) {
        for (int b = a + 1; b < ACTOR_KIND_COUNT; b++) {
            const std::set<int> sa = reachable_states(actor_kinds[a]);
            const std::set<int> sb = reachable_states(actor_kinds[b]);
            std::vector<int> shared;
            std::set_intersection(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(shared));
            const bool allowed = (a == 4 && b == 12) || (a == 10 && b == 11);
            EXPECT_TRUE(shared.empty() || allowed) << a << " and " << b;
        }
    }
}

} // namespace
