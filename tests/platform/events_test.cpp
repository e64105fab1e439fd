/* The tick clock, the system-event filter and the gamepads it numbers. */
#include "platform/events.h"
#include "platform/input.h"

#include <gtest/gtest.h>

TEST(TickClock, SleepsToTheNextBoundaryAndDoesNotCatchUp)
{
    /* Bounds rather than exact values, so that a busy machine pausing the
     * test between two clock reads cannot fail it. */
    const uint32_t start = (uint32_t)(SDL_GetTicksNS() / TICK_NS);
    // Setting the last tick to the current one forces the call to sleep until the next boundary.
    event_loop.last_tick = start;
    wait_next_tick();
    const uint64_t after = SDL_GetTicksNS();
    EXPECT_GE(event_loop.last_tick, start + 1) << "the next tick";
    // The new tick's start time, last_tick times TICK_NS, must not lie after the moment the call
    // returned, so the sleep did not end early.
    EXPECT_LE((uint64_t)event_loop.last_tick * TICK_NS, after) << "slept until that tick began";

    /* Several ticks behind: no sleep, and the clock jumps to now instead of
     * handing out a burst of catch-up ticks. */
    SDL_DelayNS(5 * TICK_NS);
    // Five ticks were just slept away, so the clock is three ticks behind the current one and no
    // sleep is due.
    event_loop.last_tick = (uint32_t)(SDL_GetTicksNS() / TICK_NS) - 3;
    const uint64_t before = SDL_GetTicksNS();
    wait_next_tick();
    const uint64_t end = SDL_GetTicksNS();
    EXPECT_LT(end - before, TICK_NS) << "no sleep";
    // Together with the next check, this pins the jump to a tick between the ticks read just
    // before and just after the call, rather than to last_tick plus one.
    EXPECT_GE(event_loop.last_tick, before / TICK_NS);
    EXPECT_LE(event_loop.last_tick, end / TICK_NS) << "not a tick that has not begun";
}

class EventFilter : public ::testing::Test {
protected:
    // Both globals are reset so a test never sees axes, commands or gamepad counts left by an
    // earlier one. The gamepad subsystem is needed for virtual joysticks and gamepad events.
    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD));
        input = {};
        event_loop = {};
    }
    void TearDown() override { SDL_Quit(); }

    /* Feeds every queued event through the filter. */
    static void drain()
    {
        SDL_Event event;
        // The filter's return value is ignored here: consumed or not, each event is only fed
        // through it.
        while (SDL_PollEvent(&event)) {
            filter_system_event(&event);
        }
    }
    static SDL_JoystickID attach_pad()
    {
        // SDL_INIT_INTERFACE zeroes the descriptor and sets its version field, which SDL checks
        // before attaching. Giving it the full gamepad axis and button counts lets SDL open the
        // virtual device as a gamepad, and SDL returns 0 if the attach fails.
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = SDL_GAMEPAD_AXIS_COUNT;
        desc.nbuttons = SDL_GAMEPAD_BUTTON_COUNT;
        return SDL_AttachVirtualJoystick(&desc);
    }
};

TEST_F(EventFilter, StoresFiveAxesAndIgnoresTheRightSticksVertical)
{
    // A slot of -1 marks the right stick's vertical axis, which must leave every stored slot
    // unchanged.
    const struct {
        SDL_GamepadAxis axis;
        int slot;
    } cases[] = {{SDL_GAMEPAD_AXIS_LEFTX, AXIS_LEFT_X}, {SDL_GAMEPAD_AXIS_LEFTY, AXIS_LEFT_Y},
                 {SDL_GAMEPAD_AXIS_RIGHTX, AXIS_RIGHT_X}, {SDL_GAMEPAD_AXIS_LEFT_TRIGGER, AXIS_LEFT_TRIGGER},
                 {SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, AXIS_RIGHT_TRIGGER}, {SDL_GAMEPAD_AXIS_RIGHTY, -1}};
    int16_t value = 1000;
    for (const auto &c : cases) {
        SDL_Event event = {};
        event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        event.gaxis.axis = (Uint8)c.axis;
        // Each case stores a fresh value (1001, 1002, …), so a slot still holding an earlier
        // case's value cannot pass.
        event.gaxis.value = ++value;
        // Snapshot of all five slots, so that the loop below can check that every slot except the
        // target kept its value.
        const int16_t before[AXIS_COUNT] = {input.axes[0], input.axes[1], input.axes[2], input.axes[3], input.axes[4]};
        EXPECT_TRUE(filter_system_event(&event)) << "every axis event is consumed";
        for (int slot = 0; slot < AXIS_COUNT; slot++) {
            EXPECT_EQ(input.axes[slot], slot == c.slot ? value : before[slot]) << "axis " << c.axis;
        }
    }
}

