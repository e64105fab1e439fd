/* The inside of the menu loop: the two menus as item tables, the state
 * kept between calls of menu_run, the navigation rules and the commands.
 * menu_run is menu_enter, then menu_pass once per tick until it returns a
 * result, then menu_leave. */
#pragma once

#include "ui/menu.h"
#include "ui/widgets.h"

/* The bar's white rows; its black line lies on the next one, so what a
 * dialog shows starts a row lower. */
constexpr int MENU_BAR_HEIGHT = 19;

enum MenuIndex { MENU_NONE = -1, MENU_FILE = 0, MENU_OPTIONS = 1, MENU_COUNT = 2 };

enum FileItem {
    FILE_NEW_GAME,
    FILE_LOAD_SCENARIO,
    FILE_OPEN = 3,
    FILE_QUICK_LOAD,
    FILE_SAVE = 6,
    FILE_SAVE_AS,
    FILE_QUIT = 9,
    FILE_ITEM_COUNT,
};

enum OptionsItem {
    OPTIONS_PAUSE,
    OPTIONS_FULL_SCREEN,
    OPTIONS_SOUND,
    OPTIONS_MUSIC,
    OPTIONS_SCREEN_SIZE,
    OPTIONS_GOVERNOR,
    OPTIONS_MOUSE,
    OPTIONS_ALWAYS_RUN,
    OPTIONS_ALWAYS_STRAFE,
    OPTIONS_KEYBOARD,
    OPTIONS_GAMEPAD,
    OPTIONS_ITEM_COUNT,
};

/* menu_pass's and a command's result while the loop goes on. */
constexpr int32_t MENU_STAY = -1;

struct MenuBarState {
    Menu menus[MENU_COUNT];          /* each keeps its highlight between calls */
    MenuItem file_items[FILE_ITEM_COUNT];  /* their enabled flags change */
    int32_t open_menu;               /* MENU_NONE, MENU_FILE or MENU_OPTIONS */
    const DialogClass *dialog;       /* the open dialog, or none */
    uint8_t *plaque;                 /* the pause plaque while menu_run runs from play */
    /* Up, down and wheel steps taken while no menu was open. */
    int32_t pending_steps;
    /* The pointer where the last pass saw it, to tell a move. */
    int32_t pointer_x, pointer_y;
    bool redraw;
};
extern MenuBarState menu_bar;

/* The title cells, in bar order. */
extern const Widget MENU_TITLES[MENU_COUNT];

/* Back to the state at start-up: no menu open, nothing highlighted. */
void menu_bar_reset();

/* OUTCOME_PLAYING or OUTCOME_AUTOMAP. */
bool game_in_progress();
/* "Quick Load" needs a saved game, "Save" and "Save As..." a game. */
void menu_update_enabled();

/* The open menu after the left and right bits of `command`. */
int32_t menu_step_open(int32_t open_menu, uint16_t command);
/* A highlight moved by `steps` items (positive up), skipping separators
 * and disabled items and wrapping around; unchanged when no other item can
 * take it. */
int32_t menu_step_highlight(const Menu &menu, int32_t from, int32_t steps);
/* The item of `menu` under (x, y), or -1. */
int32_t menu_item_at(const Menu &menu, int x, int y);
/* The title cell under (x, y), or MENU_NONE. */
int32_t menu_title_at(int x, int y);
/* An enabled item, not a separator. */
bool menu_item_selectable(const Menu &menu, int32_t index);

void menu_enter(bool from_play);
int32_t menu_pass();
void menu_leave();
void menu_redraw();

/* Runs item `item` of menu `menu_index`: MENU_STAY or menu_run's result. */
int32_t menu_activate(int32_t menu_index, int32_t item);
/* Puts the pause plaque back into the FrameBuffer, when there is one. */
void menu_put_plaque();
/* Whether requested_scenario_path opens as a resource file; when it does
 * not, the player is told and the path is dropped. */
bool requested_scenario_opens();
