#include "app/play_input.h"

#include "app/demos.h"
#include "app/level_loop.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/menu.h"
#include "world/sound_ids.h"
#include "world/cheats.h"
#include "world/weapons.h"

static constexpr SDL_Keycode ESCAPE_KEY = 27;
/* Axis values are divided into this many steps of motion. */
static constexpr int32_t AXIS_STEP = 4096;

/* Truncates toward zero into the accumulators' range. */
static float truncated(float value)
{
    return SDL_clamp(SDL_truncf(value), -1e9f, 1e9f);
}

/* The accumulators keep growing while nothing clears them (the automap);
 * they wrap rather than overflow. */
static void accumulate(int32_t &accumulator, int32_t amount)
{
    accumulator = (int32_t)((uint32_t)accumulator + (uint32_t)amount);
}

/* Letters after SDL_toupper, so that a word can be typed either way. */
static void follow_cheat_words(SDL_Keycode key)
{
    const int letter = SDL_toupper((int)key);
    if (input.cheat_position != 0 && input.cheat_word < CHEAT_COUNT) {
        const char *word = CHEAT_WORDS[input.cheat_word];
        if (letter == word[input.cheat_position]) {
            input.cheat_position++;
            if (word[input.cheat_position] == '\0') {
                input.cheat_position = 0;
                if (demo_record_cheat(input.cheat_word)) {
                    request_sound(SOUND_CHEAT_CODE);
                    cheat_apply(input.cheat_word);
                }
            }
            return;
        }
    }
    input.cheat_position = 0;
    for (uint16_t w = 0; w < CHEAT_COUNT; w++) {
        if (letter == CHEAT_WORDS[w][0]) {
            input.cheat_word = w;
            input.cheat_position = 1;
            return;
        }
    }
}

/* SDL's keycodes carry the modifiers: with Shift (the Run key) held, 1
 * arrives as '!'. Weapons and cheat words go by the key itself; a key with
 * no scancode keeps its keycode. */
static SDL_Keycode unmodified_key(const SDL_KeyboardEvent &key)
{
    if (key.scancode == SDL_SCANCODE_UNKNOWN) {
        return key.key;
    }
    return SDL_GetKeyFromScancode(key.scancode, SDL_KMOD_NONE, true);
}

static void weapon_key(SDL_Keycode key)
{
    if (key >= '1' && key <= '6' && weapon_available(key - '1')) {
        game_state.pending_weapon = key - '1';
    }
}

/* The first action bound to a button; gamepad buttons are >= 0, raw
 * joystick button N is -N, so raw button 0 has no binding. */
static int pad_action(int32_t binding)
{
    for (int a = 0; a < BINDING_COUNT; a++) {
        if (input.pad_bindings[a] == binding) {
            return a;
        }
    }
    return -1;
}

static void set_pad_bit(int action, bool held)
{
    if (action < 0) {
        return;
    }
    const uint16_t bit = (uint16_t)(1u << (action + 4));
    input.pad_command = held ? (uint16_t)(input.pad_command | bit) : (uint16_t)(input.pad_command & ~bit);
}

static void set_mouse_button(uint8_t button, bool held)
{
    if (button < 1 || button > 32) {
        return;
    }
    const uint32_t bit = 1u << (button - 1);
    input.mouse_buttons = held ? input.mouse_buttons | bit : input.mouse_buttons & ~bit;
}

static int32_t open_menu()
{
    input.menu_opened = true;
    log_saved_world("at menu");
    return menu_run(true);
}

/* One unconsumed event. True when the in-game menu ran; its result is in
 * *result. */
static bool play_event(const SDL_Event &event, float *mouse_x, int32_t *result)
{
    switch (event.type) {
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        /* A loss the window has already recovered from (while it was being
         * set up, say) is no reason to pause. */
        if (SDL_GetWindowFlags(video.window) & SDL_WINDOW_INPUT_FOCUS) {
            return false;
        }
        *result = open_menu();
        return true;
    case SDL_EVENT_KEY_DOWN:
        if (event.key.key == ESCAPE_KEY && !event.key.repeat) {
            *result = open_menu();
            return true;
        }
        if (event.key.repeat) {
            return false;
        }
        follow_cheat_words(unmodified_key(event.key));
        weapon_key(unmodified_key(event.key));
        if ((int32_t)event.key.scancode == input.key_bindings[BINDING_AUTOMAP]) {
            input.player_command = CMD_AUTOMAP;
        }
        return false;
    case SDL_EVENT_MOUSE_MOTION:
        if (settings.mouse) {
            *mouse_x = truncated(*mouse_x + event.motion.xrel);
            input.forward_accum = (int32_t)truncated((float)input.forward_accum + event.motion.yrel);
        }
        return false;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        set_mouse_button(event.button.button, event.type == SDL_EVENT_MOUSE_BUTTON_DOWN);
        return false;
    case SDL_EVENT_MOUSE_WHEEL:
        input.wheel_steps = (int32_t)truncated((float)input.wheel_steps + event.wheel.y);
        return false;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        if (event.gbutton.button == SDL_GAMEPAD_BUTTON_GUIDE || event.gbutton.button == SDL_GAMEPAD_BUTTON_MISC1) {
            *result = open_menu();
            return true;
        }
        set_pad_bit(pad_action(event.gbutton.button), true);
        return false;
    case SDL_EVENT_GAMEPAD_BUTTON_UP:
        set_pad_bit(pad_action(event.gbutton.button), false);
        return false;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
    case SDL_EVENT_JOYSTICK_BUTTON_UP:
        if (event.jbutton.button != 0) {
            set_pad_bit(pad_action(-(int32_t)event.jbutton.button), event.type == SDL_EVENT_JOYSTICK_BUTTON_DOWN);
        }
        return false;
    default:
        return false;
    }
}