TEST_F(EventFilter, LeavesOtherEventsToTheCaller)
{
    SDL_Event event = {};
    for (Uint32 type : {SDL_EVENT_KEY_DOWN, SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_GAMEPAD_BUTTON_DOWN,
                        SDL_EVENT_WINDOW_FOCUS_LOST}) {
        // Keys, mouse and gamepad buttons and focus loss all come back unconsumed, for the caller
        // to handle.
        event.type = type;
        EXPECT_FALSE(filter_system_event(&event)) << type;
    }
    event.type = SDL_EVENT_WINDOW_RESIZED;
    EXPECT_TRUE(filter_system_event(&event)) << "consumed even before any frame exists";
}

TEST_F(EventFilter, GamepadsAreNumberedInOrderAndRenumberedOnRemoval)
{
    const SDL_JoystickID first = attach_pad();
    const SDL_JoystickID second = attach_pad();
    const SDL_JoystickID third = attach_pad();
    ASSERT_NE(first, 0u);
    // The attach events only reach the filter through this drain. The filter counts the pads and
    // gives them player indices 0, 1 and 2 in attach order.
    drain();
    EXPECT_EQ(event_loop.gamepad_count, 3);
    EXPECT_EQ(SDL_GetGamepadPlayerIndex(SDL_GetGamepadFromID(first)), 0);
    EXPECT_EQ(SDL_GetGamepadPlayerIndex(SDL_GetGamepadFromID(third)), 2);

    // Nonzero axis and command state is planted so that the detach below can show it is cleared.
    input.axes[AXIS_LEFT_X] = 500;
    input.pad_command = CMD_ATTACK;
    SDL_DetachVirtualJoystick(first);
    drain();
    EXPECT_EQ(event_loop.gamepad_count, 2);
    EXPECT_EQ(input.axes[AXIS_LEFT_X], 0) << "unplugging clears the stored axes";
    EXPECT_EQ(input.pad_command, 0);
    // After the first pad goes, the remaining pads move down to indices 0 and 1, keeping their
    // order.
    EXPECT_EQ(SDL_GetGamepadPlayerIndex(SDL_GetGamepadFromID(second)), 0);
    EXPECT_EQ(SDL_GetGamepadPlayerIndex(SDL_GetGamepadFromID(third)), 1);
    SDL_DetachVirtualJoystick(second);
    SDL_DetachVirtualJoystick(third);
}

TEST_F(EventFilter, AnyPressEndsTheWaitButOtherEventsDoNot)
{
    for (Uint32 press : {SDL_EVENT_KEY_DOWN, SDL_EVENT_MOUSE_BUTTON_DOWN, SDL_EVENT_GAMEPAD_BUTTON_DOWN}) {
        SDL_Event event = {};
        // A key release and an axis motion come first in the queue. Neither ends the wait, but the
        // motion must still be stored.
        event.type = SDL_EVENT_KEY_UP;
        SDL_PushEvent(&event);
        event.type = SDL_EVENT_GAMEPAD_AXIS_MOTION;
        event.gaxis.axis = SDL_GAMEPAD_AXIS_LEFTX;
        event.gaxis.value = 77;
        SDL_PushEvent(&event);
        /* A key without a key code and a button without a number are no
         * presses. */
        event = {};
        event.type = SDL_EVENT_KEY_DOWN;
        SDL_PushEvent(&event);
        event = {};
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        SDL_PushEvent(&event);
        event = {};
        event.type = press;
        // Only the key press carries a key code. The gamepad press keeps button 0, which still
        // counts, while the mouse press needs a nonzero button.
        event.key.key = press == SDL_EVENT_KEY_DOWN ? SDLK_A : 0;
        if (press == SDL_EVENT_MOUSE_BUTTON_DOWN) {
            event.button.button = SDL_BUTTON_LEFT;
        }
        SDL_PushEvent(&event);
        // This returns only once the real press, the last queued event, has been read.
        wait_for_any_press();
        EXPECT_EQ(input.axes[AXIS_LEFT_X], 77) << "events before the press went through the filter";
        SDL_Event left;
        EXPECT_FALSE(SDL_PollEvent(&left)) << "the press itself was taken";
        // The axis is reset so that the next iteration's check sees only its own motion event.
        input.axes[AXIS_LEFT_X] = 0;
    }
}

static void post_quit_and_filter()
{
    // The quit event is handed straight to the filter rather than queued, so the child process
    // exits inside this call.
    SDL_Event event = {};
    event.type = SDL_EVENT_QUIT;
    filter_system_event(&event);
}

TEST(EventFilterDeathTest, QuitRequestEndsTheProgramWithStatusZero)
{
    // EXPECT_EXIT runs the call in a child process and checks only its exit status; the empty
    // pattern accepts any output.
    EXPECT_EXIT(post_quit_and_filter(), ::testing::ExitedWithCode(0), "");
}
