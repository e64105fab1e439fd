/* The menu bar: navigation rules on their own, then passes of the menu
 * loop fed with events on SDL's dummy drivers. */
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "base/strings.h"
#include "persist/config.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/input.h"
#include "resources/game_data.h"
#include "resources/resource_file.h"
#include "state/game_state.h"
#include "state/world.h"
#include "support/fifo_watchdog.h"
#include "support/temp_folder.h"
#include "ui/dialog_answer.h"
#include "ui/menu_bar.h"
#include "ui/ui_canvas.h"
#include "writer/encoders.h"
#include "writer/fork_writer.h"
#include "writer/savegame_scenario.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

void set_game(bool playing, const char *savegame_path)
{
    game_state.outcome = playing ? OUTCOME_PLAYING : OUTCOME_NONE;
    SDL_free(savegame_paths.savegame_path);
    savegame_paths.savegame_path = savegame_path ? SDL_strdup(savegame_path) : nullptr;
    menu_update_enabled();
}

// Right from nothing opens File, the first title; Left from nothing opens Options, the last.
// Stepping past either end closes the bar, and any other command leaves the open menu unchanged.
TEST(MenuNavigation, LeftAndRightStepThroughTheMenusInBarOrder)
{
    const struct {
        int32_t open;
        uint16_t command;
        int32_t after;
    } cases[] = {
        {MENU_NONE, CMD_TURN_LEFT, MENU_OPTIONS},  {MENU_OPTIONS, CMD_TURN_LEFT, MENU_FILE},
        {MENU_FILE, CMD_TURN_LEFT, MENU_NONE},     {MENU_NONE, CMD_TURN_RIGHT, MENU_FILE},
        {MENU_FILE, CMD_TURN_RIGHT, MENU_OPTIONS}, {MENU_OPTIONS, CMD_TURN_RIGHT, MENU_NONE},
        {MENU_FILE, CMD_FORWARD, MENU_FILE},       {MENU_NONE, 0, MENU_NONE},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(menu_step_open(c.open, c.command), c.after) << "from " << c.open << " with " << c.command;
    }
}

// A negative step moves down the list, wrapping past the end: -1 from Open skips the grey save
// items and lands on Quit. A start of -1, nothing highlighted, gives the first enabled item for -1
// and the last for +1.
TEST(MenuNavigation, HighlightSkipsSeparatorsAndDisabledItemsAndWraps)
{
    const struct {
        bool playing;
        const char *savegame;
        int32_t from, steps, after;
    } cases[] = {
        /* At the title without a saved game: New Game, Load Scenario, Open, Quit. */
        {false, nullptr, FILE_OPEN, -1, FILE_QUIT},
        {false, nullptr, FILE_QUIT, -1, FILE_NEW_GAME},
        {false, nullptr, FILE_NEW_GAME, 1, FILE_QUIT},
        {false, nullptr, FILE_LOAD_SCENARIO, -1, FILE_OPEN},
        {false, nullptr, FILE_NEW_GAME, -2, FILE_OPEN},
        {false, nullptr, FILE_NEW_GAME, -4, FILE_NEW_GAME},
        {false, nullptr, -1, -1, FILE_NEW_GAME},
        {false, nullptr, -1, 1, FILE_QUIT},
        /* Playing without a saved game: Quick Load stays grey. */
        {true, nullptr, FILE_OPEN, -1, FILE_SAVE},
        {true, nullptr, FILE_SAVE, 1, FILE_OPEN},
        {true, nullptr, FILE_SAVE_AS, 1, FILE_SAVE},
        /* With one. */
        {true, "/saves/one", FILE_OPEN, -1, FILE_QUICK_LOAD},
        {false, "/saves/one", FILE_QUICK_LOAD, -1, FILE_QUIT},
    };
    for (const auto &c : cases) {
        // set_game recomputes which items are enabled before each step is checked.
        set_game(c.playing, c.savegame);
        EXPECT_EQ(menu_step_highlight(menu_bar.menus[MENU_FILE], c.from, c.steps), c.after)
            << (c.playing ? "playing" : "title") << (c.savegame ? " with a save" : "") << ", " << c.steps
            << " from " << c.from;
    }
    // In Options, Pause and Gamepad are the two ends: each steps onto the other by wrapping.
    set_game(false, nullptr);
    const Menu &options = menu_bar.menus[MENU_OPTIONS];
    EXPECT_EQ(menu_step_highlight(options, OPTIONS_GAMEPAD, -1), OPTIONS_PAUSE);
    EXPECT_EQ(menu_step_highlight(options, OPTIONS_PAUSE, 1), OPTIONS_GAMEPAD);
}

