/* The system's file dialogs for saved games and scenario files. A dialog
 * answers on a thread of SDL's choosing; its callback only hands the
 * chosen path over (a copy, then the published answer, then a wake-up
 * event), and the main thread, which waits for the answer while passing
 * events through the system-event filter, stores the path and remembers
 * its folder. */
#pragma once

#include <SDL3/SDL.h>

/* DIALOG_FAILED: no dialog could be shown (no helper program for it on
 * the system, or the helper failed). */
enum FileDialogAnswer { DIALOG_CANCELLED = 0, DIALOG_CHOSEN = 1, DIALOG_FAILED = 2, DIALOG_OPEN = -1 };

constexpr size_t FILE_DIALOG_FAILURE_SIZE = 512;

struct FileDialogState {
    SDL_AtomicInt answer;  /* FileDialogAnswer */
    /* The callback's copy of the chosen path; read by the main thread only
     * once the answer is DIALOG_CHOSEN. */
    char *chosen;
    /* Why no dialog was shown, for the player; read by the main thread only
     * once the answer is DIALOG_FAILED. */
    char failure[FILE_DIALOG_FAILURE_SIZE];
};
extern FileDialogState file_dialog;

/* Each runs its dialog and waits for the answer; true when a file was
 * chosen. False when it was cancelled, or when it could not be shown:
 * then the answer is DIALOG_FAILED and file_dialog.failure says why. A
 * saved game's folder goes to the "SaveDir" setting and its path
 * to savegame_path when saving, but to *chosen (an owned string, replaced)
 * when loading: any file can be picked, and only one that has been read
 * as a saved game may become the target of the next Save. A scenario's
 * path goes to requested_scenario_path and its folder to
 * "LoadScenarioDir". */
bool choose_savegame_for_load(char **chosen);
bool choose_savegame_for_save();
bool choose_scenario();

/* The dialogs' callbacks, possibly on another thread. */
void SDLCALL on_savegame_chosen(void *user, const char *const *files, int filter);
void SDLCALL on_scenario_chosen(void *user, const char *const *files, int filter);

/* The main thread's half once a dialog has started: waits for the answer
 * (a quit asked for meanwhile ends the dialog's own process, which would
 * outlive the program, and then the program),
 * then moves a chosen path into *target (replacing it) and makes *folder
 * the path up to its last directory separator, saving the configuration;
 * a path without a separator only forgets the folder. */
bool file_dialog_finish(char **target, char **folder);
