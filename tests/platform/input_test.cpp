/* The play and menu samplers: cheat words, weapon keys and the wheel, the
 * AutoMap key, gamepad and raw joystick buttons, the keyboard state, the
 * mouse, triggers, sticks and strafe mode. Events are pushed into SDL's
 * queue on the dummy video driver. */
#include "app/play_input.h"
#include "assets/game_tables.h"
#include "persist/config.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "world/automap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Input : public ::testing::Test {
protected:
    std::vector<bool> keys = std::vector<bool>(SDL_SCANCODE_COUNT);

    void SetUp() override
    {
        // Stale queued events from SDL's start-up are flushed, so each test's sampler sees only
        // the events it pushes.
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        input = {};
        input_default_bindings();
        // The mouse is off by default, so mouse events are ignored unless a test turns it on. The
        // ammo and current weapon 1 give the weapon tests a known start.
        settings.mouse = false;
        settings.move_flags = 0;
        game_state = {};
        game_state.ammo = 10;
        game_state.weapon = game_state.pending_weapon = 1;
        automap = {};
    }
    void TearDown() override { SDL_Quit(); }

    static void push(SDL_Event event)
    {
        // Events are stamped with the current time as they would be by SDL itself.
        event.common.timestamp = SDL_GetTicksNS();
        ASSERT_TRUE(SDL_PushEvent(&event));
    }
    static void key(SDL_Keycode code, SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.key = code;
        event.key.scancode = scancode;
        event.key.down = true;
        event.key.repeat = repeat;
        push(event);
    }
    /* Letters and digits as typed; scancodes do not matter for them. */
    static void type(const std::string &text)
    {
        for (char c : text) {
            // Each character is used directly as the keycode, so digits and letters arrive as
            // those characters, uppercase included.
            key((SDL_Keycode)c, SDL_SCANCODE_UNKNOWN);
        }
    }
    static void pad_button(uint8_t button, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
        event.gbutton.button = button;
        event.gbutton.down = down;
        push(event);
    }
    static void joy_button(uint8_t button, bool down)
    {
        SDL_Event event = {};
        event.type = down ? SDL_EVENT_JOYSTICK_BUTTON_DOWN : SDL_EVENT_JOYSTICK_BUTTON_UP;
        event.jbutton.button = button;
        event.jbutton.down = down;
        push(event);
    }
    static void wheel(float y)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_MOUSE_WHEEL;
        event.wheel.y = y;
        push(event);
    }
    void finish_with_keys(std::initializer_list<SDL_Scancode> held, int32_t mouse_x = 0)
    {
        // A fresh keyboard state holding only the listed scancodes down.
        bool state[SDL_SCANCODE_COUNT] = {};
        for (SDL_Scancode s : held) {
            state[s] = true;
        }
        // The command is cleared first, so each call's result shows only the bits set in that
        // pass.
        input.player_command = 0;
        input_finish_play_command(state, SDL_SCANCODE_COUNT, mouse_x);
    }
};

TEST_F(Input, CheatWordsApplyOnTheirLastLetter)
{
    // An incomplete word changes nothing, and the pass reports 0.
    type("glim");
    EXPECT_EQ(sample_play_input(), 0);
    EXPECT_EQ(game_state.god_mode, 0);
    type("t");
    sample_play_input();
    EXPECT_EQ(game_state.god_mode, 1);
    EXPECT_EQ(input.cheat_position, 0) << "the next letter starts afresh";
    // Uppercase letters still match, and a second GLIMT turns god mode back off.
    type("GLIMT");
    sample_play_input();
    EXPECT_EQ(game_state.god_mode, 0);
}

TEST_F(Input, AMismatchRestartsFromALetterThatBeginsAWord)
{
    // TWI starts TWINK, and G breaks it. Because G itself begins GLIMT, matching restarts there,
    // so GLIMT completes.
    type("twiGLIMT");
    sample_play_input();
    EXPECT_EQ(game_state.god_mode, 1);
    EXPECT_EQ(game_state.keys, 0) << "TWINK was abandoned";
    // The x after TWI breaks the word, and the rest is not enough to finish it, so no keys are
    // given.
    type("twxnk");
    sample_play_input();
    EXPECT_EQ(game_state.keys, 0);
}