// Only index 1 can hold the highlight, because the item named Grey is built with a third field of
// 1. Every step count lands back on index 1, and with no item that can hold it the highlight stays
// at -1.
TEST(MenuNavigation, AHighlightWithNowhereElseToGoStays)
{
    const MenuItem only = {"Only", nullptr, 0};
    const MenuItem grey = {"Grey", nullptr, 1};
    const Widget items[] = {
        {&SEPARATOR_WIDGET, 20, 0, 36, 100, nullptr},
        {&MENU_ITEM_WIDGET, 36, 0, 52, 100, &only},
        {&MENU_ITEM_WIDGET, 52, 0, 68, 100, &grey},
    };
    const Menu menu = {"M", items, 3, 19, 0, 69, 101, -1};
    EXPECT_EQ(menu_step_highlight(menu, 1, -1), 1);
    EXPECT_EQ(menu_step_highlight(menu, 1, 3), 1);
    EXPECT_EQ(menu_step_highlight(menu, -1, -1), 1);
    const Menu none_enabled = {"M", items + 2, 1, 19, 0, 69, 101, -1};
    EXPECT_EQ(menu_step_highlight(none_enabled, -1, -1), -1);
}

/* Fixed points of the bar and the menus, in frame pixels. */
constexpr int FILE_TITLE_X = 30, OPTIONS_TITLE_X = 80, TITLE_Y = 10;
constexpr int FILE_X = 60, OPTIONS_X = 100;
// Item rows start at y 20 and are 16 pixels tall, and +8 aims at the middle of the row; item 2
// gives 20 + 32 + 8 = 60.
constexpr int row_y(int item) { return 20 + item * 16 + 8; }

class MenuLoop : public UiCanvas {
protected:
    // home becomes XDG_DATA_HOME, so the config file lands there. data holds the scenarios, saved
    // games and other files the tests write.
    TempFolder home;
    TempFolder data;

    void SetUp() override
    {
        UiCanvas::SetUp();
        config_close();
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", home.path.c_str(), true);
        settings_defaults();
        settings.sound_flags = 0;
        // Every switch starts off, so each Options toggle below goes from off to on.
        settings.mouse = settings.governor = settings.fullscreen = false;
        settings.move_flags = 0;
        menu_bar_reset();
        // Cleared here, so the right-click test can see whether menu_run zeroes strafe_accum.
        input.strafe_accum = input.forward_accum = 0;
        set_game(false, nullptr);
    }
    void TearDown() override
    {
        menu_bar_reset();
        config_close();
        settings_defaults();
        savegame_paths_free();
        game_state.outcome = OUTCOME_NONE;
        resources_close_all();
        UiCanvas::TearDown();
    }

    // Every pushed event carries the game window's id.
    static SDL_WindowID window() { return SDL_GetWindowID(video.window); }
    static void key(SDL_Scancode scancode)
    {
        SDL_Event e = {};
        e.type = SDL_EVENT_KEY_DOWN;
        e.key.windowID = window();
        e.key.scancode = scancode;
        e.key.down = true;
        SDL_PushEvent(&e);
    }
    static void move(int x, int y)
    {
        SDL_Event e = {};
        e.type = SDL_EVENT_MOUSE_MOTION;
        e.motion.windowID = window();
        e.motion.x = (float)x;
        e.motion.y = (float)y;
        SDL_PushEvent(&e);
    }
    // A single left click by default, placed at frame pixel coordinates.
    static void click(int x, int y, uint8_t button = SDL_BUTTON_LEFT)
    {
        SDL_Event e = {};
        e.type = SDL_EVENT_MOUSE_BUTTON_DOWN;
        e.button.windowID = window();
        e.button.button = button;
        e.button.down = true;
        e.button.clicks = 1;
        e.button.x = (float)x;
        e.button.y = (float)y;
        SDL_PushEvent(&e);
    }
    static void wheel(float y)
    {
        SDL_Event e = {};
        e.type = SDL_EVENT_MOUSE_WHEEL;
        e.wheel.windowID = window();
        e.wheel.y = y;
        SDL_PushEvent(&e);
    }
    /* One pass over the events pushed before it. What it leaves in the
     * queue is dropped: the window's own events after a mode change, and
     * the end-of-poll marker SDL leaves behind when a click ends the
     * sampling early, which would hold the next pass's events back. */
    static int32_t pass()
    {
        const int32_t result = menu_pass();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        return result;
    }
    static int32_t key_pass(SDL_Scancode scancode)
    {
        key(scancode);
        return pass();
    }
    // Returns a reference, so the tests can set the highlight directly as well as read it.
    static int32_t &highlight(int menu) { return menu_bar.menus[menu].highlighted; }

    /* The last composed frame, as menu_redraw left it on the target. */
    std::vector<Rgb> composed()
    {
        // The composed frame lives on the target texture. It is read with that texture bound and
        // the renderer is then set back to its default target.
        SDL_SetRenderTarget(video.renderer, video.target_texture);
        std::vector<Rgb> pixels = read();
        SDL_SetRenderTarget(video.renderer, nullptr);
        return pixels;
    }
    // Pixels are stored row by row, WIDTH to a row.
    static Rgb at(const std::vector<Rgb> &pixels, int x, int y) { return pixels[y * WIDTH + x]; }

    // The test only asks whether the config file exists under home, not what it contains.
    bool config_written() { return SDL_GetPathInfo((home.path + "stahlport/stahlport.ini").c_str(), nullptr); }
};

