/*
 * Runs the scenario list screen. It finds the scenarios and stops with a fatal error when there
 * are none, sorts them by name, and opens on the last game's scenario. Then, once per tick,
 * `list_pass` turns input into moves and a choice, the screen is redrawn only when something shown
 * changed, and dropped files trigger an import and a rebuilt list. A chosen entry's path is handed
 * to `requested_scenario_path` before the list is freed.
 */
#include "assets/scenario_list.h"
#include "audio/audio.h"
#include "base/fatal.h"
#include "persist/locations.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "ui/import_box.h"
#include "ui/picker_moves.h"
#include "ui/picker_screen.h"
#include "ui/widgets.h"

constexpr uint16_t LIST_BACKGROUND_ID = 129;

/* The list's geometry, x, y, w, h in frame pixels. */
constexpr SDL_Rect PREVIEW_AREA = {231, 17, 96, 64};
// LIST_ROWS is 16 pixels narrower than LIST_BOX to leave room for the scroll bar, and its height
// of 176 is 11 rows of 16.
constexpr SDL_Rect LIST_BOX = {14, 82, 341, 176};
constexpr SDL_Rect LIST_ROWS = {14, 82, 325, 176};
constexpr int SELECTED_ROW_LEFT = 15, SELECTED_ROW_WIDTH = 323;
constexpr int NAME_LEFT = 17, NAME_TOP = 83;

static const Widget CANCEL_BUTTON = {&PUSH_BUTTON_WIDGET, 288, 155, 308, 213, "Cancel"};

static void find_scenarios(ScenarioList *list)
{
    enumerate_scenario_folders(scenario_probe, list);
    // An empty list ends the program with a message naming both folders searched.
    if (list->count == 0) {
        const char *base = SDL_GetBasePath();
        fatal_error("No scenario files found!\n\nAt least one scenario is required to play the game.\n"
                    "The base scenarios can be copied from the 'Levels' folder of an installed Stahlgard Keep "
                    "Deep Vaults for Macintosh Classic.\n"
                    "The file format can be any of: MacBinary II, AppleSingle, AppleDouble, or a raw resource "
                    "fork.\n\nScenarios can be placed in either of these folders:\n\n%sLevels\n%sLevels",
                    base ? base : "", get_pref_path());
    }
    SDL_qsort(list->items, (size_t)list->count, sizeof *list->items, scenario_name_compare);
}

/* The entry of the game last set up, else the first. */
static int32_t preselection(const ScenarioList &list)
{
    // Paths are compared without case; when no entry matches, or no game has been set up, the
    // first entry is used.
    const char *current = savegame_paths.current_scenario_path;
    for (int i = 0; current && i < list.count; i++) {
        if (SDL_strcasecmp(list.items[i].path, current) == 0) {
            return i;
        }
    }
    return 0;
}

void scenario_list_draw(const ScenarioListScreen &screen)
{
    const ListView &view = screen.view;
    compose_frame_begin();
    // Cyan is filled under the background, so it shows wherever the picture is missing or smaller.
    ui_fill_rect(0, 0, PICKER_WIDTH, PICKER_HEIGHT, 0, 255, 255);
    picker_draw_surface(screen.background, 0, 0, PICKER_WIDTH, PICKER_HEIGHT);
    SDL_Surface *preview = screen.list.items[view.selection].preview;
    if (preview) {
        picker_draw_surface(preview, PREVIEW_AREA.x, PREVIEW_AREA.y, PREVIEW_AREA.w, PREVIEW_AREA.h);
    } else {
        ui_fill_rect(PREVIEW_AREA.x, PREVIEW_AREA.y, PREVIEW_AREA.w, PREVIEW_AREA.h, 0, 0, 0);
    }
    ui_fill_rect(LIST_BOX.x, LIST_BOX.y, LIST_BOX.w, LIST_BOX.h, 255, 255, 255);
    ui_outline_rect(LIST_BOX.x, LIST_BOX.y, LIST_BOX.w, LIST_BOX.h, 0, 0, 0);
    // The heading is drawn only when the background picture, which would carry it, is missing.
    if (!screen.background) {
        text_colour(255, 255, 255);
        draw_text("Which scenario?", 48, 39, TEXT_UNCLIPPED);
    }
    widget_draw(screen.scroll_bar, 0);
    widget_draw(CANCEL_BUTTON, 0);
    const int32_t selected_row = view.selection - view.top;
    // The highlight is drawn only while the selection is among the visible rows.
    if (selected_row >= 0 && selected_row < LIST_VISIBLE_ROWS) {
        ui_fill_rect(SELECTED_ROW_LEFT, LIST_ROWS.y + LIST_ROW_HEIGHT * selected_row, SELECTED_ROW_WIDTH,
                     LIST_ROW_HEIGHT, 0, 255, 255);
    }
    ui_outline_rect(LIST_ROWS.x, LIST_ROWS.y, LIST_ROWS.w, LIST_ROWS.h, 0, 0, 0);
    const TextClip clip = {(float)LIST_ROWS.x, (float)LIST_ROWS.y, (float)LIST_ROWS.w, (float)LIST_ROWS.h};
    text_colour(0, 0, 0);
    for (int32_t row = 0; row < LIST_VISIBLE_ROWS && view.top + row < view.count; row++) {
        // Names are drawn clipped to the rows' box, one per 16-pixel row, stopping at the list's
        // end.
        draw_text(screen.list.items[view.top + row].name, NAME_LEFT, NAME_TOP + LIST_ROW_HEIGHT * row, clip);
    }
    compose_frame_end();
    show_composed_frame();
}

