/*
 * Runs the screen-size dialog inside the menu loop. screen_size_dialog_open places the eleven
 * items and hands SCREEN_SIZE_DIALOG_CLASS to menu_open_dialog, after which the menu calls the
 * draw and pass functions. Each pass samples input and moves the focus, either by keyboard
 * direction bits through screen_size_focus_move or onto the item under the pointer. Items are
 * activated by a left click or the action command. Every activation writes a setting and saves the
 * configuration at once; a screen-mode choice during a game also switches the mode and re-centres
 * the box. close_dialog clears the open flag, and the pass then returns false.
 */
#include "ui/screen_size_dialog.h"

#include "base/catalogue.h"
#include "hud/status_bar.h"
#include "persist/config.h"
#include "platform/input.h"
#include "platform/video.h"
#include "renderer/frame.h"
#include "renderer/view.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/dialog_box.h"
#include "ui/menu.h"
#include "ui/screens.h"

#include <SDL3/SDL.h>

ScreenSizeDialogState screen_size_dialog;

static constexpr int BOX_WIDTH = 318;
static constexpr int BOX_HEIGHT = 180;

static const DialogClass SCREEN_SIZE_DIALOG_CLASS = {screen_size_dialog_draw, screen_size_dialog_pass};

// Rows must stay in the order of the SCREEN_SIZE_*_ITEM constants, because the item index is used
// for placement, focus, selection and activation alike.
static const DialogItemLayout ITEM_LAYOUT[SCREEN_SIZE_ITEM_COUNT] = {
    {&PUSH_BUTTON_WIDGET, 50, 50, 70, 138, "320 x 200"},
    {&PUSH_BUTTON_WIDGET, 50, 174, 70, 262, "512 x 384"},
    {&PUSH_BUTTON_WIDGET, 76, 50, 96, 138, "640 x 400"},
    {&PUSH_BUTTON_WIDGET, 76, 174, 96, 262, "640 x 480"},
    {&PUSH_BUTTON_WIDGET, 110, 26, 130, 114, "Integer"},
    {&PUSH_BUTTON_WIDGET, 110, 120, 130, 208, "Scale"},
    {&PUSH_BUTTON_WIDGET, 110, 214, 130, 302, "Stretch"},
    {&CHECK_BOX_WIDGET, 140, 50, 154, 138, "Filtering"},
    {&PUSH_BUTTON_WIDGET, 137, 230, 157, 280, "Done"},
    {&CHECK_BOX_WIDGET, 162, 50, 176, 150, "View Detail"},
    {&CHECK_BOX_WIDGET, 162, 174, 176, 274, "Widescreen"},
};

// Maps the view_size setting onto the four mode buttons, items 0 to 3; a stored 5 lights item 3.
static int32_t view_size_item()
{
    return SDL_min((int32_t)settings.view_size, SCREEN_SIZE_FIRST_SCALE_ITEM - 1);
}

// Scale modes 0, 1 and 2 map to items 4, 5 and 6; any larger stored value lights item 6.
static int32_t scale_mode_item()
{
    return SCREEN_SIZE_FIRST_SCALE_ITEM + SDL_min((int32_t)settings.scale_mode, 2);
}