TEST_F(MenuLoop, ArrowKeysOpenTheMenusInBarOrder)
{
    const struct {
        std::vector<SDL_Scancode> keys;
        int32_t open;
    } cases[] = {
        {{SDL_SCANCODE_LEFT}, MENU_OPTIONS},
        {{SDL_SCANCODE_RIGHT}, MENU_FILE},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT}, MENU_FILE},
        {{SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT}, MENU_NONE},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT}, MENU_OPTIONS},
        {{SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT}, MENU_NONE},
    };
    // A single menu_enter serves every case; each case closes the bar first and then feeds its
    // keys one pass at a time.
    menu_enter(false);
    for (const auto &c : cases) {
        menu_bar.open_menu = MENU_NONE;
        for (SDL_Scancode k : c.keys) {
            ASSERT_EQ(key_pass(k), MENU_STAY);
        }
        EXPECT_EQ(menu_bar.open_menu, c.open) << c.keys.size() << " presses of " << c.keys[0];
    }
    menu_leave();
}

TEST_F(MenuLoop, StepsTakenWithNoMenuOpenMoveTheNextOpenedMenu)
{
    menu_enter(false);
    highlight(MENU_FILE) = FILE_NEW_GAME;
    // With no menu open, Down is held back: the highlight changes only once File opens, moving
    // from New Game to Load Scenario.
    ASSERT_EQ(key_pass(SDL_SCANCODE_DOWN), MENU_STAY);
    EXPECT_EQ(highlight(MENU_FILE), FILE_NEW_GAME) << "nothing moves while no menu is open";
    ASSERT_EQ(key_pass(SDL_SCANCODE_RIGHT), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_FILE);
    EXPECT_EQ(highlight(MENU_FILE), FILE_LOAD_SCENARIO);

    ASSERT_EQ(key_pass(SDL_SCANCODE_RIGHT), MENU_STAY);
    ASSERT_EQ(key_pass(SDL_SCANCODE_RIGHT), MENU_STAY);
    ASSERT_EQ(menu_bar.open_menu, MENU_NONE);
    highlight(MENU_OPTIONS) = OPTIONS_PAUSE;
    // Two wheel steps down, given while nothing is open, move the Options highlight from Pause to
    // Sound once Options opens.
    wheel(-2.0f);
    ASSERT_EQ(pass(), MENU_STAY);
    ASSERT_EQ(key_pass(SDL_SCANCODE_LEFT), MENU_STAY);
    EXPECT_EQ(highlight(MENU_OPTIONS), OPTIONS_SOUND) << "two wheel steps down, kept until Options opened";
    menu_leave();

    // A Down taken with nothing open, followed by menu_leave: the next menu_enter starts with no
    // pending steps.
    menu_enter(false);
    highlight(MENU_FILE) = FILE_NEW_GAME;
    key(SDL_SCANCODE_DOWN);
    ASSERT_EQ(pass(), MENU_STAY);
    menu_leave();
    menu_enter(false);
    ASSERT_EQ(key_pass(SDL_SCANCODE_RIGHT), MENU_STAY);
    EXPECT_EQ(highlight(MENU_FILE), FILE_NEW_GAME) << "leaving the menu forgets the steps";
    menu_leave();
}

TEST_F(MenuLoop, DownWalksTheFileMenuPastGreyItemsAndWraps)
{
    menu_enter(false);
    menu_bar.open_menu = MENU_FILE;
    highlight(MENU_FILE) = FILE_LOAD_SCENARIO;
    const int32_t expected[] = {FILE_OPEN, FILE_QUIT, FILE_NEW_GAME, FILE_LOAD_SCENARIO};
    for (int32_t item : expected) {
        ASSERT_EQ(key_pass(SDL_SCANCODE_DOWN), MENU_STAY);
        EXPECT_EQ(highlight(MENU_FILE), item);
    }
    // Two steps up from Load Scenario pass New Game and wrap to Quit.
    ASSERT_EQ(key_pass(SDL_SCANCODE_UP), MENU_STAY);
    ASSERT_EQ(key_pass(SDL_SCANCODE_UP), MENU_STAY);
    EXPECT_EQ(highlight(MENU_FILE), FILE_QUIT);
    menu_leave();
}

