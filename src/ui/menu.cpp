/*
 * Runs the menu bar loop: menu_run enters (pausing audio, freeing the mouse and loading the pause
 * plaque when coming from play), then calls menu_pass once per tick until it returns something
 * other than MENU_STAY, then leaves. Each pass either hands the tick to the open dialog or
 * navigates the bar using keys, wheel and pointer. Redraws are gathered: callers set
 * menu_bar.redraw, and menu_pass draws once at the end of a pass when it is set or when the open
 * menu or a highlight changed.
 */
#include "ui/menu.h"

#include "assets/picture.h"
#include "audio/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "state/settings.h"
#include "ui/menu_bar.h"

static constexpr int32_t LEFT_BUTTON = 1;
static constexpr int32_t RIGHT_BUTTON = 3;

void menu_put_plaque()
{
    const uint8_t *plaque = menu_bar.plaque;
    if (!plaque) {
        return;
    }
    // The first four bytes of the picture are read as big-endian width and height, used to centre
    // it in the view.
    const int width = (plaque[0] << 8) | plaque[1];
    const int height = (plaque[2] << 8) | plaque[3];
    raw_picture_blit(plaque, (frame_buffer.view_width - width) / 2, (frame_buffer.view_height - height) / 2);
}

/* The FrameBuffer, the dialog when asked for, then the bar on top. */
static void compose(const DialogClass *dialog)
{
    // With no renderer nothing is drawn, but the passes still run.
    if (!video.renderer) {
        return;
    }
    compose_frame_begin();
    if (dialog) {
        dialog->draw();
    }
    menu_bar_draw(menu_bar.open_menu);
    compose_frame_end();
    show_composed_frame();
}

void menu_redraw()
{
    // Cleared before drawing so a request made during this redraw is not lost.
    menu_bar.redraw = false;
    compose(menu_bar.dialog);
}

void menu_open_dialog(const DialogClass *dialog)
{
    menu_bar.dialog = dialog;
    menu_bar.open_menu = MENU_NONE;
    // The open menu is closed and the first draw waits for the end of the current pass.
    menu_bar.redraw = true;
}

void menu_request_redraw()
{
    menu_bar.redraw = true;
}

/* Called by a dialog as it closes, so it is left out. */
void menu_restore_backdrop()
{
    // The plaque goes back into the FrameBuffer first, and the dialog is left out, so its box
    // disappears.
    menu_put_plaque();
    compose(nullptr);
}

void menu_enter(bool from_play)
{
    if (game_in_progress()) {
        audio_pause();
        stop_all_sounds();
    }
    menu_update_enabled();
    SDL_SetWindowRelativeMouseMode(video.window, false);
    if (from_play) {
        // Only play loads the plaque; menu_leave frees it.
        menu_bar.plaque = raw_picture_load(PAUSE_PLAQUE_ID);
        menu_put_plaque();
    }
    menu_bar.pending_steps = 0;
    // A baseline for navigate's movement test, so the first pass does not count the pointer's old
    // position as a move.
    menu_bar.pointer_x = input.strafe_accum;
    menu_bar.pointer_y = input.forward_accum;
    menu_redraw();
}

void menu_leave()
{
    SDL_free(menu_bar.plaque);
    menu_bar.plaque = nullptr;
    menu_bar.pending_steps = 0;
    // Zeroed so pointer motion and commands in the menu do not carry into play.
    input.strafe_accum = input.forward_accum = 0;
    input.wheel_steps = 0;
    input.player_command = 0;
    // Relative mouse mode returns only for a running game with the mouse setting on.
    if (game_in_progress() && settings.mouse) {
        SDL_SetWindowRelativeMouseMode(video.window, true);
    }
    audio_resume();
}

/* A click, or a select with the pointer, on item `hit` of the open menu:
 * an enabled item runs, anything else only closes the menu. */
static int32_t press_item(int32_t hit)
{
    const int32_t open = menu_bar.open_menu;
    if (menu_item_selectable(menu_bar.menus[open], hit)) {
        return menu_activate(open, hit);
    }
    menu_bar.open_menu = MENU_NONE;
    return MENU_STAY;
}