static uint32_t next_available(uint32_t weapon, uint32_t delta)
{
    do {
        weapon = (weapon + delta) % WEAPON_COUNT;
    } while (!weapon_available(weapon));
    return weapon;
}

/* Steps pending_weapon once per wheel step, skipping weapons that cannot
 * be taken. After the first step it goes round the available weapons, so
 * a huge step count only needs its remainder. */
static void wheel_weapons()
{
    const int32_t steps = input.wheel_steps;
    const uint32_t magnitude = steps < 0 ? 0u - (uint32_t)steps : (uint32_t)steps;
    const uint32_t delta = steps > 0 ? 1 : WEAPON_COUNT - 1;
    uint32_t available = 0;
    for (uint32_t w = 0; w < WEAPON_COUNT; w++) {
        available += weapon_available(w);
    }
    uint32_t weapon = next_available(game_state.pending_weapon % WEAPON_COUNT, delta);
    for (uint32_t i = 0; i < (magnitude - 1) % available; i++) {
        weapon = next_available(weapon, delta);
    }
    game_state.pending_weapon = weapon;
}

/* The actions held on the keyboard, the mouse buttons (with mouse control)
 * and the triggers: the part of a command read from the devices' state
 * rather than from events. */
static uint16_t held_controls(const bool *keys, int key_count)
{
    uint16_t command = 0;
    for (int a = 0; a < BINDING_COUNT; a++) {
        const int32_t scancode = input.key_bindings[a];
        if (a != BINDING_AUTOMAP && scancode >= 0 && scancode < key_count && keys[scancode]) {
            command |= (uint16_t)(1u << (a + 4));
        }
    }
    if (settings.mouse) {
        if (input.mouse_buttons & 1) {
            command |= CMD_ATTACK;
        }
        if (input.mouse_buttons & 4) {
            command |= CMD_STRAFE | CMD_ACTION;
        }
    }
    if (input.axes[AXIS_LEFT_TRIGGER] >= TRIGGER_FIRE || input.axes[AXIS_RIGHT_TRIGGER] >= TRIGGER_FIRE) {
        command |= CMD_ATTACK;
    }
    return command;
}

uint16_t held_play_controls()
{
    int key_count = 0;
    const bool *keys = SDL_GetKeyboardState(&key_count);
    return held_controls(keys, key_count);
}

void input_finish_play_command(const bool *keys, int key_count, int32_t mouse_x)
{
    input.player_command |= input.pad_command;
    if (input.player_command & CMD_AUTOMAP) {
        return;
    }
    if (input.wheel_steps != 0) {
        wheel_weapons();
    }
    input.player_command |= held_controls(keys, key_count);
    const bool always_strafe = (settings.move_flags & MOVE_ALWAYS_STRAFE) != 0;
    const bool strafing = ((input.player_command & CMD_STRAFE) != 0) != always_strafe;
    const int32_t lx = input.axes[AXIS_LEFT_X] / AXIS_STEP;
    const int32_t rx = input.axes[AXIS_RIGHT_X] / AXIS_STEP;
    const int32_t ly = input.axes[AXIS_LEFT_Y] / AXIS_STEP;
    uint16_t &command = input.player_command;
    if (strafing) {
        accumulate(input.strafe_accum, mouse_x + lx);
        if (command & CMD_TURN_LEFT) {
            command = (uint16_t)((command & ~CMD_TURN_LEFT) | CMD_STRAFE_LEFT);
        } else if (command & CMD_TURN_RIGHT) {
            command = (uint16_t)((command & ~CMD_TURN_RIGHT) | CMD_STRAFE_RIGHT);
        }
        command &= (uint16_t)~CMD_STRAFE;
        accumulate(input.turn_accum, -rx);
    } else {
        accumulate(input.turn_accum, -lx - mouse_x - rx);
    }
    accumulate(input.forward_accum, ly);
}

int32_t sample_play_input()
{
    input.player_command = 0;
    input.wheel_steps = 0;
    input.menu_opened = false;
    SDL_PumpEvents();
    float mouse_x = 0;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (filter_system_event(&event)) {
            continue;
        }
        int32_t result = 0;
        if (play_event(event, &mouse_x, &result)) {
            return result;
        }
    }
    int key_count = 0;
    const bool *keys = SDL_GetKeyboardState(&key_count);
    input_finish_play_command(keys, key_count, (int32_t)mouse_x);
    return 0;
}