TEST_F(MenuLoop, SaveItemsAreGreyAtTheTitleAndDoNothing)
{
    menu_enter(false);
    ASSERT_EQ(key_pass(SDL_SCANCODE_RIGHT), MENU_STAY);
    const std::vector<Rgb> pixels = composed();
    for (int item : {FILE_SAVE, FILE_SAVE_AS, FILE_QUICK_LOAD}) {
        int grey = 0, black = 0;
        // Fifteen rows centred on each item's row, from x 20 to 119: the label must be drawn in
        // grey, with no black at all.
        for (int y = row_y(item) - 7; y < row_y(item) + 8; y++) {
            for (int x = 20; x < 120; x++) {
                grey += at(pixels, x, y) == Rgb{171, 171, 171};
                black += at(pixels, x, y) == Rgb{0, 0, 0};
            }
        }
        EXPECT_GT(grey, 0) << "item " << item;
        EXPECT_EQ(black, 0) << "item " << item;
    }

    /* Select on a highlight left on a grey item, then a click on it. */
    highlight(MENU_FILE) = FILE_SAVE;
    // Select on a grey highlight neither runs the item nor closes the menu.
    EXPECT_EQ(key_pass(SDL_SCANCODE_RETURN), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_FILE);
    click(FILE_X, row_y(FILE_SAVE_AS));
    EXPECT_EQ(pass(), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "a click on a grey item only closes the menu";
    // Save was not run, so still no saved-game path is set.
    EXPECT_EQ(savegame_paths.savegame_path, nullptr);
    menu_leave();
}

TEST_F(MenuLoop, PauseAlwaysShowsACheckMark)
{
    menu_enter(false);
    ASSERT_EQ(key_pass(SDL_SCANCODE_LEFT), MENU_STAY);
    std::vector<Rgb> pixels = composed();
    /* The mark's lowest corner is at (left + 5, top + 10). */
    EXPECT_EQ(at(pixels, 54 + 5, 20 + 10), (Rgb{0, 0, 0})) << "Pause";
    EXPECT_EQ(at(pixels, 54 + 5, 36 + 10), (Rgb{255, 255, 255})) << "Full Screen is off";

    highlight(MENU_OPTIONS) = OPTIONS_PAUSE;
    // Redrawn directly, without a pass, to show the new highlight.
    menu_redraw();
    pixels = composed();
    EXPECT_EQ(at(pixels, 54 + 5, 20 + 10), (Rgb{255, 255, 255})) << "white on the highlight";
    menu_leave();
}

TEST_F(MenuLoop, AnOpenMenuCastsAHalfDarkShadowBelowAndRight)
{
    for (int y = 0; y < HEIGHT; y++) {
        // Every frame pixel is set to index 255, and that palette entry becomes grey 200, so any
        // shadowed pixel reads darker than 200.
        SDL_memset(frame_buffer.pixels + frame_buffer.row_offsets[y], 0xFF, WIDTH);  /* index 255, made light grey */
    }
    SDL_Color grey = {200, 200, 200, 255};
    SDL_SetPaletteColors(video.frame_palette, &grey, 0xFF, 1);
    menu_enter(false);
    menu_bar.open_menu = MENU_FILE;
    menu_redraw();
    const std::vector<Rgb> pixels = composed();
    // (60, 183) serves as the reference shade: darker than the background but not black. Every
    // shadowed point must match it exactly.
    const Rgb shade = at(pixels, 60, 183);
    EXPECT_LT(shade.r, 200);
    EXPECT_GT(shade.r, 0);
    // Below the menu, rows 181 to 183 are shaded from x 15 to 144. To the right, columns 145 to
    // 147 are shaded from y 22 down to 180. Just outside each strip, the background stays
    // untouched.
    const struct {
        int x, y;
        bool shaded;
        const char *what;
    } points[] = {
        {12 + 3, 181, true, "below, from left + 3"},  {144, 183, true, "below, to the right edge"},
        {12 + 2, 181, false, "below, left of the strip"}, {60, 184, false, "three rows only"},
        {145, 19 + 3, true, "right, from top + 3"},   {147, 180, true, "right, down to the bottom"},
        {145, 19 + 2, false, "right, above the strip"}, {148, 100, false, "three columns only"},
    };
    for (const auto &p : points) {
        EXPECT_EQ(at(pixels, p.x, p.y), p.shaded ? shade : (Rgb{200, 200, 200})) << p.what;
    }
    menu_leave();
}

TEST_F(MenuLoop, RightClickOrBackLeavesWithNothingToDo)
{
    const struct {
        const char *what;
        void (*push)();
    } cases[] = {
        {"right click on the frame", [] { click(200, 150, SDL_BUTTON_RIGHT); }},
        {"right click on a title", [] { click(FILE_TITLE_X, TITLE_Y, SDL_BUTTON_RIGHT); }},
        {"Escape", [] { key(SDL_SCANCODE_ESCAPE); }},
    };
    for (const auto &c : cases) {
        // Each way out is tried with the bar closed and with File open.
        for (int32_t open : {MENU_NONE, MENU_FILE}) {
            menu_bar.open_menu = open;
            c.push();
            // Set to 5 just before the run, so the zero afterwards shows that menu_run cleared it.
            input.strafe_accum = 5;
            EXPECT_EQ(menu_run(false), 0) << c.what << " with menu " << open;
            EXPECT_EQ(input.strafe_accum, 0) << "the pointer is forgotten";
        }
    }
}

TEST_F(MenuLoop, OptionsSwitchesFlipTheirSettingAndSaveIt)
{
    const struct {
        int item;
        bool (*on)();
    } cases[] = {
        {OPTIONS_FULL_SCREEN, [] { return settings.fullscreen; }},
        {OPTIONS_SOUND, [] { return (settings.sound_flags & SOUND_EFFECTS) != 0; }},
        {OPTIONS_MUSIC, [] { return (settings.sound_flags & SOUND_MUSIC) != 0; }},
        {OPTIONS_GOVERNOR, [] { return settings.governor; }},
        {OPTIONS_MOUSE, [] { return settings.mouse; }},
        {OPTIONS_ALWAYS_RUN, [] { return (settings.move_flags & MOVE_ALWAYS_RUN) != 0; }},
        {OPTIONS_ALWAYS_STRAFE, [] { return (settings.move_flags & MOVE_ALWAYS_STRAFE) != 0; }},
    };
    menu_enter(false);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        const bool before = c.on();
        menu_bar.open_menu = MENU_OPTIONS;
        highlight(MENU_OPTIONS) = c.item;
        ASSERT_EQ(key_pass(SDL_SCANCODE_RETURN), MENU_STAY);
        EXPECT_EQ(c.on(), !before);
        EXPECT_EQ(menu_bar.open_menu, MENU_OPTIONS) << "the menu stays open";

        // The settings are reset and the config is closed and loaded again, so the value checked
        // comes from the file and not from memory.
        settings_defaults();
        config_close();
        config_load();
        EXPECT_EQ(c.on(), !before) << "as read back from the file";
    }
    menu_leave();
}