TEST_F(Input, TheBigCheatGivesKeysGodModeAndArms)
{
    game_state.max_ammo = 99;
    game_state.fuel = 50;
    // Ammo, fuel and rockets are all raised to max_ammo, 99 here.
    type("drumvo");
    sample_play_input();
    EXPECT_EQ(game_state.keys, 3);
    EXPECT_EQ(game_state.god_mode, 1);
    EXPECT_EQ(game_state.ammo, 99);
    EXPECT_EQ(game_state.fuel, 99);
    EXPECT_EQ(game_state.rockets, 99);
    EXPECT_TRUE(game_state.has_machine_gun && game_state.has_chain_gun && game_state.has_flamethrower &&
                game_state.has_rocket_launcher);
    // HOOPLAS raises the ceiling to 999 and fills ammo up to it.
    type("hooplas");
    sample_play_input();
    EXPECT_EQ(game_state.max_ammo, 999);
    EXPECT_EQ(game_state.ammo, 999);
}

TEST_F(Input, TheLevelSkipWrapsAfterTheLastLevel)
{
    struct {
        LevelTable header = {3, 2000};
        // Three entries, so the skip from level 2 wraps to level 0.
        LevelEntry entries[3] = {{1, 1, 90, 0, 1}, {2, 2, 90, 0, 2}, {LEVEL_NONE, LEVEL_NONE, 90, 0, 3}};
    } table;
    game_tables.level_table = &table.header;
    for (uint16_t level : {0, 1, 2}) {
        game_state.level = level;
        game_state.outcome = OUTCOME_PLAYING;
        type("onward");
        sample_play_input();
        EXPECT_EQ(game_state.outcome, OUTCOME_WARP);
        EXPECT_EQ(game_state.next_level, level == 2 ? 0 : level + 1);
    }
    // The table lives on this test's stack, so the global must not keep pointing at it.
    game_tables.level_table = nullptr;
    type("everglows");
    sample_play_input();
    EXPECT_EQ(automap.marking, 1);
}

TEST_F(Input, NumberKeysPickOnlyAvailableWeapons)
{
    game_state.has_chain_gun = 1;
    // Key n picks weapon n-1: 4 gives the chain gun, weapon 3.
    type("4");
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 3u);
    type("3");
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 3u) << "no machine gun";
    game_state.has_flamethrower = 1;
    // The flamethrower is owned, but fuel is still 0, so key 5 is refused.
    type("5");
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 3u) << "no fuel";
    type("1");
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 0u);
    // Even with the machine gun now owned, this repeated key 3 must not select it.
    key((SDL_Keycode)'3', SDL_SCANCODE_3, true);
    game_state.has_machine_gun = 1;
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 0u) << "key repeats are ignored";
}

/* SDL's keycodes come after the modifiers: with Shift (the Run key) held
 * the keys arrive as the shifted characters, and still count as the keys. */
TEST_F(Input, WeaponKeysAndCheatWordsGoByTheKeyWhateverTheModifiers)
{
    game_state.has_chain_gun = 1;
    // The keycode is the shifted character, but scancode 4 still selects weapon 3.
    key((SDL_Keycode)'$', SDL_SCANCODE_4);
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 3u) << "Shift and 4";
    key((SDL_Keycode)'!', SDL_SCANCODE_1);
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 0u) << "Shift and 1";
    for (SDL_Scancode s : {SDL_SCANCODE_G, SDL_SCANCODE_L, SDL_SCANCODE_I, SDL_SCANCODE_M, SDL_SCANCODE_T}) {
        key((SDL_Keycode)0xA9, s);  /* a character some modifier made of the letter */
    }
    sample_play_input();
    EXPECT_EQ(game_state.god_mode, 1);
}

TEST_F(Input, TheWheelStepsThroughAvailableWeapons)
{
    game_state.rockets = 5;
    game_state.has_rocket_launcher = 1;
    // The available weapons are 0, 1 and 5 (ammo 10, plus rockets with the launcher). Two steps up
    // from 1 go 1 to 5 to 0.
    wheel(2);
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 0u) << "1 -> 5 -> 0";
    wheel(-1);
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 5u);
    // 1000001 steps down: the first goes from 5 to 1. The remaining 1000000 leave a remainder of 1
    // on the ring of three, so one more step from 1 lands on 0.
    wheel(-1000001);
    sample_play_input();
    EXPECT_EQ(game_state.pending_weapon, 0u) << "5 -> 1, then a million steps round a ring of three";
}

