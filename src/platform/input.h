/* Controls: the PlayerCommand bits, the twelve bindable actions and the
 * device state that the event filter and the samplers share. */
#pragma once

#include <cstdint>

enum PlayerCommandBits : uint16_t {
    CMD_STRAFE_RIGHT = 0x0010,
    CMD_STRAFE_LEFT = 0x0020,
    CMD_STRAFE = 0x0040,
    CMD_ACTION = 0x0080,
    CMD_TURN_RIGHT = 0x0100,
    CMD_TURN_LEFT = 0x0200,
    CMD_BACKWARD = 0x0400,
    CMD_FORWARD = 0x0800,
    CMD_AUTOMAP = 0x1000,
    CMD_NEXT_WEAPON = 0x2000,
    CMD_RUN = 0x4000,
    CMD_ATTACK = 0x8000,
};

/* Binding index = bit number - 4. */
constexpr int BINDING_COUNT = 12;
/* The AutoMap action's index: it acts on its key's press, not while held. */
constexpr int BINDING_AUTOMAP = 8;

enum PadAxis { AXIS_LEFT_X, AXIS_LEFT_Y, AXIS_RIGHT_X, AXIS_LEFT_TRIGGER, AXIS_RIGHT_TRIGGER, AXIS_COUNT };

struct InputState {
    int32_t key_bindings[BINDING_COUNT];  /* SDL scancodes */
    int32_t pad_bindings[BINDING_COUNT];  /* >= 0 gamepad button, < 0 raw joystick button -N */
    uint16_t player_command;
    uint16_t pad_command;
    int16_t axes[AXIS_COUNT];
    int32_t turn_accum;
    int32_t strafe_accum;
    int32_t forward_accum;
    int32_t wheel_steps;
    uint32_t mouse_buttons;   /* bit b - 1 while mouse button b is held */
    /* The last mouse press sample_menu_input returned: when it was made
     * (SDL's nanosecond ticks) and its place in a run of clicks (2 for the
     * second press of a double-click). */
    uint64_t press_ns;
    uint8_t press_clicks;
    bool menu_opened;         /* this pass opened the in-game menu */
    /* The cheat word being typed and how many of its letters were typed;
     * position 0: none. Kept across passes and menus until a mismatch. */
    uint16_t cheat_word;
    uint16_t cheat_position;
};
extern InputState input;

/* Configuration key of each action, by action index. */
extern const char *const BINDING_NAMES[BINDING_COUNT];

void input_default_bindings();

/* Menu-key result meaning "the window was resized, redraw". */
constexpr int32_t MENU_INPUT_RESIZED = 0x7FFFFFFF;
/* A trigger pressed this far fires. */
constexpr int16_t TRIGGER_FIRE = 16383;

/* One pass of menu navigation: player_command gets the navigation bits,
 * strafe_accum and forward_accum the pointer in frame coordinates. Returns
 * 0, the number of a mouse button pressed (the rest of the queue is left
 * for later), or MENU_INPUT_RESIZED. */
int32_t sample_menu_input();

/* A binding as the binding dialogs show it: "Joy N" for raw joystick
 * buttons, the face label or name of a gamepad button, else "Pad N". A new
 * string; free with SDL_free. */
char *binding_display_name(int32_t binding);
