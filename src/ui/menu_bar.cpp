/*
 * Builds the bar's two menus as constant widget tables, keeps the state shared between menu loop
 * calls in `menu_bar`, and supplies the navigation rules: which menu left and right open, how a
 * highlight skips separators and disabled items, and which item or title lies under a point. File
 * widgets point into `menu_bar.file_items`, so the disabled flags that `menu_update_enabled`
 * writes are the ones drawing and selection read. Options widgets point at the constant table,
 * since their state comes from the settings predicates. `menu_bar_reset` frees the plaque and then
 * copies `MENU_BAR_START` back.
 */
#include "ui/menu_bar.h"

#include "persist/savegame_paths.h"
#include "platform/input.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "state/settings.h"

// Item i spans rows 20 + 16·i to 36 + 16·i; for example, File's last item (index 9) runs from 164
// to 180.
static constexpr int ITEM_HEIGHT = 16;
static constexpr int FIRST_ITEM_TOP = 20;
static constexpr int FILE_LEFT = 13, FILE_RIGHT = 144;
static constexpr int OPTIONS_LEFT = 54, OPTIONS_RIGHT = 233;

// Each predicate reads `settings` at the moment it is called, so an Options item follows its
// setting without a copy to keep in step; `always` serves Pause.
static bool always() { return true; }
static bool full_screen_on() { return settings.fullscreen; }
static bool sound_on() { return settings.sound_flags & SOUND_EFFECTS; }
static bool music_on() { return settings.sound_flags & SOUND_MUSIC; }
static bool governor_on() { return settings.governor; }
static bool mouse_on() { return settings.mouse; }
static bool always_run_on() { return settings.move_flags & MOVE_ALWAYS_RUN; }
static bool always_strafe_on() { return settings.move_flags & MOVE_ALWAYS_STRAFE; }

// The label-less entries at 2, 5 and 8 are separators, which is why FileItem skips those values;
// this table is only the start value copied into `menu_bar.file_items`.
static constexpr MenuItem FILE_ITEMS[FILE_ITEM_COUNT] = {
    {"New Game...", nullptr, 0}, {"Load Scenario...", nullptr, 0}, {nullptr, nullptr, 0},
    {"Open", nullptr, 0},        {"Quick Load", nullptr, 0},       {nullptr, nullptr, 0},
    {"Save", nullptr, 0},        {"Save As...", nullptr, 0},       {nullptr, nullptr, 0},
    {"Quit", nullptr, 0},
};

static constexpr MenuItem OPTIONS_ITEMS[OPTIONS_ITEM_COUNT] = {
    {"Pause", always, 0},
    {"Full Screen", full_screen_on, 0},
    {"Sound", sound_on, 0},
    {"Music", music_on, 0},
    {"Set Screen size...", nullptr, 0},
    {"Speed Governor", governor_on, 0},
    {"Mouse Control", mouse_on, 0},
    {"Always Run", always_run_on, 0},
    {"Always Strafe", always_strafe_on, 0},
    {"Configure Keyboard", nullptr, 0},
    {"Configure Gamepad", nullptr, 0},
};

/* Items by index from the first; a label-less entry is a separator. */
static constexpr Widget item_widget(const MenuItem &item, int index, int left, int right, const MenuItem *data)
{
    // Index 3, for example, gets top 20 + 48 = 68 and bottom 84.
    const int16_t top = (int16_t)(FIRST_ITEM_TOP + index * ITEM_HEIGHT);
    // Separators get no data, and `menu_item_selectable` tests the class before it reads data, so
    // their null pointer is never followed.
    return {item.label ? &MENU_ITEM_WIDGET : &SEPARATOR_WIDGET, top, (int16_t)left, (int16_t)(top + ITEM_HEIGHT),
            (int16_t)right, item.label ? data : nullptr};
}

/* File items point at their copies in menu_bar, whose enabled flags
 * change. */
static constexpr Widget file_widget(int index)
{
    // The address of a member of the global `menu_bar` is a constant expression, so this table can
    // still be built at compile time.
    return item_widget(FILE_ITEMS[index], index, FILE_LEFT, FILE_RIGHT, &menu_bar.file_items[index]);
}

static constexpr Widget options_widget(int index)
{
    return item_widget(OPTIONS_ITEMS[index], index, OPTIONS_LEFT, OPTIONS_RIGHT, &OPTIONS_ITEMS[index]);
}

static constexpr Widget FILE_WIDGETS[FILE_ITEM_COUNT] = {
    file_widget(0), file_widget(1), file_widget(2), file_widget(3), file_widget(4),
    file_widget(5), file_widget(6), file_widget(7), file_widget(8), file_widget(9),
};

static constexpr Widget OPTIONS_WIDGETS[OPTIONS_ITEM_COUNT] = {
    options_widget(0), options_widget(1), options_widget(2), options_widget(3),
    options_widget(4), options_widget(5), options_widget(6), options_widget(7),
    options_widget(8), options_widget(9), options_widget(10),
};

// Each menu box is one pixel wider than its items on every side: File's items fill columns 13–144
// and rows 20–180 inside a box of 12–145 and 19–181, and Options' 11 items end at row 196 inside
// 197.
static constexpr MenuBarState MENU_BAR_START = {
    {
        {"File", FILE_WIDGETS, FILE_ITEM_COUNT, 19, 12, 181, 145, -1},
        {"Options", OPTIONS_WIDGETS, OPTIONS_ITEM_COUNT, 19, 53, 197, 234, -1},
    },
    {FILE_ITEMS[0], FILE_ITEMS[1], FILE_ITEMS[2], FILE_ITEMS[3], FILE_ITEMS[4], FILE_ITEMS[5], FILE_ITEMS[6],
     FILE_ITEMS[7], FILE_ITEMS[8], FILE_ITEMS[9]},
    MENU_NONE,
    nullptr,
    nullptr,
    0,
    0,
    0,
    false,
};