TEST_F(MenuLoop, SelectWithNothingHighlightedDoesNothing)
{
    menu_enter(false);
    menu_bar.open_menu = MENU_OPTIONS;
    // After menu_bar_reset, Options opens with no highlight, so neither Return nor Space runs
    // anything or writes the config.
    EXPECT_EQ(key_pass(SDL_SCANCODE_RETURN), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_OPTIONS);
    EXPECT_FALSE(config_written());
    EXPECT_EQ(key_pass(SDL_SCANCODE_SPACE), MENU_STAY);
    EXPECT_FALSE(config_written());
    menu_leave();
}

TEST_F(MenuLoop, PointerHighlightsOpensAndCloses)
{
    menu_enter(false);
    click(FILE_TITLE_X, TITLE_Y);
    ASSERT_EQ(pass(), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_FILE);
    // A click on the File title opens File and highlights its first item.
    EXPECT_EQ(highlight(MENU_FILE), FILE_NEW_GAME);

    const struct {
        int x, y;
        int32_t open, highlighted;
        const char *what;
    } moves[] = {
        {FILE_X, row_y(FILE_OPEN), MENU_FILE, FILE_OPEN, "onto an item"},
        {FILE_X, row_y(FILE_QUICK_LOAD), MENU_FILE, FILE_OPEN, "onto a grey item"},
        {FILE_X, row_y(FILE_QUICK_LOAD + 1), MENU_FILE, FILE_OPEN, "onto a separator"},
        {250, 150, MENU_FILE, FILE_OPEN, "off the menu"},
        {OPTIONS_TITLE_X, TITLE_Y, MENU_OPTIONS, OPTIONS_PAUSE, "onto the other title"},
        {OPTIONS_X, row_y(OPTIONS_MOUSE), MENU_OPTIONS, OPTIONS_MOUSE, "onto an Options item"},
    };
    for (const auto &m : moves) {
        move(m.x, m.y);
        ASSERT_EQ(pass(), MENU_STAY);
        EXPECT_EQ(menu_bar.open_menu, m.open) << m.what;
        EXPECT_EQ(highlight(m.open), m.highlighted) << m.what;
    }

    click(OPTIONS_TITLE_X, TITLE_Y);
    ASSERT_EQ(pass(), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "a click on the open menu's title closes it";
    EXPECT_EQ(highlight(MENU_OPTIONS), OPTIONS_MOUSE) << "and keeps its highlight";

    move(FILE_TITLE_X, TITLE_Y);
    ASSERT_EQ(pass(), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "moving over a title opens nothing while all are closed";

    // The menu is opened by hand here, since the hover just before opened nothing.
    menu_bar.open_menu = MENU_FILE;
    click(250, 150);
    ASSERT_EQ(pass(), MENU_STAY);
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "a click elsewhere closes the menu";
    menu_leave();
}

TEST_F(MenuLoop, ClickingAnEnabledItemRunsIt)
{
    menu_enter(false);
    menu_bar.open_menu = MENU_OPTIONS;
    click(OPTIONS_X, row_y(OPTIONS_ALWAYS_RUN));
    ASSERT_EQ(pass(), MENU_STAY);
    // The setting equals exactly MOVE_ALWAYS_RUN, because SetUp cleared move_flags.
    EXPECT_EQ(settings.move_flags, MOVE_ALWAYS_RUN);
    EXPECT_EQ(highlight(MENU_OPTIONS), OPTIONS_ALWAYS_RUN);

    /* Select in a pass in which the pointer moved takes the item under it. */
    move(OPTIONS_X, row_y(OPTIONS_GOVERNOR));
    key(SDL_SCANCODE_RETURN);
    ASSERT_EQ(pass(), MENU_STAY);
    EXPECT_TRUE(settings.governor);
    // move_flags is unchanged, so the Return ran only the item under the pointer, Governor.
    EXPECT_EQ(settings.move_flags, MOVE_ALWAYS_RUN);

    click(OPTIONS_X, row_y(OPTIONS_PAUSE));
    // Pause returns 0 instead of MENU_STAY.
    EXPECT_EQ(pass(), 0) << "Pause leaves the menu";
    menu_leave();
}

TEST_F(MenuLoop, QuitEndsTheProgramWithStatusZero)
{
    menu_enter(false);
    menu_bar.open_menu = MENU_FILE;
    highlight(MENU_FILE) = FILE_QUIT;
    key(SDL_SCANCODE_RETURN);
    // EXPECT_EXIT runs menu_pass in a child process and requires an exit status of 0.
    EXPECT_EXIT(menu_pass(), ::testing::ExitedWithCode(0), "");
    menu_leave();
}

TEST_F(MenuLoop, QuickLoadThatFailsStaysInTheMenu)
{
    // The path names a file that was never written in data, so Quick Load has nothing to read.
    set_game(true, (data.path + "missing.sav").c_str());
    menu_enter(false);
    menu_bar.open_menu = MENU_FILE;
    highlight(MENU_FILE) = FILE_QUICK_LOAD;
    EXPECT_EQ(key_pass(SDL_SCANCODE_RETURN), MENU_STAY);
    EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
    // A failed Quick Load still counts as a command: the File menu closes, but the game goes on.
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "the File menu closes after a command";
    menu_leave();
}

TEST_F(MenuLoop, AScenarioPickedInTheDialogMustOpenBeforeTheGameIsLeft)
{
    // The only case that opens is a real two-level scenario fork. A text file, a missing path and
    // a FIFO must all be refused, and the refused path is cleared.
    const std::string scenario =
        data.write("Levels/Saves (2 Levels).bin", compose_resource_fork(savegame_scenario_resources(2)));
    FifoWatchdog fifo(data.path + "pipe.bin");
    ASSERT_TRUE(fifo.made());
    const struct {
        const char *name;
        std::string path;
        bool opens;
    } cases[] = {
        {"a scenario", scenario, true},
        {"a text file", data.write_text("notes.txt", "not a resource fork\n"), false},
        {"a file that went away", data.path + "gone.bin", false},
        {"a FIFO", fifo.path, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        replace_string(&savegame_paths.requested_scenario_path, c.path.c_str());
        EXPECT_EQ(requested_scenario_opens(), c.opens);
        if (c.opens) {
            EXPECT_STREQ(savegame_paths.requested_scenario_path, c.path.c_str());
        } else {
            EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr) << "a file that does not open is dropped";
        }
    }
    // The message says what fired() reporting true would mean; the test expects it to stay false.
    EXPECT_FALSE(fifo.fired()) << "the FIFO was opened for reading";
}

TEST_F(MenuLoop, ADialogTakesThePassesUntilItCloses)
{
    // Static so that the captureless lambdas, stored in DialogClass, can reach them.
    static int draws, passes, passes_left;
    draws = passes = 0;
    passes_left = 2;
    static const DialogClass dialog = {
        [] { draws++; },
        [] {
            passes++;
            // With passes_left at 2, the first pass keeps the dialog open (1 > 0) and the second
            // closes it (0).
            return --passes_left > 0;
        },
    };
    menu_enter(false);
    menu_bar.open_menu = MENU_FILE;
    menu_open_dialog(&dialog);
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE) << "the dialog replaces the drop-down";
    // The dialog's pass reads no events, so this Escape stays queued until the menu takes the
    // input back.
    key(SDL_SCANCODE_ESCAPE);
    EXPECT_EQ(menu_pass(), MENU_STAY) << "the dialog, not the menu, has the input";
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(menu_pass(), MENU_STAY);
    EXPECT_EQ(passes, 2);
    EXPECT_EQ(menu_bar.dialog, nullptr);
    EXPECT_EQ(draws, 1) << "the redraw after closing leaves the dialog out";
    // With the dialog gone, the Escape still queued reaches the menu, which returns 0, and the
    // dialog's pass is not called again.
    EXPECT_EQ(menu_pass(), 0) << "the Escape left in the queue reaches the menu";
    EXPECT_EQ(passes, 2);
    menu_leave();
}

class PausePlaque : public MenuLoop {
protected:
    void open_resources(const Bytes &picture)
    {
        // The picture is the only resource, stored packed under id 199; menu_enter(true) is
        // expected to draw it.
        const std::vector<ForkResource> list = {{fourcc("KDAT"), 199, encode_packed_game_data(picture)}};
        resources.main_file = resource_file_open(data.write("main", compose_resource_fork(list)).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
    }
    static Bytes picture(uint16_t width, uint16_t height)
    {
        IndexedImage image{width, height, {}};
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Values run from 1 to 250, never 0, so they stand apart from the cleared frame's
                // zeros.
                image.pixels.push_back((uint8_t)(1 + (x * 7 + y * 3) % 250));
            }
        }
        return encode_raw_picture(image);
    }
    static uint8_t frame_at(int x, int y) { return frame_buffer.pixels[frame_buffer.row_offsets[y] + x]; }
    static void clear()
    {
        // The frame is zeroed before each menu_enter.
        for (int y = 0; y < HEIGHT; y++) {
            SDL_memset(frame_buffer.pixels + frame_buffer.row_offsets[y], 0, WIDTH);
        }
    }
};

