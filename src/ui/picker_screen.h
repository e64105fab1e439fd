/* The two screens of the new-game flow, in their own 369 x 331 frame: the
 * scenario list and the difficulty choice. */
#pragma once

#include "assets/scenario_list.h"
#include "ui/picker_moves.h"
#include "ui/widgets.h"

#include <SDL3/SDL.h>
#include <cstdint>

constexpr int PICKER_WIDTH = 369;
constexpr int PICKER_HEIGHT = 331;

/* Sounds of the flow. */
constexpr uint16_t SOUND_PICKER_MOVE = 142;
constexpr uint16_t SOUND_PICKER_DONE = 163;
constexpr uint16_t SOUND_PICKER_OPEN = 164;
/* The same two as sound codes. */
constexpr uint16_t SOUND_CODE_PICKER_BACK = 36;
constexpr uint16_t SOUND_CODE_PICKER_SELECT = 37;

/* The picker's frame, cleared, with 'PICT' `picture_id` of the main
 * resource file as its background (none when missing). */
SDL_Surface *picker_screen_open(uint16_t picture_id);

/* Draws `surface` unscaled at (x, y), cut to w x h, on the render target. */
void picker_draw_surface(SDL_Surface *surface, int x, int y, int w, int h);

/* The pointer as sample_menu_input left it, and whether it moved since
 * the last call. */
struct PickerPointer {
    int x, y;
    bool moved;
};
PickerPointer picker_pointer(int *last_x, int *last_y);

/* A screen takes a mouse press only when the click it belongs to began
 * after the screen was shown: the second press of a double-click that
 * chose on the screen before, or a press still queued from then, must not
 * choose on a screen the player has not seen. */
struct ClickGate {
    uint64_t shown_ns;
    bool click_began_here;
};
/* Opened as the screen opens, before it is first shown. */
ClickGate click_gate_open();
/* Whether the press sample_menu_input just returned may act here. */
bool click_gate_takes(ClickGate *gate);

/* The scenario list's screen while it runs. */
struct ScenarioListScreen {
    ScenarioList list;
    ListView view;
    ScrollBar scroll;
    Widget scroll_bar;
    SDL_Surface *background;  /* none when missing */
};
/* Draws and shows it: the background, the selected entry's preview (a
 * black box when it has none), the list with its scroll bar and "Cancel". */
void scenario_list_draw(const ScenarioListScreen &screen);

/* The scenario list: true when an entry was chosen, which then is
 * requested_scenario_path; false when cancelled. */
bool scenario_list_run();

/* The difficulty choice: the chosen difficulty, or -1 for back. */
int32_t difficulty_run();

constexpr int32_t DIFFICULTY_COUNT = 4;
/* Hit areas over the background picture's four choices, in grid order. */
extern const Widget DIFFICULTY_CHOICES[DIFFICULTY_COUNT];
/* Draws and shows the difficulty screen with the white outlines around
 * choice `selection`. */
void difficulty_draw(SDL_Surface *background, int32_t selection);