TEST_F(Input, TheAutoMapKeyEndsThePassesSampling)
{
    game_state.rockets = 5;
    game_state.has_rocket_launcher = 1;
    // The gamepad press, the wheel step and the stick are all set before the AutoMap key. The test
    // expects the press to register, but no weapon change and no turning from this pass.
    pad_button(SDL_GAMEPAD_BUTTON_SOUTH, true);
    wheel(1);
    key(SDLK_SLASH, SDL_SCANCODE_SLASH);
    input.axes[AXIS_LEFT_X] = 20000;
    EXPECT_EQ(sample_play_input(), 0);
    EXPECT_EQ(input.player_command, CMD_AUTOMAP | CMD_ATTACK);
    EXPECT_EQ(game_state.pending_weapon, 1u);
    EXPECT_EQ(input.turn_accum, 0);
}

TEST_F(Input, GamepadButtonsDriveTheFirstActionBoundToThem)
{
    // Index 2 is bound to the same button as Attack, and the earlier action wins.
    input.pad_bindings[2] = SDL_GAMEPAD_BUTTON_SOUTH;  /* Strafe comes before Attack */
    pad_button(SDL_GAMEPAD_BUTTON_SOUTH, true);
    sample_play_input();
    EXPECT_EQ(input.pad_command, CMD_STRAFE);
    EXPECT_EQ(input.player_command & CMD_ATTACK, 0);
    sample_play_input();
    EXPECT_EQ(input.pad_command, CMD_STRAFE) << "held across passes";
    pad_button(SDL_GAMEPAD_BUTTON_SOUTH, false);
    sample_play_input();
    EXPECT_EQ(input.pad_command, 0);
}

TEST_F(Input, RawJoystickButtonsMatchOnlyJoyBindings)
{
    // A negative binding names a raw joystick button by its number.
    input.pad_bindings[11] = -3;  /* Attack on raw button 3 */
    // Raw button 0 shares its number with the south gamepad button, but must not match a gamepad
    // binding.
    joy_button(0, true);          /* must not take the south button's binding */
    joy_button(3, true);
    sample_play_input();
    EXPECT_EQ(input.pad_command, CMD_ATTACK);
    joy_button(3, false);
    sample_play_input();
    EXPECT_EQ(input.pad_command, 0);
}

TEST_F(Input, MenuKeysOpenTheMenu)
{
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, true);
    sample_play_input();
    EXPECT_FALSE(input.menu_opened) << "a repeat is not a press";
    /* Each opening is followed by an Escape that the menu takes to close. */
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    sample_play_input();
    EXPECT_TRUE(input.menu_opened);
    sample_play_input();
    EXPECT_FALSE(input.menu_opened) << "cleared at every pass";
    // The Misc 1 gamepad button opens the menu as well; the Escape after it is again for the menu
    // to close.
    pad_button(SDL_GAMEPAD_BUTTON_MISC1, true);
    key(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE);
    sample_play_input();
    EXPECT_TRUE(input.menu_opened);
}

TEST_F(Input, MouseButtonsAbove32AreIgnored)
{
    settings.mouse = true;
    // Button n maps to bit n-1: buttons 1, 3 and 32 set bits 0, 2 and 31, giving 0x80000005.
    // Buttons 33 and 200 set nothing.
    for (uint8_t button : {1, 3, 32, 33, 200}) {
        SDL_Event event = {};
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.button = button;
        push(event);
    }
    sample_play_input();
    EXPECT_EQ(input.mouse_buttons, 0x80000005u);
    EXPECT_EQ(input.player_command & (CMD_ATTACK | CMD_STRAFE | CMD_ACTION), CMD_ATTACK | CMD_ACTION)
        << "the right button strafes: CMD_STRAFE turns sideways motion into strafing and is then cleared";
}

TEST_F(Input, HeldKeysSetTheirBitsEveryPass)
{
    // Up gives Forward and Left Ctrl gives Attack. Slash held down adds nothing.
    finish_with_keys({SDL_SCANCODE_UP, SDL_SCANCODE_LCTRL, SDL_SCANCODE_SLASH});
    EXPECT_EQ(input.player_command, CMD_FORWARD | CMD_ATTACK) << "AutoMap only from its key's press";
    finish_with_keys({SDL_SCANCODE_UP});
    EXPECT_EQ(input.player_command, CMD_FORWARD);
}

TEST_F(Input, TriggersFireFrom16383)
{
    // The threshold is inclusive, and either trigger fires.
    input.axes[AXIS_RIGHT_TRIGGER] = 16382;
    finish_with_keys({});
    EXPECT_EQ(input.player_command, 0);
    input.axes[AXIS_LEFT_TRIGGER] = 16383;
    finish_with_keys({});
    EXPECT_EQ(input.player_command, CMD_ATTACK);
}

