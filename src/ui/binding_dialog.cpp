#include "ui/binding_dialog.h"

/* Stand-in until the dialogs land. */
void binding_dialog_open(BindingDialogKind) {}