/* The pointer's part of a pass; sets *pressed when a click ran an item. */
static int32_t follow_pointer(int32_t button, bool moved, bool *pressed)
{
    MenuBarState &m = menu_bar;
    const int x = input.strafe_accum, y = input.forward_accum;
    const int32_t hit = m.open_menu == MENU_NONE ? -1 : menu_item_at(m.menus[m.open_menu], x, y);
    if (hit >= 0) {
        Menu &menu = m.menus[m.open_menu];
        const Widget &widget = menu.items[hit];
        // The pointer hook is optional per widget class.
        if (widget.widget_class->pointer) {
            widget.widget_class->pointer(widget, x, y);
        }
        if (menu_item_selectable(menu, hit)) {
            menu.highlighted = hit;
        }
    }
    const int32_t title = menu_title_at(x, y);
    // Without a left click, moving over another title while a menu is open switches to it, so the
    // pointer can sweep along the bar.
    if (button != LEFT_BUTTON) {
        if (moved && m.open_menu != MENU_NONE && title != MENU_NONE && title != m.open_menu) {
            m.open_menu = title;
            m.menus[title].highlighted = 0;
        }
        return MENU_STAY;
    }
    if (title != MENU_NONE) {
        // Clicking the open menu's own title closes it.
        if (title == m.open_menu) {
            m.open_menu = MENU_NONE;
        } else {
            m.open_menu = title;
            m.menus[title].highlighted = 0;
        }
        return MENU_STAY;
    }
    if (hit >= 0) {
        *pressed = true;
        return press_item(hit);
    }
    // A left click on neither a title nor an item closes the menu.
    m.open_menu = MENU_NONE;
    return MENU_STAY;
}

static int32_t select_item(bool moved)
{
    const MenuBarState &m = menu_bar;
    if (m.open_menu == MENU_NONE) {
        return MENU_STAY;
    }
    const Menu &menu = m.menus[m.open_menu];
    if (moved) {
        const int32_t hit = menu_item_at(menu, input.strafe_accum, input.forward_accum);
        // After a pointer move, select acts on the item under the pointer rather than the
        // highlight; off every item it does nothing.
        return hit >= 0 ? press_item(hit) : MENU_STAY;
    }
    /* Nothing highlighted, or a highlight left on an item since disabled:
     * select does nothing. */
    return menu_item_selectable(menu, menu.highlighted) ? menu_activate(m.open_menu, menu.highlighted) : MENU_STAY;
}

static int32_t navigate(int32_t button)
{
    MenuBarState &m = menu_bar;
    const uint16_t command = input.player_command;
    // Returning 0 ends menu_run with "nothing to do", because menu_run's loop stops on any value
    // other than MENU_STAY.
    if (button == RIGHT_BUTTON || (command & CMD_ATTACK)) {
        return 0;
    }
    m.open_menu = menu_step_open(m.open_menu, command);
    // With no menu open the steps are kept, and the next menu to open applies them all at once;
    // with one open they are used up and zeroed each pass.
    m.pending_steps += input.wheel_steps + ((command & CMD_FORWARD) ? 1 : 0) - ((command & CMD_BACKWARD) ? 1 : 0);
    if (m.open_menu != MENU_NONE) {
        Menu &menu = m.menus[m.open_menu];
        menu.highlighted = menu_step_highlight(menu, menu.highlighted, m.pending_steps);
        m.pending_steps = 0;
    }

    const bool moved = input.strafe_accum != m.pointer_x || input.forward_accum != m.pointer_y;
    m.pointer_x = input.strafe_accum;
    m.pointer_y = input.forward_accum;
    // A resize marker is not a click.
    const bool clicked = button > 0 && button != MENU_INPUT_RESIZED;
    bool pressed = false;
    int32_t result = MENU_STAY;
    if (moved || clicked) {
        result = follow_pointer(button, moved, &pressed);
    }
    // Action selects only when the pointer neither produced a result nor ran an item, so a click
    // and Action in one pass act once.
    if (result == MENU_STAY && !pressed && (command & CMD_ACTION)) {
        result = select_item(moved);
    }
    return result;
}

int32_t menu_pass()
{
    MenuBarState &m = menu_bar;
    // A snapshot of the open menu and the highlights of menus 0 and 1, compared after the pass to
    // detect a visible change.
    const int32_t before[3] = {m.open_menu, m.menus[0].highlighted, m.menus[1].highlighted};
    int32_t result = MENU_STAY;
    if (m.dialog) {
        // The dialog returns false once it has closed; it is dropped and a full redraw is asked
        // for.
        if (!m.dialog->pass()) {
            m.dialog = nullptr;
            m.redraw = true;
        }
    } else {
        const int32_t button = sample_menu_input();
        if (button == MENU_INPUT_RESIZED) {
            m.redraw = true;
        }
        result = navigate(button);
    }
    const int32_t after[3] = {m.open_menu, m.menus[0].highlighted, m.menus[1].highlighted};
    // A result other than MENU_STAY skips the redraw because the loop is about to end.
    if (result == MENU_STAY && (m.redraw || SDL_memcmp(before, after, sizeof before) != 0)) {
        menu_redraw();
    }
    return result;
}

int32_t menu_run(bool from_play)
{
    menu_enter(from_play);
    int32_t result;
    do {
        // Waiting before each pass paces the loop at one pass per tick.
        wait_next_tick();
        result = menu_pass();
    } while (result == MENU_STAY);
    menu_leave();
    return result;
}
