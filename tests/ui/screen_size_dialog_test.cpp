/* The screen-size dialog: where the focus goes, and what choosing an item
 * stores and saves. */
#include "ui/screen_size_dialog.h"

#include "dialog_fixture.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

namespace {

// Each command is named by the way it moves the focus in the dialog.
constexpr uint16_t UP = CMD_FORWARD;
constexpr uint16_t DOWN = CMD_BACKWARD;
constexpr uint16_t LEFT = CMD_TURN_LEFT;
constexpr uint16_t RIGHT = CMD_TURN_RIGHT;

// By these cases the items are laid out as: sizes 0 to 3 in a 2 by 2 grid, scale modes 4 to 6 in a
// row, 7 and 8 in a row, 9 and 10 below them; a move off an edge keeps the focus. Down from the
// bottom sizes lands on the current scale mode (4 + scale_mode, as 3 down with mode 1 gives 5), up
// from a scale mode on the current size, and up from 7 or 8 again on the current scale mode.
TEST(ScreenSizeFocus, MovesByDirection)
{
    const struct {
        int32_t focus;
        uint16_t direction;
        int32_t view_size, scale_mode;
        int32_t expected;
    } cases[] = {
        /* The 2 x 2 grid of sizes. */
        {0, RIGHT, 3, 0, 1}, {1, RIGHT, 3, 0, 1}, {2, RIGHT, 3, 0, 3}, {3, RIGHT, 3, 0, 3},
        {0, LEFT, 3, 0, 0},  {1, LEFT, 3, 0, 0},  {2, LEFT, 3, 0, 2},  {3, LEFT, 3, 0, 2},
        {0, UP, 3, 0, 0},    {1, UP, 3, 0, 1},    {2, UP, 3, 0, 0},    {3, UP, 3, 0, 1},
        {0, DOWN, 3, 0, 2},  {1, DOWN, 3, 0, 3},
        /* From the bottom row down to the current scale mode. */
        {2, DOWN, 3, 0, 4},  {3, DOWN, 3, 1, 5},  {2, DOWN, 0, 2, 6},
        /* The scale modes: a row of three; up to the current size. */
        {4, RIGHT, 3, 0, 5}, {5, RIGHT, 3, 0, 6}, {6, RIGHT, 3, 0, 6},
        {6, LEFT, 3, 0, 5},  {5, LEFT, 3, 0, 4},  {4, LEFT, 3, 0, 4},
        {4, UP, 1, 0, 1},    {6, UP, 2, 0, 2},    {5, UP, 0, 1, 0},
        {4, DOWN, 3, 0, 7},  {6, DOWN, 3, 2, 7},
        /* Filtering and "Done" over view detail and widescreen. */
        {7, UP, 3, 2, 6},    {7, RIGHT, 3, 0, 8}, {7, LEFT, 3, 0, 7},  {7, DOWN, 3, 0, 9},
        {8, UP, 3, 1, 5},    {8, LEFT, 3, 0, 7},  {8, RIGHT, 3, 0, 8}, {8, DOWN, 3, 0, 10},
        {9, UP, 3, 0, 7},    {9, RIGHT, 3, 0, 10}, {9, LEFT, 3, 0, 9}, {9, DOWN, 3, 0, 9},
        {10, UP, 3, 0, 8},   {10, LEFT, 3, 0, 9}, {10, RIGHT, 3, 0, 10}, {10, DOWN, 3, 0, 10},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(screen_size_focus_move(c.focus, c.direction, c.view_size, c.scale_mode), c.expected)
            << "from " << c.focus << " direction " << c.direction << " size " << c.view_size << " scale "
            << c.scale_mode;
    }
}

struct ScreenSizeDialog : DialogTest {
    void SetUp() override
    {
        DialogTest::SetUp();
        // Tests start with no game running; the in-game fixture below sets its own outcome.
        game_state.outcome = OUTCOME_NONE;  /* at the title screen */
    }
    void TearDown() override
    {
        // A dialog a test left open is closed with Escape and one more pass before the shared
        // teardown, so no test starts with it open.
        if (screen_size_dialog.open) {
            push_key(SDL_SCANCODE_ESCAPE);
            run_passes(screen_size_dialog_pass);
        }
        DialogTest::TearDown();
    }
    static const ScreenSizeDialogState &d() { return screen_size_dialog; }
    /* One pass per key. */
    static void keys(std::initializer_list<SDL_Scancode> list)
    {
        for (SDL_Scancode key : list) {
            push_key(key);
            run_passes(screen_size_dialog_pass);
        }
    }
    // Clicks the middle of the item's box, which lies inside it whatever the item's size.
    static void click_item(int32_t item, uint8_t button = SDL_BUTTON_LEFT)
    {
        const Widget &w = screen_size_dialog.items[item];
        push_click((w.left + w.right) / 2, (w.top + w.bottom) / 2, button);
        run_passes(screen_size_dialog_pass);
    }
};

TEST_F(ScreenSizeDialog, OpensCentredOnTheCurrentSize)
{
    settings.view_size = 1;
    screen_size_dialog_open();
    EXPECT_TRUE(d().open);
    // The focus opens on the current size, here 1.
    EXPECT_EQ(d().focus, 1);
    // A 318 by 180 box centred in the 640 by 400 frame: top 110, left 161.
    EXPECT_EQ(d().top, (400 - 180) / 2);
    EXPECT_EQ(d().left, (640 - 318) / 2);
    const Widget &done = d().items[SCREEN_SIZE_DONE_ITEM];
    // Done is a 50 by 20 button at (230, 137) within the box, laid out from the box's corner.
    EXPECT_EQ(done.top, d().top + 137);
    EXPECT_EQ(done.left, d().left + 230);
    EXPECT_EQ(done.bottom, d().top + 157);
    EXPECT_EQ(done.right, d().left + 280);
    EXPECT_STREQ((const char *)d().items[3].data, "640 x 480");
    EXPECT_EQ(d().items[SCREEN_SIZE_FILTER_ITEM].widget_class, &CHECK_BOX_WIDGET);
    EXPECT_EQ(d().items[SCREEN_SIZE_DETAIL_ITEM].widget_class, &CHECK_BOX_WIDGET);
    EXPECT_STREQ((const char *)d().items[SCREEN_SIZE_DETAIL_ITEM].data, "View Detail");
    EXPECT_STREQ((const char *)d().items[SCREEN_SIZE_WIDESCREEN_ITEM].data, "Widescreen");
    // Every item must end above the box's bottom edge at top + 180.
    for (int32_t item = 0; item < SCREEN_SIZE_ITEM_COUNT; item++) {
        EXPECT_LE(d().items[item].bottom, d().top + 180) << "item " << item << " inside the box";
    }
}

/* With no game running the size is only stored, and saved. */
TEST_F(ScreenSizeDialog, SizeChosenAtTheTitleIsOnlyStored)
{
    ASSERT_EQ(settings.view_size, 3);
    screen_size_dialog_open();
    // From size 3, up goes to 1 and left to 0.
    keys({SDL_SCANCODE_UP, SDL_SCANCODE_LEFT});
    EXPECT_EQ(d().focus, 0);
    // Return chooses the focused size and leaves the dialog open.
    keys({SDL_SCANCODE_RETURN});
    EXPECT_TRUE(d().open);
    EXPECT_EQ(settings.view_size, 0);
    // With no game running the frame keeps its 640 by 400 size; only the setting changes.
    EXPECT_EQ(frame_buffer.view_width, 640) << "the frame keeps its size";
    EXPECT_EQ(frame_buffer.frame_height, 400);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    // The value is expected to survive reloading the configuration, so choosing it also wrote it
    // out.
    reload_config();
    EXPECT_EQ(settings.view_size, 0) << "saved";

    // A click both chooses the item and moves the focus onto it.
    click_item(2);
    EXPECT_EQ(settings.view_size, 2) << "a click chooses";
    EXPECT_EQ(d().focus, 2);
    reload_config();
    EXPECT_EQ(settings.view_size, 2);
}

TEST_F(ScreenSizeDialog, ScaleModeAndFilterAreAppliedAndSaved)
{
    screen_size_dialog_open();
    // Down from size 3 with scale mode 0 lands on item 4, right then on 5.
    keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT});
    EXPECT_EQ(d().focus, 5);
    keys({SDL_SCANCODE_RETURN});
    EXPECT_EQ(settings.scale_mode, 1);
    reload_config();
    EXPECT_EQ(settings.scale_mode, 1);

    // Down from a scale mode goes to the filter check box.
    keys({SDL_SCANCODE_DOWN});
    EXPECT_EQ(d().focus, SCREEN_SIZE_FILTER_ITEM);
    keys({SDL_SCANCODE_SPACE});
    EXPECT_TRUE(settings.filter);
    // The mode starts at nearest so the checks below read what SDL reports, not this start value.
    SDL_ScaleMode mode = SDL_SCALEMODE_NEAREST;
    ASSERT_TRUE(SDL_GetTextureScaleMode(video.target_texture, &mode));
    // Turning filtering on switches the frame's target texture to linear scaling at once.
    EXPECT_EQ(mode, SDL_SCALEMODE_LINEAR);
    reload_config();
    EXPECT_TRUE(settings.filter);
    EXPECT_EQ(settings.scale_mode, 1);

    // A click on scale mode 2 chooses it; a click on the filter box flips it back off and the
    // texture returns to nearest scaling.
    click_item(6);
    EXPECT_EQ(settings.scale_mode, 2);
    click_item(SCREEN_SIZE_FILTER_ITEM);
    EXPECT_FALSE(settings.filter);
    ASSERT_TRUE(SDL_GetTextureScaleMode(video.target_texture, &mode));
    EXPECT_EQ(mode, SDL_SCALEMODE_NEAREST);
    reload_config();
    EXPECT_EQ(settings.scale_mode, 2);
    EXPECT_FALSE(settings.filter);
}