TEST_F(PausePlaque, SitsInTheMiddleOfTheViewAndIsClippedToTheFrame)
{
    const struct {
        uint16_t width, height, view_height;
    } cases[] = {
        {224, 56, 160},
        {400, 300, 200},  /* larger than the frame both ways */
        {330, 20, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        open_resources(picture(c.width, c.height));
        frame_buffer.view_height = c.view_height;
        clear();
        menu_enter(true);
        // For the 400 by 300 case with a view 200 high, top = (200 - 300) / 2 = -50, so frame row
        // 0 shows picture row 50.
        const int left = (WIDTH - c.width) / 2, top = (c.view_height - c.height) / 2;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                // px and py are the frame point's coordinates in the picture; every point outside
                // the picture must still be 0.
                const int px = x - left, py = y - top;
                const bool inside = px >= 0 && px < c.width && py >= 0 && py < c.height;
                const uint8_t expected = inside ? (uint8_t)(1 + (px * 7 + py * 3) % 250) : 0;
                ASSERT_EQ(frame_at(x, y), expected) << "at " << x << ", " << y;
            }
        }
        menu_leave();
        // menu_leave releases the plaque.
        EXPECT_EQ(menu_bar.plaque, nullptr);
        resources_close_all();
    }
    // The full height is restored for the tests that follow.
    frame_buffer.view_height = HEIGHT;
}

