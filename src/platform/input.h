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
    uint32_t mouse_buttons;
    bool menu_opened;
};
extern InputState input;

/* Configuration key of each action, by action index. */
extern const char *const BINDING_NAMES[BINDING_COUNT];

void input_default_bindings();