/* Keys, the pointer and the file agree on the two view settings, each
 * flipped on its own. */
TEST_F(ScreenSizeDialog, ViewDetailAndWidescreenAreFlippedAndSaved)
{
    screen_size_dialog_open();
    // From size 3: down to scale mode 4, down to the filter box, down again to view detail.
    keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN});
    EXPECT_EQ(d().focus, SCREEN_SIZE_DETAIL_ITEM);
    keys({SDL_SCANCODE_SPACE});
    EXPECT_TRUE(settings.view_detail);
    EXPECT_FALSE(settings.widescreen);
    reload_config();
    EXPECT_TRUE(settings.view_detail);
    EXPECT_FALSE(settings.widescreen);

    // Right from view detail reaches widescreen; Return flips a check box as Space does.
    keys({SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN});
    EXPECT_EQ(d().focus, SCREEN_SIZE_WIDESCREEN_ITEM);
    EXPECT_TRUE(settings.widescreen);
    click_item(SCREEN_SIZE_DETAIL_ITEM);
    EXPECT_FALSE(settings.view_detail);
    EXPECT_EQ(d().focus, SCREEN_SIZE_DETAIL_ITEM);
    reload_config();
    EXPECT_FALSE(settings.view_detail);
    EXPECT_TRUE(settings.widescreen);
    // Flipping the two view settings leaves filtering as it was.
    EXPECT_FALSE(settings.filter);
}

