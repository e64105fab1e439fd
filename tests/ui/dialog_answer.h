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
    }
    ~DialogAnswer() { setenv("PATH", old_path.c_str(), 1); }
    DialogAnswer(const DialogAnswer &) = delete;
    DialogAnswer &operator=(const DialogAnswer &) = delete;

private:
    TempFolder bin;
    std::string old_path;
};
