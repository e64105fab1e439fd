/* The key and gamepad binding dialogs of the Options menu: the twelve
 * actions with their key or button, reassigned by pressing new ones row by
 * row. The new bindings replace the player's only when the dialog closes
 * on "Ok", and the configuration is then saved. */
#pragma once

#include "platform/input.h"
#include "ui/widgets.h"

#include <cstdint>

enum BindingDialogKind { BINDING_DIALOG_KEYBOARD, BINDING_DIALOG_GAMEPAD };

/* Rows 0..11 in display order, then the two buttons. */
constexpr int32_t BINDING_ROW_COUNT = BINDING_COUNT;
constexpr int32_t BINDING_CANCEL_ITEM = 12;
constexpr int32_t BINDING_OK_ITEM = 13;
constexpr int32_t BINDING_ITEM_COUNT = 14;

/* The action index each row edits, and the row's label. */
extern const int32_t BINDING_ROW_ACTIONS[BINDING_ROW_COUNT];
extern const char *const BINDING_ROW_LABELS[BINDING_ROW_COUNT];

struct BindingDialogState {
    bool open;
    BindingDialogKind kind;
    int16_t top, left;  /* the 306 x 216 box, centred when opened */
    /* By row; copied into the player's bindings on "Ok". */
    int32_t pending_bindings[BINDING_ROW_COUNT];
    char *labels[BINDING_ROW_COUNT];  /* names of the pending bindings, owned */
    Widget items[BINDING_ITEM_COUNT];
    /* The focus, and the row the next press is assigned to while it is a
     * row. */
    int32_t current_item;
};
extern BindingDialogState binding_dialog;

/* Opens the dialog inside the running menu_run. */
void binding_dialog_open(BindingDialogKind kind);
/* The dialog's part of menu_run's redraw. */
void binding_dialog_draw();
/* One pass of menu_run while the dialog is open: assigns presses while a
 * row has the focus, navigates the buttons otherwise. False once the
 * dialog has closed. */
bool binding_dialog_pass();