TEST_F(PausePlaque, AShortPictureIsSkipped)
{
    // A 10 by 10 picture cut to 50 bytes is too short: no plaque is kept and the frame stays zero.
    Bytes short_picture = picture(10, 10);
    short_picture.resize(50);
    open_resources(short_picture);
    clear();
    menu_enter(true);
    EXPECT_EQ(menu_bar.plaque, nullptr);
    EXPECT_EQ(frame_at(WIDTH / 2, HEIGHT / 2), 0);
    menu_leave();
}

TEST_F(MenuLoop, LeavingGivesTheMouseBackToAGameThatUsesIt)
{
    const struct {
        bool playing, mouse, relative;
    } cases[] = {
        {true, true, true},
        {true, false, false},
        {false, true, false},
    };
    // menu_enter always turns relative mouse mode off. menu_leave turns it back on only when a
    // game is playing with the mouse setting on.
    for (const auto &c : cases) {
        set_game(c.playing, nullptr);
        settings.mouse = c.mouse;
        SDL_SetWindowRelativeMouseMode(video.window, true);
        menu_enter(false);
        EXPECT_FALSE(SDL_GetWindowRelativeMouseMode(video.window));
        menu_leave();
        EXPECT_EQ(SDL_GetWindowRelativeMouseMode(video.window), c.relative)
            << "playing " << c.playing << ", mouse " << c.mouse;
    }
}

}  // namespace

namespace {

/* A game running on the saved-game test scenario, for the File menu's
 * saved-game commands. */
class MenuSavegames : public MenuLoop {
protected:
    std::string save_path;

