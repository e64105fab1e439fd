/* A 320 × 200 window on SDL's dummy video driver with the built-in font,
 * drawing into the frame's target texture, whose pixels the tests read
 * back. */
#pragma once

#include "platform/video.h"
#include "ui/font.h"

#include <gtest/gtest.h>

#include <vector>

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb &) const = default;
};

class UiCanvas : public ::testing::Test {
public:
    static constexpr int WIDTH = 320;
    static constexpr int HEIGHT = 200;

protected:
    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)) << SDL_GetError();
        video_configure(WIDTH, HEIGHT);
        build_font_texture();
        ASSERT_NE(video.font_texture, nullptr);
        /* The window's own events of its creation are of no interest. */
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        begin();
    }
    void TearDown() override
    {
        video_close();
        SDL_Quit();
    }

    /* Starts a drawing on the target, cleared to `background`. */
    void begin(Rgb background = {0, 0, 0})
    {
        SDL_SetRenderTarget(video.renderer, video.target_texture);
        SDL_SetRenderDrawColor(video.renderer, background.r, background.g, background.b, 255);
        SDL_RenderClear(video.renderer);
    }

    /* The target's pixels, row by row. */
    std::vector<Rgb> read()
    {
        SDL_Surface *shot = SDL_RenderReadPixels(video.renderer, nullptr);
        EXPECT_NE(shot, nullptr) << SDL_GetError();
        std::vector<Rgb> pixels(WIDTH * HEIGHT);
        if (!shot) {
            return pixels;
        }
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                Rgb &p = pixels[y * WIDTH + x];
                SDL_ReadSurfacePixel(shot, x, y, &p.r, &p.g, &p.b, nullptr);
            }
        }
        SDL_DestroySurface(shot);
        return pixels;
    }
};
