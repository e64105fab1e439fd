#include "ui/binding_dialog.h"

#include "base/fatal.h"
#include "persist/config.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/frame.h"
#include "ui/dialog_box.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"

#include <SDL3/SDL.h>

BindingDialogState binding_dialog;

const int32_t BINDING_ROW_ACTIONS[BINDING_ROW_COUNT] = {7, 6, 5, 4, 1, 0, 9, 11, 2, 10, 3, 8};
const char *const BINDING_ROW_LABELS[BINDING_ROW_COUNT] = {
    "Forward", "Backward", "Turn Left", "Turn Right", "Sidestep Left", "Sidestep Right",
    "Next Weapon", "Shoot", "Sidestep", "Run", "Action", "Auto Map",
};

static constexpr int BOX_WIDTH = 306;
static constexpr int BOX_HEIGHT = 216;

static const DialogClass BINDING_DIALOG_CLASS = {binding_dialog_draw, binding_dialog_pass};

static bool is_row(int32_t item)
{
    return item >= 0 && item < BINDING_ROW_COUNT;
}

static int32_t *player_bindings(BindingDialogKind kind)
{
    return kind == BINDING_DIALOG_KEYBOARD ? input.key_bindings : input.pad_bindings;
}

static char *binding_name(BindingDialogKind kind, int32_t binding)
{
    if (kind == BINDING_DIALOG_KEYBOARD) {
        return format_alloc("%s", SDL_GetScancodeName((SDL_Scancode)binding));
    }
    return binding_display_name(binding);
}

static void set_pending(int32_t row, int32_t binding)
{
    BindingDialogState &d = binding_dialog;
    d.pending_bindings[row] = binding;
    SDL_free(d.labels[row]);
    d.labels[row] = binding_name(d.kind, binding);
    d.items[row].data = d.labels[row];
}

static void release_labels()
{
    BindingDialogState &d = binding_dialog;
    for (int32_t row = 0; row < BINDING_ROW_COUNT; row++) {
        SDL_free(d.labels[row]);
        d.labels[row] = nullptr;
        d.items[row].data = nullptr;
    }
}

/* Relative to the box: "Cancel" and "Ok" beside the rows, which stand 16
 * pixels apart. */
static const DialogItemLayout BUTTON_LAYOUT[] = {
    {&PUSH_BUTTON_WIDGET, 84, 240, 104, 298, "Cancel"},
    {&PUSH_BUTTON_WIDGET, 116, 240, 136, 298, "Ok"},
};

/* A row shows its pending binding's name, `label`. */
static Widget item_widget(int32_t item, int top, int left, const char *label)
{
    if (!is_row(item)) {
        return dialog_item_place(BUTTON_LAYOUT[item - BINDING_CANCEL_ITEM], top, left);
    }
    const DialogItemLayout row = {&LIST_ROW_WIDGET, (int16_t)(12 + 16 * item), 134, (int16_t)(28 + 16 * item), 234,
                                  label};
    return dialog_item_place(row, top, left);
}

/* Centred; but where the frame is too short for the box below the menu
 * bar (320 x 200), it slides so that the focused item shows whole. */
static int box_top_for(int32_t item)
{
    const int centred = (frame_buffer.frame_height - BOX_HEIGHT) / 2;
    const Widget focused = item_widget(item, centred, 0, nullptr);
    if (focused.top <= MENU_BAR_HEIGHT) {
        return centred + MENU_BAR_HEIGHT + 1 - focused.top;
    }
    if (focused.bottom > frame_buffer.frame_height) {
        return centred + frame_buffer.frame_height - focused.bottom;
    }
    return centred;
}

static void place_box(int top)
{
    BindingDialogState &d = binding_dialog;
    d.top = (int16_t)top;
    for (int32_t item = 0; item < BINDING_ITEM_COUNT; item++) {
        d.items[item] = item_widget(item, top, d.left, is_row(item) ? d.labels[item] : nullptr);
    }
}

void binding_dialog_open(BindingDialogKind kind)
{
    BindingDialogState &d = binding_dialog;
    release_labels();
    d.kind = kind;
    d.left = (int16_t)((frame_buffer.view_width - BOX_WIDTH) / 2);
    d.current_item = 0;
    place_box(box_top_for(d.current_item));
    const int32_t *bindings = player_bindings(kind);
    for (int32_t row = 0; row < BINDING_ROW_COUNT; row++) {
        set_pending(row, bindings[BINDING_ROW_ACTIONS[row]]);
    }
    d.open = true;
    menu_open_dialog(&BINDING_DIALOG_CLASS);
}

