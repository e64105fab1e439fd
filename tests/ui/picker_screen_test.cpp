/* What the new-game flow's two screens show, drawn on SDL's dummy video
 * driver in the picker's own frame and read back: the selected scenario's
 * preview at its place (a black box for one without), the scroll bar's
 * thumb only for lists longer than eleven rows and following the top row,
 * and the difficulty's outlines following the arrows. */
#include "platform/input.h"
#include "platform/video.h"
#include "ui/font.h"
#include "ui/picker_moves.h"
#include "ui/picker_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// An RGB triple compared field by field; read_back asks SDL for no alpha, so two pixels that
// differ only in transparency compare equal.
struct Colour {
    uint8_t r, g, b;
    bool operator==(const Colour &) const = default;
};
// Colours expected in the read-back frame; DARK is only the fill of the difficulty test's own
// background, so a pixel still DARK there was not drawn over.
constexpr Colour BLACK = {0, 0, 0};
constexpr Colour WHITE = {255, 255, 255};
constexpr Colour CYAN = {0, 255, 255};
constexpr Colour RED = {220, 20, 20};
constexpr Colour DARK = {40, 50, 60};
constexpr Colour TRACK = {171, 171, 171};

// Each test gets a renderer sized to the picker frame with the font texture built, and SDL is shut
// down after it, so no drawing carries over from one test to the next.
class PickerScreens : public ::testing::Test {
protected:
    // The last frame read back, row by row, PICKER_WIDTH pixels to a row; at() indexes it, so
    // read_back must run after each draw and before any at() call.
    std::vector<Colour> shown;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        video_configure(PICKER_WIDTH, PICKER_HEIGHT);
        build_font_texture();
    }
    void TearDown() override
    {
        video_close();
        SDL_Quit();
    }

    // A new RGBA32 surface filled with one colour; the caller owns it and must destroy it, as
    // free_list and the difficulty test do.
    static SDL_Surface *solid(int w, int h, Colour c)
    {
        SDL_Surface *s = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
        SDL_FillSurfaceRect(s, nullptr, SDL_MapSurfaceRGB(s, c.r, c.g, c.b));
        return s;
    }
    /* The composed frame the screen just showed. */
    void read_back()
    {
        // The screens compose into the frame's target texture, so the renderer is pointed at it
        // for the read and pointed back at the window (nullptr) once the copy is taken.
        SDL_SetRenderTarget(video.renderer, video.target_texture);
        SDL_Surface *shot = SDL_RenderReadPixels(video.renderer, nullptr);
        ASSERT_NE(shot, nullptr) << SDL_GetError();
        // Resizing and clearing first keeps the buffer exactly one frame in size, whatever an
        // earlier read left in it.
        shown.assign((size_t)PICKER_WIDTH * PICKER_HEIGHT, Colour{});
        for (int y = 0; y < PICKER_HEIGHT; y++) {
            for (int x = 0; x < PICKER_WIDTH; x++) {
                Colour &c = shown[(size_t)y * PICKER_WIDTH + x];
                SDL_ReadSurfacePixel(shot, x, y, &c.r, &c.g, &c.b, nullptr);
            }
        }
        SDL_DestroySurface(shot);
        SDL_SetRenderTarget(video.renderer, nullptr);
    }
    Colour at(int x, int y) const { return shown[(size_t)y * PICKER_WIDTH + x]; }

    /* A list screen of `count` entries, entry 0 with a preview larger than
     * its box, the others without. */
    struct ListScreen {
        ScenarioListScreen screen = {};
        // Each item's name points into the matching string in names, so names must not change once
        // the items are filled.
        std::vector<ScenarioInfo> items;
        std::vector<std::string> names;
    };
    static void make_list(ListScreen &l, int count)
    {
        l.names.clear();
        l.items.assign((size_t)count, ScenarioInfo{});
        for (int i = 0; i < count; i++) {
            // All names are made before any pointer is taken: a push_back that grows the vector
            // may move the strings and leave earlier data() pointers dangling.
            l.names.push_back("Scenario " + std::to_string(i + 1));
        }
        for (int i = 0; i < count; i++) {
            // Only entry 0 has a preview, 120 by 90 red, larger than the 96 by 64 box the first
            // test checks, so that test sees the cut; the others leave the box to be drawn black.
            l.items[i] = {i == 0 ? solid(120, 90, RED) : nullptr, l.names[i].data(), nullptr};
        }
        ScenarioListScreen &s = l.screen;
        s.list.items = l.items.data();
        s.list.count = count;
        s.view = list_view_open(count, 0);
        // The bar reads the top row and the count through pointers into this screen's own view, so
        // it follows later changes to view.top, and the ListScreen must stay where make_list
        // filled it.
        s.scroll = ScrollBar{&s.view.top, &s.view.count};
        // The bar spans rows 82 to 258 and columns 338 to 354; the scroll test reads its middle
        // column, 346.
        s.scroll_bar = Widget{&SCROLL_BAR_WIDGET, 82, 338, 258, 354, &s.scroll};
        s.background = nullptr;
    }
    // Null previews need no check: SDL_DestroySurface does nothing for nullptr.
    static void free_list(ListScreen &l)
    {
        for (ScenarioInfo &item : l.items) {
            SDL_DestroySurface(item.preview);
        }
    }
};

