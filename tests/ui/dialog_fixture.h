/* A menu dialog under test: SDL's dummy window at 640 x 400, a fresh user
 * storage for the configuration file, default settings, and pushed events
 * for the dialog's pass to find. */
#pragma once

#include "persist/config.h"
#include "platform/input.h"
#include "platform/video.h"
#include "support/temp_folder.h"
#include "ui/font.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Pixel {
    uint8_t r, g, b;
    bool operator==(const Pixel &) const = default;
};
constexpr Pixel BLACK = {0, 0, 0};
constexpr Pixel WHITE = {255, 255, 255};
constexpr Pixel CYAN = {0, 255, 255};
constexpr Pixel GREY = {100, 100, 100};  /* the test's background */

struct DialogTest : ::testing::Test {
    TempFolder home;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD));
        config_close();
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", home.path.c_str(), true);
        settings_defaults();
        input = {};
        input_default_bindings();
        video_configure(640, 400);
        /* What the window's creation queued is no part of any test. */
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    void TearDown() override
    {
        config_close();
        settings_defaults();
        video_close();
        frame_buffer.view_width = frame_buffer.frame_height = 0;
        SDL_Quit();
    }

    /* What `dialog_draw` puts on a grey target; at(x, y) reads it. */
    std::vector<Pixel> canvas;
    void draw(void (*dialog_draw)())
    {
        if (!video.font_texture) {
            build_font_texture();
        }
        SDL_SetRenderTarget(video.renderer, video.target_texture);
        SDL_SetRenderDrawColor(video.renderer, GREY.r, GREY.g, GREY.b, 255);
        SDL_RenderClear(video.renderer);
        dialog_draw();
        SDL_Surface *shot = SDL_RenderReadPixels(video.renderer, nullptr);
        ASSERT_NE(shot, nullptr) << SDL_GetError();
        canvas.assign((size_t)shot->w * shot->h, Pixel{});
        for (int y = 0; y < shot->h; y++) {
            for (int x = 0; x < shot->w; x++) {
                Pixel &p = canvas[(size_t)y * shot->w + x];
                SDL_ReadSurfacePixel(shot, x, y, &p.r, &p.g, &p.b, nullptr);
            }
        }
        SDL_DestroySurface(shot);
        SDL_SetRenderTarget(video.renderer, nullptr);
    }
    Pixel at(int x, int y) const { return canvas[(size_t)y * frame_buffer.view_width + x]; }

    bool config_file_exists() const
    {
        return SDL_GetPathInfo((home.path + "stahlport/stahlport.ini").c_str(), nullptr);
    }
    /* Reads the configuration file back over fresh defaults. */
    static void reload_config()
    {
        settings_defaults();
        config_close();
        config_load();
    }

    /* Runs a dialog's pass until the pushed events are used up: a drain
     * that ends early (a click, the focus leaving the rows) leaves the rest
     * of the queue behind SDL's poll marker for the next pass. */
    static bool run_passes(bool (*pass)())
    {
        bool open;
        do {
            open = pass();
        } while (open && SDL_HasEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST));
        return open;
    }

    static void push(SDL_Event &event)
    {
        event.common.timestamp = SDL_GetTicksNS();
        ASSERT_TRUE(SDL_PushEvent(&event));
    }
    static void push_key(SDL_Scancode scancode, bool repeat = false)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.scancode = scancode;
        event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
        event.key.down = true;
        event.key.repeat = repeat;
        push(event);
    }
    static void push_pad_button(SDL_GamepadButton button)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_GAMEPAD_BUTTON_DOWN;
        event.gbutton.button = (Uint8)button;
        event.gbutton.down = true;
        push(event);
    }
    static void push_joystick_button(uint8_t button)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_JOYSTICK_BUTTON_DOWN;
        event.jbutton.button = button;
        event.jbutton.down = true;
        push(event);
    }
    /* A press of mouse button `button` at frame pixel (x, y). */
    static void push_click(int x, int y, uint8_t button = SDL_BUTTON_LEFT)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        event.button.windowID = SDL_GetWindowID(video.window);
        event.button.button = button;
        event.button.down = true;
        event.button.x = (float)x + 0.5f;
        event.button.y = (float)y + 0.5f;
        push(event);
    }
    static void push_wheel(float steps)
    {
        SDL_Event event = {};
        event.type = SDL_EVENT_MOUSE_WHEEL;
        event.wheel.windowID = SDL_GetWindowID(video.window);
        event.wheel.y = steps;
        push(event);
    }
};