void binding_dialog_draw()
{
    const BindingDialogState &d = binding_dialog;
    dialog_box_draw(d.top, d.left, BOX_WIDTH, BOX_HEIGHT);
    for (int32_t row = 0; row < BINDING_ROW_COUNT; row++) {
        draw_text(BINDING_ROW_LABELS[row], d.left + 24, d.top + 13 + 16 * row, TEXT_UNCLIPPED);
    }
    for (int32_t row = 0; row < BINDING_ROW_COUNT; row++) {
        widget_draw(d.items[row], d.current_item == row ? WIDGET_SELECTED : 0);
    }
    ui_outline_rect(d.left + 21, d.top + 12, 213, 192, 0, 0, 0);
    for (int32_t item = BINDING_CANCEL_ITEM; item <= BINDING_OK_ITEM; item++) {
        widget_draw(d.items[item], d.current_item == item ? WIDGET_FOCUSED : 0);
    }
}

/* "Ok" keeps the pending bindings; every other way out drops them. */
static void close_dialog()
{
    BindingDialogState &d = binding_dialog;
    menu_restore_backdrop();
    if (d.current_item == BINDING_OK_ITEM) {
        int32_t *bindings = player_bindings(d.kind);
        for (int32_t row = 0; row < BINDING_ROW_COUNT; row++) {
            bindings[BINDING_ROW_ACTIONS[row]] = d.pending_bindings[row];
        }
        config_save();
    }
    release_labels();
    d.open = false;
}

static void set_current_item(int32_t item)
{
    if (dialog_move_focus(&binding_dialog.current_item, item)) {
        place_box(box_top_for(item));
    }
}

/* To the focused row, and on to the next; after the last row "Ok". */
static void assign(int32_t binding)
{
    const int32_t row = binding_dialog.current_item;
    set_pending(row, binding);
    set_current_item(row + 1 == BINDING_ROW_COUNT ? BINDING_OK_ITEM : row + 1);
}

/* A left click: a row takes the focus and the next press, a button takes
 * the focus and closes the dialog. */
static void click(int x, int y)
{
    const int32_t item = dialog_item_at(binding_dialog.items, BINDING_ITEM_COUNT, x, y);
    if (item < 0) {
        return;
    }
    set_current_item(item);
    if (!is_row(item)) {
        close_dialog();
    }
}

/* What one drain of the event queue leaves to be acted on after it. */
struct AssignmentPass {
    bool close;
    uint8_t mouse_button;     /* the press that ended the drain, 0 none */
    int32_t pad_button;       /* the first gamepad button, -1 none */
    int32_t joystick_button;  /* the first raw joystick button, 0 none */
};

static void keyboard_dialog_event(const SDL_Event &event, AssignmentPass &pass)
{
    if (event.type == SDL_EVENT_KEY_DOWN) {
        const SDL_Scancode key = event.key.scancode;
        /* A held key would otherwise fill row after row. */
        if (key <= SDL_SCANCODE_UNKNOWN || event.key.repeat) {
            return;
        }
        if (key == SDL_SCANCODE_ESCAPE) {
            pass.close = true;
        } else if (key < SDL_SCANCODE_1 || key > SDL_SCANCODE_6) {
            assign(key);
        }
    } else if (event.type == SDL_EVENT_GAMEPAD_BUTTON_DOWN) {
        switch (event.gbutton.button) {
        case SDL_GAMEPAD_BUTTON_EAST:
        case SDL_GAMEPAD_BUTTON_BACK:
        case SDL_GAMEPAD_BUTTON_GUIDE:
        case SDL_GAMEPAD_BUTTON_MISC1: pass.close = true; break;
        default: break;
        }
    }
}

static void gamepad_dialog_event(const SDL_Event &event, AssignmentPass &pass)
{
    const int32_t item = binding_dialog.current_item;
    switch (event.type) {
    case SDL_EVENT_KEY_DOWN:
        switch (event.key.scancode) {
        case SDL_SCANCODE_ESCAPE: pass.close = true; break;
        case SDL_SCANCODE_UP: set_current_item(SDL_max(item - 1, 0)); break;
        case SDL_SCANCODE_DOWN: set_current_item(SDL_min(item + 1, BINDING_ROW_COUNT - 1)); break;
        case SDL_SCANCODE_RIGHT: set_current_item(BINDING_CANCEL_ITEM); break;
        default: break;
        }
        break;
    case SDL_EVENT_GAMEPAD_BUTTON_DOWN:
        if (event.gbutton.button == SDL_GAMEPAD_BUTTON_GUIDE || event.gbutton.button == SDL_GAMEPAD_BUTTON_MISC1) {
            pass.close = true;
        } else if (pass.pad_button < 0) {
            pass.pad_button = event.gbutton.button;
        }
        break;
    case SDL_EVENT_JOYSTICK_BUTTON_DOWN:
        /* Raw button 0 would be stored as -0, which is gamepad button 0. */
        if (pass.joystick_button == 0) {
            pass.joystick_button = event.jbutton.button;
        }
        break;
    default:
        break;
    }
}

