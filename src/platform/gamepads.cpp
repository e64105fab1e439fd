#include "platform/events.h"
#include "platform/input.h"
#include "platform/rumble.h"

enum PadListAction { PADS_OPEN, PADS_RENUMBER, PADS_CLOSE };

/* Walks SDL's gamepad list once: opens or closes the pads, or gives every
 * open one its position in the list as player index. Returns the count. */
static int walk_gamepads(PadListAction action)
{
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; i++) {
        SDL_Gamepad *pad = action == PADS_OPEN ? SDL_OpenGamepad(ids[i]) : SDL_GetGamepadFromID(ids[i]);
        if (!pad) {
            continue;
        }
        if (action == PADS_CLOSE) {
            SDL_CloseGamepad(pad);
        } else {
            SDL_SetGamepadPlayerIndex(pad, i);
        }
    }
    SDL_free(ids);
    return count;
}

/* Also lets the world's blows and shots reach the pads. */
void gamepads_open_all()
{
    event_loop.gamepad_count = walk_gamepads(PADS_OPEN);
    rumble_connect();
}

void gamepads_close_all()
{
    walk_gamepads(PADS_CLOSE);
}

/* SDL also announces pads that are already open (those found at start-up,
 * and sometimes a new pad twice); those keep their index. */
void gamepad_added(SDL_JoystickID id)
{
    if (SDL_GetGamepadFromID(id)) {
        return;
    }
    SDL_Gamepad *pad = SDL_OpenGamepad(id);
    if (pad) {
        SDL_SetGamepadPlayerIndex(pad, event_loop.gamepad_count);
        event_loop.gamepad_count++;
    }
}

/* Player indexes follow SDL's list order after an unplug, so the remaining
 * pads are numbered 0, 1, 2... again. */
void gamepad_removed(SDL_JoystickID id)
{
    SDL_Gamepad *pad = SDL_GetGamepadFromID(id);
    if (pad) {
        SDL_zeroa(input.axes);
        input.pad_command = 0;
        SDL_CloseGamepad(pad);
    }
    event_loop.gamepad_count = walk_gamepads(PADS_RENUMBER);
}