/* The current choice again changes and saves nothing. */
TEST_F(ScreenSizeDialog, CurrentChoiceSavesNothing)
{
    screen_size_dialog_open();
    // Return on size 3 and a click on scale mode 0 both repeat the current choices, so no
    // configuration file is written.
    keys({SDL_SCANCODE_RETURN});
    click_item(4);
    EXPECT_FALSE(config_file_exists());
    EXPECT_EQ(settings.view_size, 3);
    EXPECT_EQ(settings.scale_mode, 0);
}

TEST_F(ScreenSizeDialog, PointerFocusesAndClosingWays)
{
    screen_size_dialog_open();
    const Widget &w = d().items[6];
    SDL_Event motion = {};
    motion.type = SDL_EVENT_MOUSE_MOTION;
    // The motion is addressed to the dialog's window, as one from the real pointer would be.
    motion.motion.windowID = SDL_GetWindowID(video.window);
    motion.motion.x = (float)(w.left + 5);
    motion.motion.y = (float)(w.top + 5);
    push(motion);
    EXPECT_TRUE(run_passes(screen_size_dialog_pass));
    EXPECT_EQ(d().focus, 6) << "the pointer over an item focuses it";
    EXPECT_EQ(settings.scale_mode, 0) << "without choosing it";

    const struct {
        const char *name;
        void (*close)();
    } cases[] = {
        {"Escape", [] { push_key(SDL_SCANCODE_ESCAPE); }},
        {"right click", [] { push_click(5, 5, SDL_BUTTON_RIGHT); }},
        {"click on Done", [] {
             const Widget &done = screen_size_dialog.items[SCREEN_SIZE_DONE_ITEM];
             push_click(done.left + 2, done.top + 2);
         }},
        {"select on Done", [] { keys({SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RETURN}); }},
    };
    // The keyed way goes from size 3 down to scale mode 4, down to the filter box, right to Done
    // and chooses it; keys runs its own passes, and the pass after it finds the dialog already
    // closed.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        screen_size_dialog_open();
        c.close();
        run_passes(screen_size_dialog_pass);
        EXPECT_FALSE(d().open);
        // Closing by any of these ways writes no configuration file.
        EXPECT_FALSE(config_file_exists());
    }
}

}  // namespace