enum ListChoice { LIST_STAYS, LIST_CHOSEN, LIST_CANCELLED };

/* One pass of input; sets *redraw when something the screen shows changed. */
static ListChoice list_pass(ScenarioListScreen *screen, ClickGate *gate, int *last_x, int *last_y, bool *redraw)
{
    ListView &view = screen->view;
    const int32_t button = sample_menu_input();
    *redraw = button == MENU_INPUT_RESIZED;
    const uint16_t command = input.player_command;
    // The view before this pass is kept to detect whether the selection or top moved.
    const ListView before = view;

    if ((command & CMD_FORWARD) && list_move_up(&view)) {
        play_sound(SOUND_PICKER_MOVE);
    }
    if ((command & CMD_BACKWARD) && list_move_down(&view)) {
        play_sound(SOUND_PICKER_MOVE);
    }
    list_wheel(&view, input.wheel_steps);

    const PickerPointer pointer = picker_pointer(last_x, last_y);
    // A left press counts only when the click gate accepts it.
    const bool click = button == SDL_BUTTON_LEFT && click_gate_takes(gate);
    ListChoice choice = LIST_STAYS;
    // The scroll bar comes first, then Cancel, then the entries; after the bar has moved top, the
    // selection is pulled back into view.
    if (click && widget_contains(screen->scroll_bar, pointer.x, pointer.y)) {
        if (SCROLL_BAR_WIDGET.pointer) {
            SCROLL_BAR_WIDGET.pointer(screen->scroll_bar, pointer.x, pointer.y);
        }
        list_follow_top(&view);
    } else if (click && widget_contains(CANCEL_BUTTON, pointer.x, pointer.y)) {
        choice = LIST_CANCELLED;
    } else if (pointer.moved || click) {
        const int32_t entry = list_entry_at(view, pointer.x, pointer.y);
        if (entry >= 0) {
            view.selection = entry;
            if (click) {
                choice = LIST_CHOSEN;
            }
        }
    }
    // The attack and action commands act only when the pointer has not already decided this pass.
    if (choice == LIST_STAYS && (command & CMD_ATTACK)) {
        request_sound(SOUND_CODE_PICKER_BACK);
        choice = LIST_CANCELLED;
    } else if (choice == LIST_STAYS && (command & CMD_ACTION)) {
        request_sound(SOUND_CODE_PICKER_SELECT);
        choice = LIST_CHOSEN;
    }
    *redraw = *redraw || view.selection != before.selection || view.top != before.top;
    return choice;
}

bool scenario_list_run()
{
    ClickGate gate = click_gate_open();
    ScenarioListScreen screen = {};
    find_scenarios(&screen.list);
    screen.view = list_view_open(screen.list.count, preselection(screen.list));
    // The scroll bar points into `screen.view`, so reassigning the view after an import keeps it
    // valid.
    screen.scroll = ScrollBar{&screen.view.top, &screen.view.count};
    screen.scroll_bar = Widget{&SCROLL_BAR_WIDGET, 82, 338, 258, 354, &screen.scroll};
    screen.background = picker_screen_open(LIST_BACKGROUND_ID);

    // The last position is seeded with the current pointer so the first pass does not see a move
    // and select the entry under it.
    int last_x = (int)input.strafe_accum, last_y = (int)input.forward_accum;
    ListChoice choice = LIST_STAYS;
    scenario_list_draw(screen);
    bool redraw = false;
    while (choice == LIST_STAYS) {
        if (redraw) {
            scenario_list_draw(screen);
        }
        wait_next_tick();
        choice = list_pass(&screen, &gate, &last_x, &last_y, &redraw);
        // After an import the list is rebuilt and reopened on the preselection, since old indices
        // no longer apply.
        if (drop_waiting() && import_dropped_files()) {
            scenario_list_free(&screen.list);
            find_scenarios(&screen.list);
            screen.view = list_view_open(screen.list.count, preselection(screen.list));
            redraw = true;
        }
    }

    if (choice == LIST_CHOSEN) {
        SDL_free(savegame_paths.requested_scenario_path);
        // The chosen path's ownership moves to `requested_scenario_path`, and the entry's pointer
        // is cleared so the string now belongs there only.
        savegame_paths.requested_scenario_path = screen.list.items[screen.view.selection].path;
        screen.list.items[screen.view.selection].path = nullptr;
    }
    SDL_DestroySurface(screen.background);
    scenario_list_free(&screen.list);
    return choice == LIST_CHOSEN;
}
