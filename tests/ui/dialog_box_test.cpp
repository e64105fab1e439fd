/* What every menu dialog shares: the first look at a pass's input, which
 * closes or redraws any dialog alike, and moving the focus. */
#include "ui/dialog_box.h"

#include "dialog_fixture.h"
#include "ui/menu_bar.h"

namespace {

// Counts calls to count_close, the close callback each case hands to dialog_sample_input, so a
// case can check that its pass closed the dialog exactly once or not at all.
int closes;
void count_close() { closes++; }

// Starts every test with no closes counted and menu_bar.redraw cleared, so a redraw seen
// afterwards can only come from the test's own pass.
struct DialogBox : DialogTest {
    void SetUp() override
    {
        DialogTest::SetUp();
        closes = 0;
        menu_bar.redraw = false;
    }
};

TEST_F(DialogBox, ResizeRedrawsCancelClosesAndAnythingElseIsTheDialogs)
{
    // Each case pushes one event (or none) and gives the result, the press and the player command
    // expected. The expected close count and redraw flag are derived from the result, so only a
    // close calls the callback and only a redraw flags the menu bar.
    const struct {
        const char *what;
        void (*push)();
        DialogInput expected;
        int32_t press;
        uint16_t command;
    } cases[] = {
        {"a resized window",
         [] {
             SDL_Event event = {};
             event.type = SDL_EVENT_WINDOW_RESIZED;
             event.window.windowID = SDL_GetWindowID(video.window);
             event.window.data1 = 700;
             event.window.data2 = 500;
             push(event);
         },
         DIALOG_INPUT_REDRAWN, MENU_INPUT_RESIZED, 0},
        {"the right button", [] { push_click(10, 10, SDL_BUTTON_RIGHT); }, DIALOG_INPUT_CLOSED, SDL_BUTTON_RIGHT, 0},
        {"Escape", [] { push_key(SDL_SCANCODE_ESCAPE); }, DIALOG_INPUT_CLOSED, 0, CMD_ATTACK},
        {"the pad's east button", [] { push_pad_button(SDL_GAMEPAD_BUTTON_EAST); }, DIALOG_INPUT_CLOSED, 0, CMD_ATTACK},
        {"the left button", [] { push_click(10, 10); }, DIALOG_INPUT_ACT, SDL_BUTTON_LEFT, 0},
        {"Return", [] { push_key(SDL_SCANCODE_RETURN); }, DIALOG_INPUT_ACT, 0, CMD_ACTION},
        {"nothing", [] {}, DIALOG_INPUT_ACT, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        closes = 0;
        menu_bar.redraw = false;
        c.push();
        // The press starts at -1, so its check also proves that the pass writes it in every case,
        // including the cases that expect 0.
        int32_t press = -1;
        EXPECT_EQ(dialog_sample_input(count_close, &press), c.expected);
        EXPECT_EQ(press, c.press);
        EXPECT_EQ(input.player_command, c.command);
        EXPECT_EQ(closes, c.expected == DIALOG_INPUT_CLOSED ? 1 : 0);
        EXPECT_EQ(menu_bar.redraw, c.expected == DIALOG_INPUT_REDRAWN);
        // Drops anything the case left queued so that it cannot reach the next case's pass.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
}

TEST_F(DialogBox, TheFocusMovesAndRedrawsOnlyWhenItChanges)
{
    int32_t focus = 2;
    // Moving the focus to where it already is returns false and leaves redraw unset. A new value
    // is stored and flags the redraw.
    EXPECT_FALSE(dialog_move_focus(&focus, 2));
    EXPECT_FALSE(menu_bar.redraw);
    EXPECT_TRUE(dialog_move_focus(&focus, 5));
    EXPECT_EQ(focus, 5);
    EXPECT_TRUE(menu_bar.redraw);
}

TEST_F(DialogBox, ItemsArePlacedInTheBoxAndHitUpToTheirExclusiveEdges)
{
    static const DialogItemLayout LAYOUT[] = {
        {&PUSH_BUTTON_WIDGET, 10, 20, 30, 60, "One"},
        {&PUSH_BUTTON_WIDGET, 30, 20, 50, 60, "Two"},
    };
    // Traced from the cases: the first and third layout numbers plus 100 are rows and the second
    // and fourth plus 200 are columns. Item 0 therefore covers x 220..259 and y 110..129, and item
    // 1 covers y 130..149. Each probe sits just on or just past one of these edges.
    const Widget items[] = {dialog_item_place(LAYOUT[0], 100, 200), dialog_item_place(LAYOUT[1], 100, 200)};
    EXPECT_STREQ((const char *)items[1].data, "Two");
    const struct {
        int x, y;
        int32_t item;
    } cases[] = {{220, 110, 0}, {259, 129, 0}, {220, 130, 1}, {260, 130, -1}, {219, 140, -1}, {240, 150, -1}};
    for (const auto &c : cases) {
        EXPECT_EQ(dialog_item_at(items, 2, c.x, c.y), c.item) << c.x << ", " << c.y;
    }
}

}  // namespace