int32_t screen_size_focus_move(int32_t focus, uint16_t direction, int32_t view_size, int32_t scale_mode)
{
    const int32_t scale_item = SCREEN_SIZE_FIRST_SCALE_ITEM + scale_mode;
    if (focus < SCREEN_SIZE_FIRST_SCALE_ITEM) {
        switch (direction) {
        // In the 2 x 2 grid (0 1 over 2 3), OR-ing bit 0 moves to the right column: 0 becomes 1
        // and 2 becomes 3. The AND masks below move left (1 to 0, 3 to 2) or up (2 to 0, 3 to 1),
        // and a column that is already at its edge keeps its item.
        case CMD_TURN_RIGHT: return focus | 1;
        case CMD_TURN_LEFT: return focus & 2;
        case CMD_FORWARD: return focus & 1;
        // The top row moves down to the row below; the bottom row moves down to whichever scale
        // button is currently chosen.
        case CMD_BACKWARD: return focus < 2 ? focus | 2 : scale_item;
        default: return focus;
        }
    }
    if (focus < SCREEN_SIZE_FILTER_ITEM) {
        switch (direction) {
        // Left and right stay within items 4 to 6 without wrapping. Up returns to the chosen
        // screen mode and down goes to the filter box.
        case CMD_TURN_RIGHT: return SDL_min(focus + 1, SCREEN_SIZE_FILTER_ITEM - 1);
        case CMD_TURN_LEFT: return SDL_max(focus - 1, SCREEN_SIZE_FIRST_SCALE_ITEM);
        case CMD_FORWARD: return view_size;
        case CMD_BACKWARD: return SCREEN_SIZE_FILTER_ITEM;
        default: return focus;
        }
    }
    /* Two rows of two: filter and "Done" over detail and widescreen. */
    const bool lower = focus >= SCREEN_SIZE_DETAIL_ITEM;
    const bool right = focus == SCREEN_SIZE_DONE_ITEM || focus == SCREEN_SIZE_WIDESCREEN_ITEM;
    const int32_t row_first = lower ? SCREEN_SIZE_DETAIL_ITEM : SCREEN_SIZE_FILTER_ITEM;
    switch (direction) {
    // Up from detail (9) reaches filter (7) and from widescreen (10) reaches Done (8); up from the
    // upper row goes to the chosen scale button. Down from the lower row stays put.
    case CMD_FORWARD: return lower ? focus - 2 : scale_item;
    case CMD_BACKWARD: return lower ? focus : focus + 2;
    // Right always lands on the right-hand item of the current row; left moves only from a
    // right-hand item.
    case CMD_TURN_RIGHT: return row_first + 1;
    case CMD_TURN_LEFT: return right ? row_first : focus;
    default: return focus;
    }
}

/* Centres the box in the current frame. */
static void place_items()
{
    ScreenSizeDialogState &d = screen_size_dialog;
    // The box is centred in the current frame: a frame_height of 200 gives a top of (200 - 180) /
    // 2 = 10. It must be recomputed whenever the mode changes.
    d.top = (int16_t)((frame_buffer.frame_height - BOX_HEIGHT) / 2);
    d.left = (int16_t)((frame_buffer.view_width - BOX_WIDTH) / 2);
    for (int32_t item = 0; item < SCREEN_SIZE_ITEM_COUNT; item++) {
        d.items[item] = dialog_item_place(ITEM_LAYOUT[item], d.top, d.left);
    }
}

void screen_size_dialog_open()
{
    ScreenSizeDialogState &d = screen_size_dialog;
    place_items();
    // Focus starts on the chosen screen mode.
    d.focus = view_size_item();
    // The pointer baseline is taken now, so the first pass does not see the pointer as having
    // moved.
    d.pointer_x = input.strafe_accum;
    d.pointer_y = input.forward_accum;
    d.open = true;
    menu_open_dialog(&SCREEN_SIZE_DIALOG_CLASS);
}

// Exactly one mode button and one scale button read as selected; the three check boxes show their
// settings.
static bool item_selected(int32_t item)
{
    if (item < SCREEN_SIZE_FIRST_SCALE_ITEM) {
        return item == view_size_item();
    }
    if (item < SCREEN_SIZE_FILTER_ITEM) {
        return item == scale_mode_item();
    }
    switch (item) {
    case SCREEN_SIZE_FILTER_ITEM: return settings.filter;
    case SCREEN_SIZE_DETAIL_ITEM: return settings.view_detail;
    case SCREEN_SIZE_WIDESCREEN_ITEM: return settings.widescreen;
    default: return false;
    }
}

void screen_size_dialog_draw()
{
    const ScreenSizeDialogState &d = screen_size_dialog;
    dialog_box_draw(d.top, d.left, BOX_WIDTH, BOX_HEIGHT);
    draw_text("What screen size shall you conquer\nthe castle with?", d.left + 51, d.top + 8, TEXT_UNCLIPPED);
    for (int32_t item = 0; item < SCREEN_SIZE_ITEM_COUNT; item++) {
        const int state = (item_selected(item) ? WIDGET_SELECTED : 0) | (item == d.focus ? WIDGET_FOCUSED : 0);
        widget_draw(d.items[item], state);
    }
}

static bool game_in_progress()
{
    // The automap counts as a game in progress.
    return game_state.outcome == OUTCOME_PLAYING || game_state.outcome == OUTCOME_AUTOMAP;
}

/* A running game changes mode at once, with its view, palette and status
 * bar; otherwise the size waits for the next game. */
