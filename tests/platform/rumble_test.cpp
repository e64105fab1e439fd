/* Gamepad rumble: what blows and shots feel like, which pads feel them,
 * the setting, and that the world's blows and shots reach the pads. SDL's
 * rumble call is replaced by a recorder; the pads are SDL virtual
 * gamepads, one that can rumble and one that cannot. */
#include "platform/events.h"
#include "platform/rumble.h"
#include "state/feedback.h"
#include "state/settings.h"
#include "world/actor_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of the replaced rumble function: the pad it was aimed at, both motor strengths and the
// duration, kept so the tests can check what reached SDL.
struct Felt {
    SDL_Gamepad *pad;
    Uint16 low, high;
    Uint32 ms;
};
// Shared by record and every test; SetUp clears it, and TheWorldsBlowsAndShotsReachThePad clears
// it before each weapon, so its size counts only the calls made since.
std::vector<Felt> felt;

// Put in rumble.rumble_gamepad by SetUp in place of SDL_RumbleGamepad; returning true tells the
// code under test that the rumble succeeded.
bool record(SDL_Gamepad *pad, Uint16 low, Uint16 high, Uint32 ms)
{
    felt.push_back({pad, low, high, ms});
    return true;
}

// Its only use is to be non-null: a virtual pad given a Rumble callback reports that it can
// rumble, and the pad given nullptr reports that it cannot.
bool virtual_rumble(void *, Uint16, Uint16) { return true; }

// Returns the new joystick ID, or 0 when SDL refuses, which SetUp asserts against.
SDL_JoystickID attach_pad(bool can_rumble)
{
    SDL_VirtualJoystickDesc desc;
    // Clears desc and stamps its version, which SDL_AttachVirtualJoystick needs before any field
    // is read.
    SDL_INIT_INTERFACE(&desc);
    desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
    desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
    desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
    desc.name = can_rumble ? "rumbling pad" : "still pad";
    desc.Rumble = can_rumble ? virtual_rumble : nullptr;
    return SDL_AttachVirtualJoystick(&desc);
}

// Each field is checked on its own and tagged with what and n, so a failing row shows which field
// differs and for which input.
void expect_effect(RumbleEffect got, RumbleEffect expected, const char *what, int n)
{
    EXPECT_EQ(got.low, expected.low) << what << " " << n;
    EXPECT_EQ(got.high, expected.high) << what << " " << n;
    EXPECT_EQ(got.ms, expected.ms) << what << " " << n;
}

TEST(RumbleMapping, BlowsByDamage)
{
    struct Case {
        uint16_t damage;
        RumbleEffect effect;
    };
    // The rows fit low = 0x2000 + 0x700 per point and ms = 80 + 6 per point, with high half of
    // low: damage 10 gives 0x6600 and 140. At 32 low would pass 0xFFFF and is capped there, and at
    // 54 ms would be 404 and is capped at 400.
    static const Case CASES[] = {
        {0, {0, 0, 0}},              /* nothing taken, nothing felt */
        {1, {0x2700, 0x1380, 86}},   /* the lightest blow */
        {10, {0x6600, 0x3300, 140}},
        {31, {0xF900, 0x7C80, 266}},
        {32, {0xFFFF, 0x7FFF, 272}}, /* full strength from here */
        {53, {0xFFFF, 0x7FFF, 398}},
        {54, {0xFFFF, 0x7FFF, 400}}, /* and never longer than this */
        {65535, {0xFFFF, 0x7FFF, 400}},
    };
    for (const Case &c : CASES) {
        expect_effect(rumble_for_hurt(c.damage), c.effect, "damage", c.damage);
    }
    // Checks that a heavier blow never feels weaker or shorter, across every step from 1 to 100.
    for (uint16_t damage = 1; damage < 100; damage++) {
        const RumbleEffect lighter = rumble_for_hurt(damage), heavier = rumble_for_hurt(damage + 1);
        EXPECT_LE(lighter.low, heavier.low) << damage;
        EXPECT_LE(lighter.ms, heavier.ms) << damage;
    }
}

TEST(RumbleMapping, ShotsByWeaponAreLighterThanAnyBlow)
{
    // Indexed by weapon number, so the last entry checks the first number past the known weapons.
    static const RumbleEffect EXPECTED[] = {
        {0, 0, 0},             /* the knife does not fire */
        {0x1800, 0x2800, 60},  /* pistol */
        {0x1400, 0x2400, 50},  /* machine gun */
        {0x1400, 0x2400, 40},  /* chain gun */
        {0x0C00, 0x1C00, 40},  /* flamethrower */
        {0x2400, 0x3000, 100}, /* rocket launcher */
        {0, 0, 0},             /* no such weapon */
    };
    for (uint32_t weapon = 0; weapon < SDL_arraysize(EXPECTED); weapon++) {
        const RumbleEffect shot = rumble_for_shot(weapon);
        expect_effect(shot, EXPECTED[weapon], "weapon", (int)weapon);
        // Even the heaviest shot here, the rocket at 0x2400, stays below the lightest blow's low
        // motor of 0x2700.
        EXPECT_LT(shot.low, rumble_for_hurt(1).low) << weapon;
    }
    // The largest 32-bit number must also give no effect, not only the number just past the table.
    expect_effect(rumble_for_shot(0xFFFFFFFF), {0, 0, 0}, "weapon", -1);
}