TEST_F(Input, StrafeModeTurnsTurningIntoStrafing)
{
    // The trailing comments give the stick values as the sampler scales them.
    input.axes[AXIS_LEFT_X] = -4097;   /* -1 */
    input.axes[AXIS_RIGHT_X] = 8192;   /* 2 */
    input.axes[AXIS_LEFT_Y] = 12288;   /* 3 */
    // In strafe mode, the left stick and the mouse feed strafing, -1 + 5 = 4, while the right
    // stick still turns, giving -2.
    finish_with_keys({SDL_SCANCODE_LALT, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, 5);
    EXPECT_EQ(input.player_command, CMD_STRAFE_LEFT | CMD_TURN_RIGHT);
    EXPECT_EQ(input.strafe_accum, 4);
    EXPECT_EQ(input.turn_accum, -2);
    EXPECT_EQ(input.forward_accum, 3);

    input = {};
    input_default_bindings();
    input.axes[AXIS_LEFT_X] = -4097;
    input.axes[AXIS_RIGHT_X] = 8192;
    // Without strafe, turning takes the negated left stick minus the mouse minus the right stick,
    // and nothing goes to strafing.
    finish_with_keys({SDL_SCANCODE_RIGHT}, 5);
    EXPECT_EQ(input.player_command, CMD_TURN_RIGHT);
    EXPECT_EQ(input.turn_accum, 1 - 5 - 2);
    EXPECT_EQ(input.strafe_accum, 0);
}

TEST_F(Input, AlwaysStrafeTurnsWhileStrafeIsHeld)
{
    // With always-strafe, the strafe key flips back to turning: the mouse's 5 turns (-5), and Left
    // is a turn.
    settings.move_flags = MOVE_ALWAYS_STRAFE;
    finish_with_keys({SDL_SCANCODE_LALT, SDL_SCANCODE_LEFT}, 5);
    EXPECT_EQ(input.player_command, CMD_STRAFE | CMD_TURN_LEFT);
    EXPECT_EQ(input.turn_accum, -5);
    // Without the strafe key, Left strafes and the mouse's 5 goes to strafing.
    finish_with_keys({SDL_SCANCODE_LEFT}, 5);
    EXPECT_EQ(input.player_command, CMD_STRAFE_LEFT);
    EXPECT_EQ(input.strafe_accum, 5);
}

TEST_F(Input, MenuSamplingRepeatsArrowsButNotSelect)
{
    // A repeated Down still moves, but a repeated Return does not select, and no click is reported
    // (0).
    key(SDLK_DOWN, SDL_SCANCODE_DOWN, true);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN, true);
    EXPECT_EQ(sample_menu_input(), 0);
    EXPECT_EQ(input.player_command, CMD_BACKWARD);
    key(SDLK_RETURN, SDL_SCANCODE_RETURN);
    // A fresh Return and the east gamepad button give Action and Attack together.
    pad_button(SDL_GAMEPAD_BUTTON_EAST, true);
    sample_menu_input();
    EXPECT_EQ(input.player_command, CMD_ACTION | CMD_ATTACK);
    SDL_Event event = {};
    event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.button = 3;
    event.button.x = 40.7f;
    event.button.y = 12.2f;
    // Sampling stops at the click: the call returns its button, 3, and stores its position
    // truncated, (40, 12), in the strafe and forward fields.
    push(event);
    key(SDLK_UP, SDL_SCANCODE_UP);
    EXPECT_EQ(sample_menu_input(), 3);
    EXPECT_EQ(input.strafe_accum, 40);
    EXPECT_EQ(input.forward_accum, 12);
    sample_menu_input();
    EXPECT_EQ(input.player_command, CMD_FORWARD) << "the rest of the queue is left for the next call";
}

TEST_F(Input, BindingNames)
{
    struct Case {
        int32_t binding;
        const char *name;
    };
    // Negative bindings name raw joystick buttons. Gamepad buttons 0 to 25 have names, and
    // anything above falls back to a numbered Pad name.
    const Case cases[] = {{-7, "Joy 7"}, {0, "A"}, {9, "Left Shoulder"}, {25, "Misc 6"}, {26, "Pad 26"}};
    for (const Case &c : cases) {
        char *name = binding_display_name(c.binding);
        EXPECT_STREQ(name, c.name);
        // The name is allocated, and the caller frees it with SDL_free.
        SDL_free(name);
    }
}

}  // namespace
