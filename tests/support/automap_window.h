/* The automap's own loop in a window on SDL's dummy video driver: a main
 * resource file built from the start-up set and any extra resources, the
 * 320 x 200 mode, the default bindings without the mouse, a game in play
 * and an empty event queue; and the presses the tests feed it. */
#pragma once

#include "persist/config.h"
#include "platform/input.h"
#include "platform/video.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <vector>

inline void push_key_down(SDL_Keycode code, SDL_Scancode scancode)
{
    SDL_Event event = {};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = code;
    event.key.scancode = scancode;
    event.key.down = true;
    SDL_PushEvent(&event);
}

inline void push_pad_button(SDL_GamepadButton button, bool down)
{
    SDL_Event event = {};
    event.type = down ? SDL_EVENT_GAMEPAD_BUTTON_DOWN : SDL_EVENT_GAMEPAD_BUTTON_UP;
    event.gbutton.button = (Uint8)button;
    event.gbutton.down = down;
    SDL_PushEvent(&event);
}

class AutomapWindow : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override { open_window({}); }
    void TearDown() override
    {
        video_close();
        resources_close_all();
        SDL_Quit();
    }

    /* `extra` joins the start-up set's resources. */
    void open_window(const std::vector<ForkResource> &extra)
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        std::vector<ForkResource> list = startup_resources();
        list.insert(list.end(), extra.begin(), extra.end());
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        set_screen_mode(0);
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        input = {};
        input_default_bindings();
        settings.mouse = false;
        game_state = {};
        game_state.outcome = OUTCOME_PLAYING;
    }
};
