/* The screenshot key: the frame the player sees, written as a PNG file
 * into the user's pictures folder. It is no bindable action; the event
 * filter takes it wherever the program reads events. Main thread only. */
#pragma once

#include <SDL3/SDL.h>
#include <cstdio>

constexpr SDL_Scancode SCREENSHOT_KEY = SDL_SCANCODE_F12;

/* Creates folder + "stahlport-YYYY-MM-DD-HHMMSS.png" for `when`, or the
 * same name with "-2", "-3", ... before ".png" when that is taken: never
 * over anything that exists. The file open for writing and its path
 * (owned) in *path; none, with SDL's error set, when no name can be made. */
FILE *screenshot_create_file(const char *folder, const SDL_DateTime &when, char **path);

/* Writes the frame on screen into `folder` (created when missing) under a
 * name made from `when`. What is on screen is target_texture, where the
 * FrameBuffer goes through its Palette and menus, dialogs and pictures
 * are drawn over it, at the frame's own size before scaling, or, while
 * the detailed 3D view is shown, the window's picture at its own size:
 * when it is the FrameBuffer alone the file holds its indices and the
 * Palette, else its red, green and blue. The path written (owned), or none after the
 * failure has been logged; the game is not disturbed either way. */
char *screenshot_save(const char *folder, const SDL_DateTime &when);

/* Where shots go: "stahlport/" in the user's pictures folder (on Linux
 * the one the user-dirs file names, else ~/Pictures), created when
 * missing; the preferences folder's "screenshots/" when that cannot be
 * made. Owned; none, with SDL's error set, when there is no folder. */
char *screenshot_folder();

/* The key's work: screenshot_save into screenshot_folder, named by the
 * local time now. */
void take_screenshot();
