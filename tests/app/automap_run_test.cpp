/* The automap's own loop on SDL's dummy video driver: what closes it, what
 * it leaves behind, and a level skip typed while it shows. */
#include "app/app.h"
#include "app/demos.h"
#include "assets/game_tables.h"
#include "support/automap_window.h"
#include "world/automap.h"
#include "world/cheats.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

std::atomic<int> timer_calls;

/* Types the AutoMap key once, later, when asked to; an automap that never
 * closes fails the test instead of hanging it. */
Uint32 later(void *type_automap, SDL_TimerID, Uint32 interval)
{
    const int calls = ++timer_calls;
    if (calls > 50) {
        std::fprintf(stderr, "the automap did not close\n");
        std::_Exit(1);
    }
    if (calls == 1 && type_automap) {
        push_key_down(SDLK_SLASH, SDL_SCANCODE_SLASH);
    }
    return interval;
}

class AutomapRun : public AutomapWindow {
protected:
    /* As sample_controls opens it: the AutoMap key in this pass's command,
     * with whatever the pad holds. */
    static int32_t open_automap(bool type_automap_later = false)
    {
        input.player_command = CMD_AUTOMAP | input.pad_command;
        timer_calls = 0;
        static int yes;
        const SDL_TimerID watchdog = SDL_AddTimer(100, later, type_automap_later ? &yes : nullptr);
        const int32_t result = automap_run();
        SDL_RemoveTimer(watchdog);
        return result;
    }
};

TEST_F(AutomapRun, PressingAutoMapAgainClosesIt)
{
    /* The key that opened it and the attack held on the pad do not close
     * it; the AutoMap key typed again does, and nothing held or moved on
     * the map reaches play. */
    input.strafe_accum = 5;
    input.pad_command = CMD_ATTACK;
    input.mouse_buttons = 1;
    EXPECT_EQ(open_automap(true), 0);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
    EXPECT_EQ(automap.miniatures, nullptr);
    EXPECT_EQ(input.strafe_accum, 0);
    EXPECT_EQ(input.pad_command, 0);
    EXPECT_EQ(input.mouse_buttons, 0u);
}

TEST_F(AutomapRun, ControlsHeldOnTheKeyboardOrMouseAsItOpensDoNotCloseIt)
{
    struct Case {
        const char *what;
        SDL_Scancode key;        /* held, or SDL_SCANCODE_UNKNOWN */
        uint32_t mouse_buttons;  /* held, with mouse control on */
        int16_t trigger;
    };
    const Case cases[] = {
        {"Run", SDL_SCANCODE_LSHIFT, 0, 0},
        {"Attack", SDL_SCANCODE_LCTRL, 0, 0},
        {"Use", SDL_SCANCODE_SPACE, 0, 0},
        {"Next Weapon", SDL_SCANCODE_TAB, 0, 0},
        {"the left mouse button", SDL_SCANCODE_UNKNOWN, 1, 0},
        {"the right mouse button", SDL_SCANCODE_UNKNOWN, 4, 0},
        {"a trigger", SDL_SCANCODE_UNKNOWN, 0, TRIGGER_FIRE},
    };
    /* SDL's own keyboard state, which only a real keyboard sets. */
    bool *keyboard = const_cast<bool *>(SDL_GetKeyboardState(nullptr));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        keyboard[c.key] = c.key != SDL_SCANCODE_UNKNOWN;
        settings.mouse = c.mouse_buttons != 0;
        input.mouse_buttons = c.mouse_buttons;
        input.axes[AXIS_RIGHT_TRIGGER] = c.trigger;
        game_state.outcome = OUTCOME_PLAYING;
        EXPECT_EQ(open_automap(true), 0);
        EXPECT_GE(timer_calls, 1) << "closed before the AutoMap key was typed again";
        EXPECT_FALSE(SDL_HasEvent(SDL_EVENT_KEY_DOWN)) << "the AutoMap key typed again closed it";
        EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
        keyboard[c.key] = false;
        input.axes[AXIS_RIGHT_TRIGGER] = 0;
    }
    settings.mouse = false;
}

TEST_F(AutomapRun, ANewlyPressedActionClosesIt)
{
    push_pad_button(SDL_GAMEPAD_BUTTON_EAST, true);  /* Action */
    EXPECT_EQ(open_automap(), 0);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
}

TEST_F(AutomapRun, ALevelSkipTypedOnTheMapEndsItAndIsForgotten)
{
    /* The status bar redrawn on leaving reads the level's entry. */
    struct {
        LevelTable header = {3, 2000};
        LevelEntry entries[3] = {{1, 1, 90, 0, 1}, {2, 2, 90, 0, 2}, {LEVEL_NONE, LEVEL_NONE, 90, 0, 3}};
    } table;
    game_tables.level_table = &table.header;
    for (char c : std::string("onward")) {
        push_key_down((SDL_Keycode)c, SDL_SCANCODE_UNKNOWN);
    }
    EXPECT_EQ(open_automap(), 0);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING) << "set back on leaving";
    EXPECT_EQ(game_state.next_level, 1);
    game_tables.level_table = nullptr;
}

TEST_F(AutomapRun, ALevelSkipTheMapForgotIsNotRecorded)
{
    /* A replay that skipped the level would play another game; a word
     * typed before it on the map stays. */
    struct {
        LevelTable header = {2, 2000};
        LevelEntry entries[2] = {{1, 1, 90, 0, 1}, {LEVEL_NONE, LEVEL_NONE, 90, 0, 2}};
    } table;
    game_tables.level_table = &table.header;
    demos.recording = true;
    demos.pending_cheat_count = 0;
    for (char c : std::string("glimtonward")) {
        push_key_down((SDL_Keycode)c, SDL_SCANCODE_UNKNOWN);
    }
    EXPECT_EQ(open_automap(), 0);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
    ASSERT_EQ(demos.pending_cheat_count, 1);
    EXPECT_EQ(demos.pending_cheats[0], CHEAT_GOD);
    demos.recording = false;
    demos.pending_cheat_count = 0;
    game_tables.level_table = nullptr;
}

}  // namespace