    void SetUp() override
    {
        MenuLoop::SetUp();
        const std::string scenario =
            data.write("Levels/Saves (2 Levels).bin", compose_resource_fork(savegame_scenario_resources(2)));
        // The game runs on the two-level saved-game scenario: level 0 at difficulty 2, loaded
        // before the saved-game path is set.
        replace_string(&savegame_paths.current_scenario_path, scenario.c_str());
        game_tables_change_scenario(scenario.c_str());
        load_game_tables();
        game_state.level = 0;
        game_state.difficulty = 2;
        ASSERT_TRUE(load_level_map(0));
        save_path = data.path + "game.save";
        // The saved-game path points into data, but no file is written there until Save runs.
        set_game(true, save_path.c_str());
    }
    void TearDown() override
    {
        // Every global the setup touched is reset, so the next test starts from empty state.
        savegame_discard();
        release_level_map();
        free_level_graphics();
        release_game_tables();
        world = {};
        game_state = {};
        level_map = {};
        MenuLoop::TearDown();
    }
};

TEST_F(MenuSavegames, SaveWritesTheGameAndQuickLoadReadsItBack)
{
    menu_enter(true);
    menu_bar.open_menu = MENU_FILE;
    highlight(MENU_FILE) = FILE_SAVE;
    EXPECT_EQ(key_pass(SDL_SCANCODE_RETURN), MENU_STAY);
    EXPECT_TRUE(SDL_GetPathInfo(save_path.c_str(), nullptr)) << savegame.message;
    EXPECT_EQ(menu_bar.open_menu, MENU_NONE);

    // The score is changed after the save, so a Quick Load that works must bring back a different
    // score.
    game_state.score = 12345;
    menu_bar.open_menu = MENU_FILE;
    highlight(MENU_FILE) = FILE_QUICK_LOAD;
    // A Quick Load that works leaves the menu with OUTCOME_LOAD_GAME instead of MENU_STAY.
    EXPECT_EQ(key_pass(SDL_SCANCODE_RETURN), OUTCOME_LOAD_GAME);
    EXPECT_NE(game_state.score, 12345) << "the saved GameState is back";
    menu_leave();
}

TEST_F(MenuSavegames, OpeningAFileThatIsNoSavedGameLeavesSaveAndQuickLoadOnThePreviousSave)
{
    // menu_activate runs an item directly, without events or passes.
    ASSERT_EQ(menu_activate(MENU_FILE, FILE_SAVE), MENU_STAY);
    const std::vector<uint8_t> first_save = read_file_bytes(save_path);
    ASSERT_FALSE(first_save.empty()) << savegame.message;
    const std::string notes = data.write_text("notes.txt", "a document, not a saved game\n");
    const std::vector<uint8_t> notes_before = read_file_bytes(notes);

    {
        // For the Open in this block, the dialog answers with the text file's path.
        DialogAnswer answer(notes);
        EXPECT_EQ(menu_activate(MENU_FILE, FILE_OPEN), MENU_STAY);
    }
    // Opening the text file fails with this message and keeps the saved-game path from before.
    EXPECT_EQ(std::string(savegame.message), "Save file is corrupted: " + notes) << "the error box's text";
    EXPECT_STREQ(savegame_paths.savegame_path, save_path.c_str());

    game_state.score = 12345;
    EXPECT_EQ(menu_activate(MENU_FILE, FILE_SAVE), MENU_STAY);
    EXPECT_EQ(read_file_bytes(notes), notes_before) << "the document is as it was, byte for byte";
    // The new score changes the save's bytes, which shows that Save wrote to the first file and
    // not to the text file.
    EXPECT_NE(read_file_bytes(save_path), first_save) << "Save went to the previous saved game";
    game_state.score = 0;
    EXPECT_EQ(menu_activate(MENU_FILE, FILE_QUICK_LOAD), OUTCOME_LOAD_GAME) << savegame.message;
    EXPECT_EQ(game_state.score, 12345) << "Quick Load read the previous saved game";

    /* A saved game opened the same way becomes the one Save and Quick
     * Load use. */
    const std::string other = data.write("other.save", first_save);
    {
        DialogAnswer answer(other);
        EXPECT_EQ(menu_activate(MENU_FILE, FILE_OPEN), OUTCOME_LOAD_GAME) << savegame.message;
    }
    EXPECT_STREQ(savegame_paths.savegame_path, other.c_str());
}

// Lists every path under the folder, recursively and sorted, so two listings taken before and
// after a command can be compared to find any file written.
std::vector<std::string> names_in(const std::string &folder)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry &entry : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(entry.path().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> errors_logged;
// Keeps only messages of error priority or higher.
void keep_error(void *, int, SDL_LogPriority priority, const char *message)
{
    if (priority >= SDL_LOG_PRIORITY_ERROR) {
        errors_logged.emplace_back(message);
    }
}

/* A cancelled dialog leaves everything as it was and says nothing; one
 * whose helper fails says why, and nothing else changes either. */
TEST_F(MenuSavegames, ADialogCancelledOrNotShownLeavesTheGameAsItWas)
{
    const struct {
        const char *what;
        int32_t item;
        const char *savegame;  /* the saved game before */
        // Status 1 is a cancelled dialog: nothing is logged. Status 2 means no dialog could be
        // shown: exactly one error is logged, and it names zenity.
        int status;            /* the helper's */
        const char *error;     /* the start of what is logged, or none */
    } cases[] = {
        {"Save As, cancelled", FILE_SAVE_AS, "kept.save", 1, nullptr},
        {"Save without a saved game, cancelled", FILE_SAVE, nullptr, 1, nullptr},
        {"Open, cancelled", FILE_OPEN, "kept.save", 1, nullptr},
        {"Save As, no dialog", FILE_SAVE_AS, "kept.save", 2, "Cannot show a file dialog: "},
        {"Save without a saved game, no dialog", FILE_SAVE, nullptr, 2, "Cannot show a file dialog: "},
        {"Open, no dialog", FILE_OPEN, nullptr, 2, "Cannot show a file dialog: "},
    };
    SDL_LogOutputFunction old_output = nullptr;
    void *old_user = nullptr;
    SDL_GetLogOutputFunction(&old_output, &old_user);
    // The log output is redirected for the whole loop and restored after it.
    SDL_SetLogOutputFunction(keep_error, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        errors_logged.clear();
        // The previous saved game is only a path inside data; no file is created for it.
        const std::string before = c.savegame ? data.path + c.savegame : "";
        set_game(true, c.savegame ? before.c_str() : nullptr);
        const std::vector<std::string> files = names_in(data.path);
        {
            DialogAnswer answer("", c.status);
            EXPECT_EQ(menu_activate(MENU_FILE, c.item), MENU_STAY);
        }
        EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
        EXPECT_STREQ(savegame_paths.savegame_path, c.savegame ? before.c_str() : nullptr);
        EXPECT_EQ(names_in(data.path), files) << "nothing was written";
        if (c.error) {
            ASSERT_EQ(errors_logged.size(), 1u);
            // rfind with a start of 0 checks that the logged message begins with the expected
            // text.
            EXPECT_EQ(errors_logged[0].rfind(c.error, 0), 0u) << errors_logged[0];
            EXPECT_NE(errors_logged[0].find("zenity"), std::string::npos) << "what to install: " << errors_logged[0];
        } else {
            EXPECT_EQ(errors_logged, std::vector<std::string>{});
        }
    }
    SDL_SetLogOutputFunction(old_output, old_user);
}

TEST_F(MenuSavegames, NothingIsSavedWhileNoGameRuns)
{
    // Even with a saved-game path set, neither Save nor Save As creates the file while no game is
    // playing.
    for (int item : {FILE_SAVE, FILE_SAVE_AS}) {
        set_game(false, save_path.c_str());
        EXPECT_EQ(menu_activate(MENU_FILE, item), MENU_STAY);
        EXPECT_FALSE(SDL_GetPathInfo(save_path.c_str(), nullptr)) << "item " << item;
    }
}

}  // namespace