/* Two virtual pads, the world's hooks connected, SDL's call recorded. */
class RumblePads : public ActorWorld {
protected:
    // IDs of the two attached pads; rumbling_pad is the opened gamepad for the first, against
    // which recorded calls are compared.
    SDL_JoystickID rumbling = 0, still = 0;
    SDL_Gamepad *rumbling_pad = nullptr;

    // Order matters: SDL starts before pads are attached, both pads exist before gamepads_open_all
    // opens them, and the recorder goes in only after opening.
    void SetUp() override
    {
        ActorWorld::SetUp();
        ASSERT_TRUE(SDL_Init(SDL_INIT_GAMEPAD));
        rumbling = attach_pad(true);
        still = attach_pad(false);
        ASSERT_NE(rumbling, 0u) << SDL_GetError();
        ASSERT_NE(still, 0u) << SDL_GetError();
        gamepads_open_all();
        rumbling_pad = SDL_GetGamepadFromID(rumbling);
        ASSERT_NE(rumbling_pad, nullptr);
        ASSERT_NE(SDL_GetGamepadFromID(still), nullptr);
        rumble.rumble_gamepad = record;
        settings.rumble = true;
        felt.clear();
    }

    // Undoes SetUp in reverse: the real SDL call goes back in and feedback is reset, pads are
    // closed before they are detached, and SDL quits before the world is torn down.
    void TearDown() override
    {
        rumble.rumble_gamepad = SDL_RumbleGamepad;
        feedback = {};
        gamepads_close_all();
        SDL_DetachVirtualJoystick(rumbling);
        SDL_DetachVirtualJoystick(still);
        SDL_Quit();
        ActorWorld::TearDown();
    }
};

TEST_F(RumblePads, OnlyPadsThatCanRumbleFeelIt)
{
    rumble_gamepads({0x1000, 0x2000, 30});
    ASSERT_EQ(felt.size(), 1u);
    EXPECT_EQ(felt[0].pad, rumbling_pad);
    EXPECT_EQ(felt[0].low, 0x1000);
    EXPECT_EQ(felt[0].high, 0x2000);
    EXPECT_EQ(felt[0].ms, 30u);

    // A value-initialised effect has ms 0, so nothing is sent and the count stays at one.
    rumble_gamepads({});
    EXPECT_EQ(felt.size(), 1u) << "an effect of no duration is not sent";
}

TEST_F(RumblePads, TheSettingSwitchesItOff)
{
    // With the setting off, neither a blow nor a shot may reach the recorder.
    settings.rumble = false;
    rumble_player_hurt(40);
    rumble_weapon_fired(1);
    EXPECT_TRUE(felt.empty());
}

TEST_F(RumblePads, TheWorldsBlowsAndShotsReachThePad)
{
    place_player(5, 5);
    // The player at tile 5,5 takes 10 damage from 8,5; health goes from 100 to 90 and exactly one
    // rumble of the matching strength is sent.
    damage_player(10, centre(8), centre(5));
    ASSERT_EQ(felt.size(), 1u);
    EXPECT_EQ(felt[0].low, rumble_for_hurt(10).low);
    EXPECT_EQ(felt[0].ms, rumble_for_hurt(10).ms);
    EXPECT_EQ(game_state.health, 90);

    game_state.god_mode = 1;
    damage_player(10, centre(8), centre(5));
    EXPECT_EQ(felt.size(), 1u) << "god mode takes no blow";
    game_state.god_mode = 0;

    // The machine gun is left out; the pistol and chain gun both fire through fire_bullet.
    static const uint32_t FIRING[] = {WEAPON_PISTOL, WEAPON_CHAIN_GUN, WEAPON_FLAMETHROWER, WEAPON_ROCKET_LAUNCHER};
    // Every store is stocked, so no weapon in the list is fired empty.
    game_state.ammo = game_state.fuel = game_state.rockets = 10;
    for (uint32_t weapon : FIRING) {
        felt.clear();
        game_state.weapon = weapon;
        if (weapon == WEAPON_FLAMETHROWER) {
            fire_flame();
        } else if (weapon == WEAPON_ROCKET_LAUNCHER) {
            fire_rocket();
        } else {
            fire_bullet();
        }
        ASSERT_EQ(felt.size(), 1u) << "weapon " << weapon;
        EXPECT_EQ(felt[0].low, rumble_for_shot(weapon).low) << "weapon " << weapon;
        EXPECT_EQ(felt[0].ms, rumble_for_shot(weapon).ms) << "weapon " << weapon;
    }
    felt.clear();
    game_state.weapon = WEAPON_KNIFE;
    // A knife stab must not count as a shot, matching the knife's empty entry in the mapping.
    stab();
    EXPECT_TRUE(felt.empty()) << "the knife is not a shot";
}

} // namespace