TEST_F(PickerScreens, ThePreviewFillsItsBoxOrTheBoxIsBlack)
{
    ListScreen l;
    make_list(l, 3);
    scenario_list_draw(l.screen);
    read_back();
    // The box covers columns 231 to 326 and rows 17 to 80, 96 by 64 pixels; the 120 by 90 preview
    // is cut to it, not scaled.
    EXPECT_EQ(at(231, 17), RED) << "its top-left corner";
    EXPECT_EQ(at(231 + 95, 17 + 63), RED) << "its bottom-right corner";
    EXPECT_EQ(at(230, 40), CYAN) << "nothing left of the box";
    EXPECT_EQ(at(231 + 96, 40), CYAN) << "cut at the box's right";
    EXPECT_EQ(at(260, 16), CYAN) << "nothing above the box";
    EXPECT_EQ(at(260, 17 + 64), CYAN) << "cut at the box's bottom";

    // Entry 1 has no preview, so the same box must be filled black and nothing around it changed.
    l.screen.view.selection = 1;
    scenario_list_draw(l.screen);
    read_back();
    EXPECT_EQ(at(231, 17), BLACK);
    EXPECT_EQ(at(231 + 95, 17 + 63), BLACK);
    EXPECT_EQ(at(230, 40), CYAN);
    EXPECT_EQ(at(260, 17 + 64), CYAN);
    free_list(l);
}

TEST_F(PickerScreens, TheScrollThumbShowsForMoreThanElevenScenariosAndFollowsTheTopRow)
{
    struct Case {
        int count, top;
        int thumb_top;  /* -1: no thumb */
    };
    /* The track runs from 15 below the bar's top over its height less 46. */
    const Case cases[] = {
        {11, 0, -1},
        {12, 0, 82 + 15},
        {12, 1, 82 + 15 + 130},
        {21, 0, 82 + 15},
        {21, 5, 82 + 15 + 65},
        {21, 10, 82 + 15 + 130},
    };
    // The thumb moves over a track of 258 - 82 - 46 = 130 rows in proportion to top / (count -
    // 11): with 21 rows the last top is 10, so top 5 puts the thumb 65 rows down; with 12 rows,
    // top 1 is already the last top and gives all 130.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " scenarios from row " + std::to_string(c.top));
        ListScreen l;
        make_list(l, c.count);
        l.screen.view.top = c.top;
        l.screen.view.selection = c.top;
        scenario_list_draw(l.screen);
        read_back();
        if (c.thumb_top < 0) {
            // With eleven rows or fewer the whole column between the bar's ends, 17 rows in from
            // each, stays white.
            for (int y = 82 + 17; y < 258 - 17; y++) {
                ASSERT_EQ(at(346, y), WHITE) << "no track and no thumb, row " << y;
            }
        } else {
            // Eight rows into the thumb is its white face; its first row is the black outline.
            EXPECT_EQ(at(346, c.thumb_top + 8), WHITE) << "the thumb";
            EXPECT_EQ(at(346, c.thumb_top), BLACK) << "its outline";
            // The track is sampled on whichever side has room: a thumb at 97 is checked below it
            // at 121, a thumb at 162 or 227 above it at 154 or 219.
            const int outside = c.thumb_top > 82 + 40 ? c.thumb_top - 8 : c.thumb_top + 24;
            EXPECT_EQ(at(346, outside), TRACK) << "the track beside it";
        }
        free_list(l);
    }
}

TEST_F(PickerScreens, TheDifficultyOutlinesFollowTheArrows)
{
    struct Case {
        uint16_t arrow;
        int32_t selection;  /* after it */
    };
    /* From the third choice (bottom left), as the default difficulty. */
    const Case cases[] = {
        {CMD_TURN_RIGHT, 3}, {CMD_FORWARD, 1}, {CMD_TURN_LEFT, 0}, {CMD_FORWARD, 0},
        {CMD_BACKWARD, 2},   {CMD_TURN_LEFT, 2}, {CMD_TURN_RIGHT, 3},
    };
    SDL_Surface *background = solid(PICKER_WIDTH, PICKER_HEIGHT, DARK);
    // The choices form a 2 by 2 grid, 0 and 1 on top, 2 and 3 below; the cases show an arrow off
    // the grid's edge keeps the selection, as forward from 0 or left from 2.
    int32_t selection = 2;
    for (const Case &c : cases) {
        // The move is checked before drawing, so a wrong move fails here rather than as a wrong
        // outline.
        selection = difficulty_move(selection, c.arrow);
        ASSERT_EQ(selection, c.selection);
        SCOPED_TRACE("choice " + std::to_string(selection));
        difficulty_draw(background, selection);
        read_back();
        for (int32_t choice = 0; choice < DIFFICULTY_COUNT; choice++) {
            const Widget &w = DIFFICULTY_CHOICES[choice];
            const int middle = (w.top + w.bottom) / 2;
            for (int inset = 0; inset < 3; inset++) {
                // The outline is three pixels thick; its left side is sampled at mid-height and
                // its bottom at mid-width, white on the selected choice and untouched DARK on the
                // others.
                EXPECT_EQ(at(w.left + inset, middle), choice == selection ? WHITE : DARK)
                    << "left outline " << inset << " of choice " << choice;
                EXPECT_EQ(at((w.left + w.right) / 2, w.bottom - 1 - inset), choice == selection ? WHITE : DARK)
                    << "bottom outline " << inset << " of choice " << choice;
            }
            // The fourth column in is DARK for every choice, so the outline is no thicker than
            // three and the inside is not painted over.
            EXPECT_EQ(at(w.left + 3, middle), DARK) << "three outlines only";
        }
    }
    SDL_DestroySurface(background);
}

}  // namespace