static int32_t truncated(float value)
{
    return (int32_t)SDL_clamp(SDL_truncf(value), -1e9f, 1e9f);
}

/* The pointer and wheel, alike in both dialogs. False when the event is
 * none of theirs. */
static bool pointer_event(const SDL_Event &event, AssignmentPass &pass)
{
    switch (event.type) {
    case SDL_EVENT_MOUSE_MOTION:
        input.strafe_accum = truncated(event.motion.x);
        input.forward_accum = truncated(event.motion.y);
        return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
        input.strafe_accum = truncated(event.button.x);
        input.forward_accum = truncated(event.button.y);
        pass.mouse_button = event.button.button;
        return true;
    case SDL_EVENT_MOUSE_WHEEL:
        input.wheel_steps = truncated((float)input.wheel_steps + event.wheel.y);
        return true;
    default:
        return false;
    }
}

/* While a row has the focus the dialog reads the queue itself, so that
 * every key and button can be assigned, the menu's own among them. */
static bool assignment_pass()
{
    BindingDialogState &d = binding_dialog;
    AssignmentPass pass = {false, 0, -1, 0};
    input.wheel_steps = 0;
    SDL_PumpEvents();
    SDL_Event event;
    /* A click ends the drain so that the rest of the queue finds the focus
     * where the click put it. */
    while (is_row(d.current_item) && !pass.close && pass.mouse_button == 0 && SDL_PollEvent(&event)) {
        if (filter_system_event(&event)) {
            if (event.type == SDL_EVENT_WINDOW_RESIZED) {
                menu_request_redraw();
            }
            continue;
        }
        if (video.renderer) {
            SDL_ConvertEventToRenderCoordinates(video.renderer, &event);
        }
        if (pointer_event(event, pass)) {
            continue;
        }
        if (d.kind == BINDING_DIALOG_KEYBOARD) {
            keyboard_dialog_event(event, pass);
        } else {
            gamepad_dialog_event(event, pass);
        }
    }
    if (pass.close || pass.mouse_button == SDL_BUTTON_RIGHT) {
        close_dialog();
        return false;
    }
    /* A gamepad's press comes both as a gamepad and as a raw joystick
     * button: the gamepad's meaning wins. */
    if (is_row(d.current_item) && pass.pad_button >= 0) {
        assign(pass.pad_button);
    } else if (is_row(d.current_item) && pass.joystick_button > 0) {
        assign(-pass.joystick_button);
    }
    if (pass.mouse_button == SDL_BUTTON_LEFT) {
        click(input.strafe_accum, input.forward_accum);
    }
    if (d.open && is_row(d.current_item) && input.wheel_steps != 0) {
        set_current_item(SDL_clamp(d.current_item - input.wheel_steps, 0, BINDING_ROW_COUNT - 1));
    }
    input.wheel_steps = 0;
    return d.open;
}

/* On the buttons the menu's navigation applies. */
static bool navigation_pass()
{
    BindingDialogState &d = binding_dialog;
    int32_t press = 0;
    const DialogInput sampled = dialog_sample_input(close_dialog, &press);
    if (sampled != DIALOG_INPUT_ACT) {
        return sampled == DIALOG_INPUT_REDRAWN;
    }
    const uint16_t command = input.player_command;
    if (press == SDL_BUTTON_LEFT) {
        click(input.strafe_accum, input.forward_accum);
        return d.open;
    }
    if (command & CMD_TURN_LEFT) {
        set_current_item(0);
        return true;
    }
    if ((command & CMD_FORWARD) && d.current_item == BINDING_OK_ITEM) {
        set_current_item(BINDING_CANCEL_ITEM);
    } else if ((command & CMD_BACKWARD) && d.current_item == BINDING_CANCEL_ITEM) {
        set_current_item(BINDING_OK_ITEM);
    }
    if (command & CMD_ACTION) {
        close_dialog();
    }
    return d.open;
}

bool binding_dialog_pass()
{
    if (!binding_dialog.open) {
        return false;
    }
    return is_row(binding_dialog.current_item) ? assignment_pass() : navigation_pass();
}