namespace {

/* Bit 0 on the current size and scale mode, the cross when filtering, the
 * focus ring on the focused item, and the title. */
TEST_F(ScreenSizeDialog, DrawsTheSettingsAndTheFocus)
{
    settings.filter = true;
    settings.widescreen = true;
    screen_size_dialog_open();
    const int left = d().left, top = d().top;
    // Filtering and widescreen are on; view detail stays off from the fixture.
    draw(screen_size_dialog_draw);
    const struct {
        int32_t item;
        Pixel inside, ring;
    } cases[] = {
        {0, WHITE, WHITE}, {1, WHITE, WHITE}, {2, WHITE, WHITE}, {3, CYAN, BLACK},
        {4, CYAN, WHITE},  {5, WHITE, WHITE}, {6, WHITE, WHITE}, {8, WHITE, WHITE},
    };
    for (const auto &c : cases) {
        const Widget &w = d().items[c.item];
        EXPECT_EQ(at(w.right - 4, w.bottom - 4), c.inside) << "item " << c.item;
        // The ring is sampled three pixels left of the item at mid-height; the check boxes other
        // than Done are left to the checks below.
        EXPECT_EQ(at(w.left - 3, (w.top + w.bottom) / 2), c.ring) << "item " << c.item;
    }
    const Widget &filter = d().items[SCREEN_SIZE_FILTER_ITEM];
    EXPECT_EQ(at(filter.left + 5, filter.top + 6), BLACK) << "the filter box is crossed";
    const Widget &wide = d().items[SCREEN_SIZE_WIDESCREEN_ITEM];
    EXPECT_EQ(at(wide.left + 5, wide.top + 6), BLACK) << "the widescreen box is crossed";
    const Widget &detail = d().items[SCREEN_SIZE_DETAIL_ITEM];
    EXPECT_EQ(at(detail.left + 5, detail.top + 6), WHITE) << "the view detail box is not";
    EXPECT_EQ(at(left + 5, top + 5), WHITE) << "box";
    EXPECT_EQ(at(left, top + 80), BLACK) << "box outline";
    // The box's last column is darker than GREY where a shadow falls.
    EXPECT_LT(at(left + 319, top + 80).r, GREY.r) << "shadow";
    // Counts black pixels in the band where the title is drawn, rows 8 to 39 and columns 51 to 299
    // of the box.
    int title_ink = 0;
    for (int y = top + 8; y < top + 40; y++) {
        for (int x = left + 51; x < left + 300; x++) {
            title_ink += at(x, y) == BLACK;
        }
    }
    EXPECT_GT(title_ink, 100) << "two lines of title";
}

}  // namespace

