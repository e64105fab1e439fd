/* The key and gamepad binding dialogs of the Options menu. */
#pragma once

enum BindingDialogKind { BINDING_DIALOG_KEYBOARD, BINDING_DIALOG_GAMEPAD };

/* Opens the dialog inside the running menu_run. */
void binding_dialog_open(BindingDialogKind kind);
