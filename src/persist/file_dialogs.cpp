#include "persist/file_dialogs.h"

#include "base/fatal.h"
#include "persist/config.h"
#include "persist/savegame_paths.h"
#include "platform/events.h"
#include "platform/video.h"

#ifdef SDL_PLATFORM_LINUX
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <unistd.h>
#endif

FileDialogState file_dialog;

/* Whatever thread this runs on, it touches nothing but the hand-over. No
 * list is SDL's word that no dialog was shown, with its reason set on this
 * thread; a list without a name, or with an empty one, is a cancel. */
static void hand_over(const char *const *files)
{
    int answer = DIALOG_CANCELLED;
    if (!files) {
        SDL_snprintf(file_dialog.failure, sizeof file_dialog.failure,
                     "Cannot show a file dialog: install zenity, or a desktop portal (%s)", SDL_GetError());
        answer = DIALOG_FAILED;
    } else if (files[0] && files[0][0]) {
        file_dialog.chosen = SDL_strdup(files[0]);
        /* Out of memory on a thread that may not stop the program: as if
         * the dialog had been cancelled. */
        answer = file_dialog.chosen ? DIALOG_CHOSEN : DIALOG_CANCELLED;
    }
    SDL_SetAtomicInt(&file_dialog.answer, answer);
    SDL_Event wake = {};
    wake.type = SDL_EVENT_USER;
    SDL_PushEvent(&wake);
}

void SDLCALL on_savegame_chosen(void *, const char *const *files, int)
{
    hand_over(files);
}

void SDLCALL on_scenario_chosen(void *, const char *const *files, int)
{
    hand_over(files);
}

static const char *last_separator(const char *path)
{
    const char *slash = SDL_strrchr(path, '/');
#ifdef SDL_PLATFORM_WINDOWS
    const char *backslash = SDL_strrchr(path, '\\');
    if (!slash || (backslash && backslash > slash)) {
        slash = backslash;
    }
#endif
    return slash;
}

#ifdef SDL_PLATFORM_LINUX
/* SDL starts the dialog as a program of its own, a child of this one,
 * and keeps no way to end it; it is started from a thread that blocks the
 * termination signals, which it keeps, so only a kill ends it. */
static void end_dialog_process()
{
    DIR *processes = opendir("/proc");
    if (!processes) {
        return;
    }
    while (const dirent *entry = readdir(processes)) {
        char *stat_path = format_alloc("/proc/%s/stat", entry->d_name);
        FILE *stat = entry->d_name[0] >= '1' && entry->d_name[0] <= '9' ? fopen(stat_path, "r") : nullptr;
        SDL_free(stat_path);
        if (!stat) {
            continue;
        }
        int pid = 0, parent = 0;
        char name[32] = "";
        if (fscanf(stat, "%d (%31[^)]) %*c %d", &pid, name, &parent) == 3 && parent == getpid() &&
            SDL_strcmp(name, "zenity") == 0) {
            kill(pid, SIGKILL);
        }
        fclose(stat);
    }
    closedir(processes);
}
#else
/* Elsewhere the dialog runs inside this program and ends with it. */
static void end_dialog_process() {}
#endif

bool file_dialog_finish(char **target, char **folder)
{
    /* The timeout only guards against a wake-up event that got lost. A
     * quit waits for the dialog's end, since SDL may start its process
     * only after the quit was asked for. */
    bool quitting = false;
    while (SDL_GetAtomicInt(&file_dialog.answer) == DIALOG_OPEN) {
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, 100)) {
            if (event.type == SDL_EVENT_QUIT) {
                quitting = true;
            } else {
                filter_system_event(&event);
            }
        }
        if (quitting) {
            end_dialog_process();
        }
    }
    if (quitting) {
        request_quit();
    }
    if (SDL_GetAtomicInt(&file_dialog.answer) != DIALOG_CHOSEN) {
        return false;
    }
    SDL_free(*target);
    *target = file_dialog.chosen;
    file_dialog.chosen = nullptr;
    SDL_free(*folder);
    *folder = nullptr;
    const char *separator = last_separator(*target);
    if (separator) {
        *folder = SDL_strndup(*target, (size_t)(separator - *target + 1));
        if (!*folder) {
            fatal_error("Out of memory");
        }
        config_save();
    }
    return true;
}

static void start_waiting()
{
    SDL_SetAtomicInt(&file_dialog.answer, DIALOG_OPEN);
}

bool choose_savegame_for_load(char **chosen)
{
    start_waiting();
    SDL_ShowOpenFileDialog(on_savegame_chosen, nullptr, video.window, nullptr, 0, settings.save_dir, false);
    return file_dialog_finish(chosen, &settings.save_dir);
}

bool choose_savegame_for_save()
{
    start_waiting();
    SDL_ShowSaveFileDialog(on_savegame_chosen, nullptr, video.window, nullptr, 0, settings.save_dir);
    return file_dialog_finish(&savegame_paths.savegame_path, &settings.save_dir);
}

bool choose_scenario()
{
    start_waiting();
    SDL_ShowOpenFileDialog(on_scenario_chosen, nullptr, video.window, nullptr, 0, settings.scenario_dir, false);
    return file_dialog_finish(&savegame_paths.requested_scenario_path, &settings.scenario_dir);
}