// The only mutable copy; everything else in this file is constant and points into it.
MenuBarState menu_bar = MENU_BAR_START;

// Both titles sit in rows 1–19 of the bar; File covers columns 12–53 and Options 53–120.
const Widget MENU_TITLES[MENU_COUNT] = {
    {&MENU_TITLE_WIDGET, 1, 12, 19, 53, &menu_bar.menus[MENU_FILE]},
    {&MENU_TITLE_WIDGET, 1, 53, 19, 120, &menu_bar.menus[MENU_OPTIONS]},
};

void menu_bar_reset()
{
    // The plaque is freed before the copy overwrites its pointer with the start value's null,
    // otherwise it would leak; SDL_free ignores null.
    SDL_free(menu_bar.plaque);
    menu_bar = MENU_BAR_START;
}

bool game_in_progress()
{
    return game_state.outcome == OUTCOME_PLAYING || game_state.outcome == OUTCOME_AUTOMAP;
}

void menu_update_enabled()
{
    // Only these three flags ever change; every other item keeps the enabled state it was copied
    // with.
    MenuItem *items = menu_bar.file_items;
    const uint8_t no_game = !game_in_progress();
    items[FILE_QUICK_LOAD].disabled = savegame_paths.savegame_path == nullptr;
    items[FILE_SAVE].disabled = no_game;
    items[FILE_SAVE_AS].disabled = no_game;
}

// Left cycles NONE → OPTIONS → FILE → NONE, and right cycles the other way; with both bits set
// they cancel, e.g. FILE goes left to NONE and then right back to FILE.
int32_t menu_step_open(int32_t open_menu, uint16_t command)
{
    if (command & CMD_TURN_LEFT) {
        open_menu = open_menu == MENU_NONE ? MENU_OPTIONS : open_menu == MENU_OPTIONS ? MENU_FILE : MENU_NONE;
    }
    if (command & CMD_TURN_RIGHT) {
        open_menu = open_menu == MENU_NONE ? MENU_FILE : open_menu == MENU_FILE ? MENU_OPTIONS : MENU_NONE;
    }
    return open_menu;
}

bool menu_item_selectable(const Menu &menu, int32_t index)
{
    // A highlight of -1 (none) and any index past the end both count as not selectable.
    if (index < 0 || index >= menu.item_count) {
        return false;
    }
    const Widget &widget = menu.items[index];
    return widget.widget_class == &MENU_ITEM_WIDGET && !((const MenuItem *)widget.data)->disabled;
}

/* One step up (-1 in index) or down; none highlighted starts past the end
 * the step comes from. */
static int32_t step_once(const Menu &menu, int32_t from, int32_t direction)
{
    // With nothing highlighted, the start sits just outside the end the step comes from: -1 for
    // down, so the first try is 0, and count for up, so it is count − 1. In File, stepping down
    // from 4 skips separator 5 and lands on 6, or on 9 when Save and Save As are disabled.
    const int32_t count = menu.item_count;
    int32_t index = from < 0 ? (direction > 0 ? -1 : count) : from;
    for (int32_t tried = 0; tried < count; tried++) {
        // Adding count keeps the sum non-negative when stepping up from 0, so the modulo wraps to
        // count − 1.
        index = (index + direction + count) % count;
        if (index == from) {
            break;
        }
        if (menu_item_selectable(menu, index)) {
            return index;
        }
    }
    // This is reached after a full circle with no selectable item; from -1 the loop never meets
    // `from`, so it ends after count tries and -1 comes back.
    return from;
}

int32_t menu_step_highlight(const Menu &menu, int32_t from, int32_t steps)
{
    // Positive steps move up, toward lower indices; each step is a separate `step_once`, so 3
    // steps pass three selectable items.
    const int32_t direction = steps > 0 ? -1 : 1;
    for (int32_t n = steps > 0 ? steps : -steps; n > 0; n--) {
        from = step_once(menu, from, direction);
    }
    return from;
}

int32_t menu_item_at(const Menu &menu, int x, int y)
{
    // Separators are hit as well; the caller has to check `menu_item_selectable` before acting on
    // the index.
    for (int32_t i = 0; i < menu.item_count; i++) {
        if (widget_contains(menu.items[i], x, y)) {
            return i;
        }
    }
    return -1;
}

int32_t menu_title_at(int x, int y)
{
    for (int32_t i = 0; i < MENU_COUNT; i++) {
        if (widget_contains(MENU_TITLES[i], x, y)) {
            return i;
        }
    }
    return MENU_NONE;
}

void menu_bar_draw(int open_index)
{
    // White over rows 0 to MENU_BAR_HEIGHT − 1, then the black line on the row just below; the
    // open menu's title is drawn selected.
    ui_fill_rect(0, 0, frame_buffer.view_width, MENU_BAR_HEIGHT, 255, 255, 255);
    ui_line(0, MENU_BAR_HEIGHT, frame_buffer.view_width - 1, MENU_BAR_HEIGHT, 0, 0, 0);
    for (int i = 0; i < MENU_COUNT; i++) {
        widget_draw(MENU_TITLES[i], i == open_index ? WIDGET_SELECTED : 0);
    }
}
