/*
 * Turns queued SDL events into one pass of menu navigation, and names pad bindings for display.
 * sample_menu_input clears the command bits and drains the queue. System events go through the
 * shared filter, and a left-stick move that crosses a threshold adds a direction bit. Keys, pad
 * buttons, pointer position and wheel steps are gathered until a mouse button press, which returns
 * at once and leaves the rest of the queue for the next pass. binding_display_name tries the face
 * label of the player-0 pad, then a fixed name table, then a numbered name.
 */
#include "platform/input.h"

#include "base/fatal.h"
#include "platform/events.h"
#include "platform/video.h"

/* A stick counts as pushed once it crosses these. */
static constexpr int16_t STICK_PUSHED = 8000;
// With the strict comparison below, -8000 or less counts as pushed, mirroring 8000 or more on the
// positive side.
static constexpr int16_t STICK_PUSHED_NEGATIVE = -7999;

// A direction is reported only by the event that crosses the threshold, not while the stick stays
// past it; e.g. 7000 to 9000 yields positive once, and 9000 to 12000 yields nothing.
static uint16_t stick_crossing(int16_t before, int16_t after, uint16_t positive, uint16_t negative)
{
    if (before < STICK_PUSHED && after >= STICK_PUSHED) {
        return positive;
    }
    if (before >= STICK_PUSHED_NEGATIVE && after < STICK_PUSHED_NEGATIVE) {
        return negative;
    }
    return 0;
}

static uint16_t menu_key(const SDL_KeyboardEvent &key)
{
    uint16_t bit;
    switch (key.scancode) {
    case SDL_SCANCODE_UP: bit = CMD_FORWARD; break;
    case SDL_SCANCODE_DOWN: bit = CMD_BACKWARD; break;
    case SDL_SCANCODE_LEFT: bit = CMD_TURN_LEFT; break;
    case SDL_SCANCODE_RIGHT: bit = CMD_TURN_RIGHT; break;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
    case SDL_SCANCODE_SPACE: bit = CMD_ACTION; break;
    case SDL_SCANCODE_ESCAPE: bit = CMD_ATTACK; break;
    default: return 0;
    }
    /* Held arrows repeat; select and back do not. */
    return key.repeat && (bit == CMD_ACTION || bit == CMD_ATTACK) ? 0 : bit;
}

static uint16_t menu_button(uint8_t button)
{
    switch (button) {
    case SDL_GAMEPAD_BUTTON_SOUTH: return CMD_ACTION;
    case SDL_GAMEPAD_BUTTON_EAST:
    case SDL_GAMEPAD_BUTTON_BACK:
    case SDL_GAMEPAD_BUTTON_GUIDE:
    case SDL_GAMEPAD_BUTTON_MISC1: return CMD_ATTACK;
    case SDL_GAMEPAD_BUTTON_DPAD_UP: return CMD_FORWARD;
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: return CMD_BACKWARD;
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: return CMD_TURN_LEFT;
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: return CMD_TURN_RIGHT;
    default: return 0;
    }
}

static int32_t truncated(float value)
{
    return (int32_t)SDL_clamp(SDL_truncf(value), -1e9f, 1e9f);
}

int32_t sample_menu_input()
{
    input.player_command = 0;
    input.wheel_steps = 0;
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        // The values are read before the filter runs because the filter writes the new axis value,
        // and a crossing is judged from old to new.
        const int16_t x_before = input.axes[AXIS_LEFT_X];
        const int16_t y_before = input.axes[AXIS_LEFT_Y];
        if (filter_system_event(&event)) {
            input.player_command |=
                stick_crossing(x_before, input.axes[AXIS_LEFT_X], CMD_TURN_RIGHT, CMD_TURN_LEFT);
            input.player_command |= stick_crossing(y_before, input.axes[AXIS_LEFT_Y], CMD_BACKWARD, CMD_FORWARD);
            if (event.type == SDL_EVENT_WINDOW_RESIZED) {
                return MENU_INPUT_RESIZED;
            }
            continue;
        }
        if (video.renderer) {
            SDL_ConvertEventToRenderCoordinates(video.renderer, &event);
        }
        switch (event.type) {
        case SDL_EVENT_KEY_DOWN:
            input.player_command |= menu_key(event.key);
            break;
        case SDL_EVENT_MOUSE_MOTION:
            input.strafe_accum = truncated(event.motion.x);
            input.forward_accum = truncated(event.motion.y);
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
            input.strafe_accum = truncated(event.button.x);
            input.forward_accum = truncated(event.button.y);
            input.press_ns = event.button.timestamp;
            input.press_clicks = event.button.clicks;
            // The remaining events stay queued; the position and click count are left in input for
            // the caller.
            return event.button.button;
        case SDL_EVENT_MOUSE_WHEEL:
            // Steps add up over the pass, since several wheel events can arrive between samples.
            input.wheel_steps = truncated((float)input.wheel_steps + event.wheel.y);
            break;
        case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
            input.player_command |= menu_button(event.gbutton.button);
            break;
        default:
            break;
        }
    }
    return 0;
}

static const char *const PAD_BUTTON_NAMES[] = {
    "A", "B", "X", "Y", "Back", "Guide", "Start", "Left Stick", "Right Stick", "Left Shoulder", "Right Shoulder",
    "Up", "Down", "Left", "Right", "Misc 1", "Paddle 1", "Paddle 2", "Paddle 3", "Paddle 4", "Touchpad",
    "Misc 2", "Misc 3", "Misc 4", "Misc 5", "Misc 6",
};

static const char *face_label_name(SDL_GamepadButtonLabel label)
{
    switch (label) {
    case SDL_GAMEPAD_BUTTON_LABEL_A: return "A";
    case SDL_GAMEPAD_BUTTON_LABEL_B: return "B";
    case SDL_GAMEPAD_BUTTON_LABEL_X: return "X";
    case SDL_GAMEPAD_BUTTON_LABEL_Y: return "Y";
    case SDL_GAMEPAD_BUTTON_LABEL_CROSS: return "Cross";
    case SDL_GAMEPAD_BUTTON_LABEL_CIRCLE: return "Circle";
    case SDL_GAMEPAD_BUTTON_LABEL_SQUARE: return "Square";
    case SDL_GAMEPAD_BUTTON_LABEL_TRIANGLE: return "Triangle";
    default: return nullptr;
    }
}

char *binding_display_name(int32_t binding)
{
    if (binding < 0) {
        return format_alloc("Joy %lld", -(long long)binding);
    }
    // Face labels come only from the pad holding player index 0; with no such pad the name table
    // is used.
    SDL_Gamepad *pad = SDL_GetGamepadFromPlayerIndex(0);
    if (pad && binding < SDL_GAMEPAD_BUTTON_COUNT) {
        const char *label = face_label_name(SDL_GetGamepadButtonLabel(pad, (SDL_GamepadButton)binding));
        if (label) {
            return format_alloc("%s", label);
        }
    }
    // Buttons past the table's end get a numbered name, e.g. "Pad 30".
    if (binding < (int32_t)SDL_arraysize(PAD_BUTTON_NAMES)) {
        return format_alloc("%s", PAD_BUTTON_NAMES[binding]);
    }
    return format_alloc("Pad %d", (int)binding);
}