namespace {

/* A game in progress over the start-up resource set, with no level
 * loaded: the view draws only ceiling and floor. */
struct ScreenSizeDialogInGame : ScreenSizeDialog {
    // A temporary folder that holds the resource file written for the test.
    TempFolder data;

    void SetUp() override
    {
        ScreenSizeDialog::SetUp();
        // The start-up resource set is composed into a file named "main" and opened as the main
        // resource file.
        resources.main_file =
            resource_file_open(data.write("main", compose_resource_fork(startup_resources())).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        view_tables_alloc();
        // The size that set_screen_mode reports is stored as the setting, and must be 3 for the
        // test's starting frame.
        settings.view_size = set_screen_mode(3);
        ASSERT_EQ(settings.view_size, 3);
        view_setup(3);
        frame_inputs.weapon_hidden = 1;
        // Events queued while the mode was set are dropped, so the dialog's passes see only the
        // test's own input.
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
    }
    void TearDown() override
    {
        // The dialog is closed first, while the resources are still open; the game state is then
        // reset so the next test starts with no game.
        ScreenSizeDialog::TearDown();
        resources_close_all();
        game_state = {};
    }
};

/* The mode changes at once, the box is centred in the new frame and the
 * play state is back, from the automap too. */
TEST_F(ScreenSizeDialogInGame, SizeChangesTheScreenAtOnce)
{
    for (PlayOutcome outcome : {OUTCOME_PLAYING, OUTCOME_AUTOMAP}) {
        SCOPED_TRACE(outcome);
        game_state.outcome = outcome;
        // Each pass of the loop returns to size 3, since the previous one switched to size 0.
        settings.view_size = set_screen_mode(3);
        screen_size_dialog_open();
        EXPECT_EQ(d().left, (640 - 318) / 2);
        // Up and left move the focus from size 3 to size 0, and Return chooses it.
        keys({SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RETURN});
        // In a game the mode changes at once: size 0 gives a 320 by 200 frame.
        EXPECT_EQ(frame_buffer.screen_mode, 0);
        EXPECT_EQ(frame_buffer.view_width, 320);
        EXPECT_EQ(frame_buffer.frame_height, 200);
        EXPECT_EQ(settings.view_size, 0);
        // Choosing a size from the automap returns the game to play.
        EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
        // The box is centred again in the smaller frame, (200 - 180) / 2 = 10 and (320 - 318) / 2
        // = 1, and its items are laid out from that corner.
        EXPECT_EQ(d().top, (200 - 180) / 2);
        EXPECT_EQ(d().left, (320 - 318) / 2);
        EXPECT_EQ(d().items[0].top, d().top + 50);
        EXPECT_EQ(d().focus, 0);
        EXPECT_TRUE(d().open);
        reload_config();
        EXPECT_EQ(settings.view_size, 0);
        // Closed before the next outcome so the dialog opens afresh.
        push_key(SDL_SCANCODE_ESCAPE);
        run_passes(screen_size_dialog_pass);
    }
}

}  // namespace
