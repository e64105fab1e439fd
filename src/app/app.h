/* Application shell: start-up, the main loop between title, menus and
 * game, and the orderly shutdown that fatal errors and quit requests end
 * in. Everything here runs on the main thread. */
#pragma once

struct AppState {
    bool skip_title;        /* go straight to the new-game flow once */
};
extern AppState app;

void app_startup();
[[noreturn]] void app_quit();
[[noreturn]] void app_shutdown(int status);