static void choose_view_size(int32_t item)
{
    // Choosing the mode already stored changes nothing and saves nothing.
    if (item == (int32_t)settings.view_size) {
        return;
    }
    // The choice is stored first, so outside a game config_save records it for the next game.
    settings.view_size = (uint16_t)item;
    if (game_in_progress()) {
        // set_screen_mode may fall back to a smaller mode, and the setting keeps what was
        // obtained.
        settings.view_size = set_screen_mode((uint16_t)item);
        view_setup((int16_t)settings.view_size);
        // Leaves the automap, if it was showing, for the play view redrawn just below.
        game_state.outcome = OUTCOME_PLAYING;
        set_palette(PLAY_PALETTE_ID);
        status_bar_draw();
        render_view();
        // The frame size has changed, so the box is re-centred. The focus follows the mode
        // obtained, which may not be the item clicked.
        place_items();
        screen_size_dialog.focus = view_size_item();
    }
    config_save();
    menu_request_redraw();
}

static void apply_filter()
{
    // Without a target texture there is nothing to set; the setting still takes effect later
    // through the saved configuration.
    if (video.target_texture) {
        SDL_SetTextureScaleMode(video.target_texture, settings.filter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
    }
}

static void choose_scale_mode(int32_t mode)
{
    if (mode == (int32_t)settings.scale_mode) {
        return;
    }
    settings.scale_mode = (uint8_t)mode;
    apply_filter();
    config_save();
    menu_request_redraw();
}

/* The view's own settings take effect with the next frame of the view. */
static void flip(bool &setting)
{
    setting = !setting;
    // Each of the three check boxes reapplies the filter, though only settings.filter changes the
    // texture's scale mode.
    apply_filter();
    config_save();
    menu_request_redraw();
}

static void close_dialog()
{
    screen_size_dialog.open = false;
    menu_restore_backdrop();
}

static void activate(int32_t item)
{
    // Items 0 to 3 choose a mode and 4 to 6 a scale mode, passed on as 0 to 2. Done and any other
    // index close the dialog.
    if (item < SCREEN_SIZE_FIRST_SCALE_ITEM) {
        choose_view_size(item);
    } else if (item < SCREEN_SIZE_FILTER_ITEM) {
        choose_scale_mode(item - SCREEN_SIZE_FIRST_SCALE_ITEM);
    } else if (item == SCREEN_SIZE_FILTER_ITEM) {
        flip(settings.filter);
    } else if (item == SCREEN_SIZE_DETAIL_ITEM) {
        flip(settings.view_detail);
    } else if (item == SCREEN_SIZE_WIDESCREEN_ITEM) {
        flip(settings.widescreen);
    } else {
        close_dialog();
    }
}

bool screen_size_dialog_pass()
{
    ScreenSizeDialogState &d = screen_size_dialog;
    if (!d.open) {
        return false;
    }
    int32_t press = 0;
    // close_dialog is handed to the sampler as its way out. Anything but DIALOG_INPUT_ACT ends the
    // pass here, and the pass reports true only when the sampler redrew.
    const DialogInput sampled = dialog_sample_input(close_dialog, &press);
    if (sampled != DIALOG_INPUT_ACT) {
        return sampled == DIALOG_INPUT_REDRAWN;
    }
    const uint16_t command = input.player_command;
    static const uint16_t DIRECTIONS[] = {CMD_FORWARD, CMD_BACKWARD, CMD_TURN_LEFT, CMD_TURN_RIGHT};
    // Each set direction bit is applied in turn, so two bits in one command chain: forward and
    // turn right from item 2 go to 0, then to 1.
    for (uint16_t direction : DIRECTIONS) {
        if (command & direction) {
            dialog_move_focus(&d.focus, screen_size_focus_move(d.focus, direction, view_size_item(),
                                                               scale_mode_item() - SCREEN_SIZE_FIRST_SCALE_ITEM));
        }
    }
    const int32_t x = input.strafe_accum;
    const int32_t y = input.forward_accum;
    // Hover moves the focus only when the pointer has moved, so a still pointer leaves keyboard
    // focus alone.
    const bool moved = x != d.pointer_x || y != d.pointer_y;
    d.pointer_x = x;
    d.pointer_y = y;
    if (moved || press == SDL_BUTTON_LEFT) {
        const int32_t item = dialog_item_at(d.items, SCREEN_SIZE_ITEM_COUNT, x, y);
        // A negative index means the pointer is over no item, and then neither focus nor
        // activation changes.
        if (item >= 0) {
            dialog_move_focus(&d.focus, item);
            if (press == SDL_BUTTON_LEFT) {
                activate(item);
            }
        }
    }
    // A click on Done has already closed the dialog, so the open check keeps the action command
    // from activating the focused item afterwards.
    if (d.open && (command & CMD_ACTION)) {
        activate(d.focus);
    }
    return d.open;
}
