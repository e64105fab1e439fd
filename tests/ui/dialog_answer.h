/* The system's file dialog, answered at once: SDL runs the zenity program
 * for it, and a stand-in of that name put first on the search path names
 * `answer` and ends with `status` (1 and no name: the dialog cancelled, 2:
 * the helper failed). */
#pragma once

#include "support/temp_folder.h"

#include <SDL3/SDL.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define STAHL_LEAK_CHECK_OFF() __lsan_disable()
#define STAHL_LEAK_CHECK_ON() __lsan_enable()
#endif
#endif
#ifndef STAHL_LEAK_CHECK_OFF
#define STAHL_LEAK_CHECK_OFF()
#define STAHL_LEAK_CHECK_ON()
#endif

class DialogAnswer {
public:
    explicit DialogAnswer(const std::string &answer, int status = 0)
    {
        const std::string print = answer.empty() ? "" : "printf '%s\\n' '" + answer + "'\n";
        const std::string script = bin.write_text(
            "zenity", "#!/bin/sh\n[ \"$1\" = --version ] && exit 0\n" + print + "exit " + std::to_string(status) + "\n");
        chmod(script.c_str(), 0755);
        const char *path = std::getenv("PATH");
        old_path = path ? path : "/usr/bin:/bin";
        setenv("PATH", (bin.path + ":" + old_path).c_str(), 1);
        SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "zenity");
        /* SDL keeps the record of the detached thread that runs the
         * helper until that thread ends, which may be after the test; it
         * is allocated on this thread, and SDL's frames carry no frame
         * pointers for a suppression by name to match. */
        STAHL_LEAK_CHECK_OFF();
    }
    ~DialogAnswer()
    {
        setenv("PATH", old_path.c_str(), 1);
        STAHL_LEAK_CHECK_ON();
    }
    DialogAnswer(const DialogAnswer &) = delete;
    DialogAnswer &operator=(const DialogAnswer &) = delete;

private:
    TempFolder bin;
    std::string old_path;
};
