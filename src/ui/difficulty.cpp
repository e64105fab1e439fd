/*
 * Runs the difficulty picker: a background picture with four clickable choice squares and a Cancel
 * button. difficulty_run loops once per tick; keyboard moves change the selection, pointer hovers
 * and clicks can override it, and it redraws only on a change or a resize. It returns the chosen
 * index, or -1 when the player backs out.
 */
#include "audio/audio.h"
#include "platform/events.h"
#include "platform/input.h"
#include "platform/video.h"
#include "state/game_state.h"
#include "ui/picker_moves.h"
#include "ui/picker_screen.h"
#include "ui/widgets.h"

constexpr uint16_t DIFFICULTY_BACKGROUND_ID = 128;
const Widget DIFFICULTY_CHOICES[DIFFICULTY_COUNT] = {
    {&HIT_AREA_WIDGET, 63, 73, 139, 128, nullptr},
    {&HIT_AREA_WIDGET, 63, 228, 139, 283, nullptr},
    {&HIT_AREA_WIDGET, 165, 73, 241, 128, nullptr},
    {&HIT_AREA_WIDGET, 165, 228, 241, 283, nullptr},
};
static const Widget CANCEL_BUTTON = {&PUSH_BUTTON_WIDGET, 288, 155, 308, 213, "Cancel"};

void difficulty_draw(SDL_Surface *background, int32_t selection)
{
    compose_frame_begin();
    picker_draw_surface(background, 0, 0, PICKER_WIDTH, PICKER_HEIGHT);
    const Widget &choice = DIFFICULTY_CHOICES[selection];
    // Three outlines, each one pixel further in, make a 3-pixel white frame; for choice 0 (55 by
    // 76) the innermost is 51 by 72 at (75, 65).
    for (int inset = 0; inset < 3; inset++) {
        ui_outline_rect(choice.left + inset, choice.top + inset, choice.right - choice.left - 2 * inset,
                        choice.bottom - choice.top - 2 * inset, 255, 255, 255);
    }
    widget_draw(CANCEL_BUTTON, 0);
    compose_frame_end();
    show_composed_frame();
}

static int32_t choice_at(int x, int y)
{
    for (int32_t i = 0; i < DIFFICULTY_COUNT; i++) {
        if (widget_contains(DIFFICULTY_CHOICES[i], x, y)) {
            return i;
        }
    }
    return -1;
}

int32_t difficulty_run()
{
    ClickGate gate = click_gate_open();
    SDL_Surface *background = picker_screen_open(DIFFICULTY_BACKGROUND_ID);
    // The stored difficulty is clamped so an out-of-range value still highlights one of the four
    // choices.
    int32_t selection = SDL_clamp((int32_t)game_state.difficulty, 0, DIFFICULTY_COUNT - 1);
    // The starting pointer position, kept so picker_pointer can be given it by address on each
    // pass.
    int last_x = (int)input.strafe_accum, last_y = (int)input.forward_accum;
    difficulty_draw(background, selection);
    bool redraw = false;
    int32_t chosen = -2;  /* -2 while choosing, -1 back */
    while (chosen == -2) {
        if (redraw) {
            difficulty_draw(background, selection);
        }
        wait_next_tick();
        const int32_t button = sample_menu_input();
        const int32_t before = selection;
        selection = difficulty_move(selection, input.player_command);
        if (selection != before) {
            play_sound(SOUND_PICKER_MOVE);
        }
        const PickerPointer pointer = picker_pointer(&last_x, &last_y);
        const bool click = button == SDL_BUTTON_LEFT && click_gate_takes(&gate);
        // Only movement or a click retargets the selection, so a still pointer over a square does
        // not undo keyboard moves every tick.
        const int32_t hit = pointer.moved || click ? choice_at(pointer.x, pointer.y) : -1;
        if (hit >= 0) {
            selection = hit;
        }
        // A click on a choice wins, then a click on Cancel, then Attack (back), then Action (the
        // highlighted choice).
        if (click && hit >= 0) {
            chosen = selection;
        } else if (click && widget_contains(CANCEL_BUTTON, pointer.x, pointer.y)) {
            play_sound(SOUND_PICKER_DONE);
            chosen = -1;
        } else if (input.player_command & CMD_ATTACK) {
            chosen = -1;
        } else if (input.player_command & CMD_ACTION) {
            chosen = selection;
        }
        // `before` was taken ahead of both keyboard and pointer changes, so either one triggers
        // the redraw on the next pass.
        redraw = button == MENU_INPUT_RESIZED || selection != before;
    }
    SDL_DestroySurface(background);
    return chosen;
}
