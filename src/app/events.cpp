/*
 * Handles the SDL events every screen must see: quit, resize, and gamepad axis and hot-plug events
 * are consumed here, with stick and trigger positions stored in input.axes and open pads numbered
 * by player index. Screens pass each polled event through filter_system_event first and act only
 * on what it declines, as wait_for_any_press does while it waits a tick between polls.
 */
#include "app/app.h"
#include "platform/input.h"
#include "platform/video.h"

static void store_axis(const SDL_GamepadAxisEvent &event)
{
    switch (event.axis) {
    case SDL_GAMEPAD_AXIS_LEFTX: input.axes[AXIS_LEFT_X] = event.value; break;
    case SDL_GAMEPAD_AXIS_LEFTY: input.axes[AXIS_LEFT_Y] = event.value; break;
    case SDL_GAMEPAD_AXIS_RIGHTX: input.axes[AXIS_RIGHT_X] = event.value; break;
    case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: input.axes[AXIS_LEFT_TRIGGER] = event.value; break;
    case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER: input.axes[AXIS_RIGHT_TRIGGER] = event.value; break;
    default: break;  /* the right stick's vertical axis drives nothing */
    }
}

/* SDL also announces pads that are already open (those found at start-up,
 * and sometimes a new pad twice); those keep their index. */
static void gamepad_added(SDL_JoystickID id)
{
    if (SDL_GetGamepadFromID(id)) {
        return;
    }
    SDL_Gamepad *pad = SDL_OpenGamepad(id);
    if (pad) {
        // The new pad takes the next player index, counted by app.gamepad_count: with two pads
        // open, the third gets index 2.
        SDL_SetGamepadPlayerIndex(pad, app.gamepad_count);
        app.gamepad_count++;
    }
}

/* Player indexes follow SDL's list order after an unplug, so the remaining
 * pads are numbered 0, 1, 2... again. */
static void gamepad_removed(SDL_JoystickID id)
{
    SDL_Gamepad *pad = SDL_GetGamepadFromID(id);
    if (pad) {
        // Clearing the axes and the pad's command bits keeps a stick or button held on the
        // unplugged pad from acting after it is gone.
        SDL_zeroa(input.axes);
        input.pad_command = 0;
        SDL_CloseGamepad(pad);
    }
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    // The count is rebuilt from SDL's list, so the next pad added is numbered after the remaining
    // ones.
    app.gamepad_count = count;
    for (int i = 0; ids && i < count; i++) {
        SDL_Gamepad *open = SDL_GetGamepadFromID(ids[i]);
        if (open) {
            SDL_SetGamepadPlayerIndex(open, i);
        }
    }
    SDL_free(ids);
}

bool filter_system_event(const SDL_Event *event)
{
    switch (event->type) {
    case SDL_EVENT_QUIT:
        app_quit();
    case SDL_EVENT_WINDOW_RESIZED:
        present_again();
        return true;
    case SDL_EVENT_GAMEPAD_AXIS_MOTION:
        store_axis(event->gaxis);
        return true;
    case SDL_EVENT_GAMEPAD_ADDED:
        gamepad_added(event->gdevice.which);
        return true;
    case SDL_EVENT_GAMEPAD_REMOVED:
        gamepad_removed(event->gdevice.which);
        return true;
    default:
        return false;
    }
}

static bool is_press(const SDL_Event &event)
{
    return event.type == SDL_EVENT_KEY_DOWN || event.type == SDL_EVENT_MOUSE_BUTTON_DOWN ||
           event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN;
}

void wait_for_any_press()
{
    for (;;) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (!filter_system_event(&event) && is_press(event)) {
                return;
            }
        }
        wait_next_tick();
    }
}
