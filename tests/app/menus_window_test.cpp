/* The real program in a real window, driven as a person drives it: from no
 * arguments through the intro, the title and the scenario picker into
 * play; the in-game menu's options, screen size and key bindings; and a
 * damaged saved game named on the command line. The checks look for the
 * colours and places the menus are drawn at. */
#include "app/game_window.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <sstream>

namespace {


constexpr Rgb8 WHITE = {255, 255, 255};
constexpr Rgb8 CYAN = {0, 255, 255};
constexpr Rgb8 BLACK = {0, 0, 0};

/* A frame size and the shot's placement of it. */
struct Frame {
    int width, height;
    FramePlacement in(const Screenshot &shot) const { return place_frame(shot, width, height); }
};
constexpr Frame PICKER = {369, 331};
constexpr Frame PLAY_LARGE = {640, 480};
constexpr Frame PLAY_SMALL = {320, 200};

double share_in_frame(const Screenshot &shot, const Frame &frame, Rgb8 colour, int x0, int y0, int x1, int y1)
{
    const FramePlacement p = frame.in(shot);
    return share_of_in(shot, colour, p.x(x0), p.y(y0), p.x(x1), p.y(y1));
}

/* The picker's list with the selection cyan on visible row `row`. */
bool picker_selects_row(const Screenshot &shot, int row)
{
    const int top = 83 + 16 * row;
    return share_in_frame(shot, PICKER, WHITE, 20, 150, 330, 250) > 0.4 &&
           share_in_frame(shot, PICKER, CYAN, 16, top, 330, top + 14) > 0.6;
}

/* The menu bar: white across the top of the frame, right of the titles. */
bool shows_menu_bar(const Screenshot &shot, const Frame &frame)
{
    return share_in_frame(shot, frame, WHITE, 130, 2, frame.width - 4, 17) > 0.95 &&
           share_in_frame(shot, frame, BLACK, 0, 19, frame.width, 20) > 0.95;
}

struct Clicker {
    const GameInWindow &run;
    Frame frame;
    /* Clicks a point of the frame as the window shows it now. */
    void at(int x, int y, int button = 1) const
    {
        Screenshot shot;
        if (!run.shot(shot)) {
            return;
        }
        const FramePlacement p = frame.in(shot);
        run.click(p.x(x) + p.scale / 2, p.y(y) + p.scale / 2, button);
    }
};

/* The menu items' places: items are 16 high from 20, and the titles'
 * cells lie in the bar. */
constexpr int item_y(int index) { return 28 + 16 * index; }
constexpr int FILE_TITLE_X = 30, OPTIONS_TITLE_X = 85, TITLE_Y = 10;
constexpr int FILE_ITEM_X = 60, OPTIONS_ITEM_X = 100;

/* The binding dialog in a 640 x 480 frame: 306 x 216, centred. */
constexpr int BIND_TOP = (480 - 216) / 2, BIND_LEFT = (640 - 306) / 2;
bool binding_row_selected(const Screenshot &shot, int row)
{
    const int top = BIND_TOP + 12 + 16 * row;
    return share_in_frame(shot, PLAY_LARGE, CYAN, BIND_LEFT + 136, top + 1, BIND_LEFT + 232, top + 15) > 0.6;
}

/* Its two buttons' tops. */
constexpr int CANCEL_TOP = BIND_TOP + 84, OK_TOP = BIND_TOP + 116;

/* Escape in play, then an item of the "Options" menu. */
bool choose_option(const GameInWindow &run, int item)
{
    Screenshot shot;
    const Clicker large{run, PLAY_LARGE};
    run.key("Escape");
    if (!run.shows_soon(shot, [](const Screenshot &s) { return shows_menu_bar(s, PLAY_LARGE); }, 5)) {
        return false;
    }
    large.at(OPTIONS_TITLE_X, TITLE_Y);
    if (!run.shows_soon(shot, [](const Screenshot &s) {
            return share_in_frame(s, PLAY_LARGE, WHITE, 56, 22, 230, 194) > 0.6;
        }, 5)) {
        return false;
    }
    large.at(OPTIONS_ITEM_X, item_y(item));
    return true;
}

/* "Configure Keyboard" from play: `key` for Forward, the dialog closed
 * with the button at `button_top`, and back to play. */
bool rebind_forward(const GameInWindow &run, const std::string &key, int button_top)
{
    Screenshot shot;
    if (!choose_option(run, 9) ||
        !run.shows_soon(shot, [](const Screenshot &s) { return binding_row_selected(s, 0); }, 5)) {
        return false;
    }
    run.key(key);
    if (!run.shows_soon(shot, [](const Screenshot &s) { return binding_row_selected(s, 1); }, 5)) {
        return false;
    }
    const Clicker large{run, PLAY_LARGE};
    large.at(BIND_LEFT + 269, button_top + 10);
    large.at(320, 300, 3);
    return true;
}

/* The configuration file, wherever the user storage put it. */
std::string configuration(const TempFolder &folder)
{
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder.path)) {
        if (entry.path().filename() == "stahlport.ini") {
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string lower = text.str();
            for (char &c : lower) {
                c = (char)std::tolower((unsigned char)c);
            }
            lower.erase(std::remove(lower.begin(), lower.end(), ' '), lower.end());
            return lower;
        }
    }
    return "";
}

bool holds_line(const std::string &config, const std::string &line)
{
    return ("\n" + config).find("\n" + line + "\n") != std::string::npos;
}

/* Whether holding a key moves the view above the status bar by more than
 * a trace. A loaded machine may show the frame late, so the answer waits
 * up to two seconds for the change. */
bool view_moves_while_held(const GameInWindow &run, const std::string &key)
{
    Screenshot before, after;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    run.shot(before);
    run.hold(key, 600);
    const FramePlacement p = PLAY_LARGE.in(before);
    return run.shows_soon(after, [&](const Screenshot &s) {
        return share_changed_in(before, s, p.x(0), p.y(0), p.x(640), p.y(400)) > 0.05;
    }, 2);
}


TEST(MenusWindow, NoArgumentsLeadThroughIntroTitleAndPickerIntoPlay)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    run.install_data();
    ASSERT_EQ(run.launch({}), "");
    run.focus();

    /* F5 is a press for the intro and the title and nothing for the
     * picker; the pictures seen on the way are counted. */
    Screenshot shot, last;
    int pictures = 0;
    bool picker = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(40);
    while (!picker && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(run.shot(shot));
        picker = picker_selects_row(shot, 0);
        if (!picker) {
            if (share_of(shot, BLACK) < 0.6 && share_changed(shot, last) > 0.3) {
                pictures++;
                last = shot;
            }
            run.key("F5");
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
        }
    }
    ASSERT_TRUE(picker) << "the scenario list did not appear";
    EXPECT_GE(pictures, 2) << "the intro and the title were not seen";

    /* The free scenarios sort "Proving Grounds" first. */
    run.key("Down");
    EXPECT_TRUE(run.shows_soon(shot, [](const Screenshot &s) { return picker_selects_row(s, 1); }, 5));
    run.key("Up");
    EXPECT_TRUE(run.shows_soon(shot, [](const Screenshot &s) { return picker_selects_row(s, 0); }, 5));
    run.key("Return");
    ASSERT_TRUE(run.shows_soon(shot, [](const Screenshot &s) {
        return share_in_frame(s, PICKER, CYAN, 16, 83, 330, 97) < 0.1;
    }, 5)) << "the difficulty screen did not follow";

    /* The top-right picture: difficulty 1. */
    Clicker{run, PICKER}.at(255, 101);
    EXPECT_TRUE(run.shows_soon(shot, shows_play)) << "play did not start";

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}

TEST(MenusWindow, OptionsScreenSizeAndKeyBindingsTakeEffectAndAreSaved)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "1", PROVING}), "");
    Screenshot shot;
    ASSERT_TRUE(run.shows_soon(shot, shows_play));
    run.focus();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const Clicker large{run, PLAY_LARGE};

    /* Forward on W, kept with "Ok"; then on E, thrown away with "Cancel". */
    ASSERT_TRUE(rebind_forward(run, "w", OK_TOP)) << "the keyboard dialog did not take W";
    EXPECT_TRUE(view_moves_while_held(run, "w")) << "W does not move forward after Ok";
    run.hold("Down", 700);
    EXPECT_FALSE(view_moves_while_held(run, "Up")) << "Up still moves forward after Ok";
    ASSERT_TRUE(rebind_forward(run, "e", CANCEL_TOP)) << "the keyboard dialog did not take E";
    EXPECT_FALSE(view_moves_while_held(run, "e")) << "a cancelled binding took effect";
    EXPECT_TRUE(view_moves_while_held(run, "w"));
    run.hold("Down", 700);

    /* 320 x 200 from the screen-size dialog, then "Done". */
    ASSERT_TRUE(choose_option(run, 4));
    const int top = (480 - 166) / 2, left = (640 - 318) / 2;
    ASSERT_TRUE(run.shows_soon(shot, [&](const Screenshot &s) {
        return share_in_frame(s, PLAY_LARGE, WHITE, left + 2, top + 2, left + 40, top + 40) > 0.9;
    }, 5)) << "the screen-size dialog did not open";
    large.at(left + 94, top + 60);
    ASSERT_TRUE(run.shows_soon(shot, [](const Screenshot &s) { return shows_menu_bar(s, PLAY_SMALL); }, 5))
        << "the frame did not become 320 x 200";
    const Clicker small{run, PLAY_SMALL};
    const int small_top = (200 - 166) / 2, small_left = (320 - 318) / 2;
    small.at(small_left + 255, small_top + 147);

    /* "Always Run" on; the Options menu stays open for the next switch. */
    small.at(OPTIONS_TITLE_X, TITLE_Y);
    small.at(OPTIONS_ITEM_X, item_y(7));
    small.at(300, 190, 3);

    const std::string config = configuration(run.folder);
    EXPECT_TRUE(holds_line(config, "viewsize=0")) << config;
    EXPECT_TRUE(holds_line(config, "alwaysrun=true") || holds_line(config, "alwaysrun=1")) << config;
    EXPECT_TRUE(holds_line(config, "forward=w")) << config;

    EXPECT_EQ(run.close(), 0);
    EXPECT_EQ(run.errors(), "");
}

TEST(MenusWindow, DamagedSavedGameOnTheCommandLineShowsItsErrorThenTheTitle)
{
    if (!can_open_windows()) {
        GTEST_SKIP() << "needs X11, Xvfb and xdotool";
    }
    GameInWindow run;
    run.install_data();
    std::vector<uint8_t> damaged = {'S', 'D', 'L', '3', 0xFF, 0xFF, 0xFF, 0x7F};
    damaged.resize(50, 0xA5);
    const std::string save = run.folder.write("damaged.sav", damaged);
    ASSERT_EQ(run.launch({"-g", save}), "");

    /* SDL's message box: found by its title, answered with Return. */
    std::string box;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (box.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        box = run.find_window("Error");
    }
    ASSERT_NE(box, "") << "no error box";
    run.x11({"/usr/bin/xdotool", "windowfocus", "--sync", box});
    run.key("Return");

    /* The title: a picture in the 512 x 384 frame, and the program waits. */
    Screenshot shot;
    EXPECT_TRUE(run.shows_soon(shot, [](const Screenshot &s) {
        const FramePlacement p = place_frame(s, 512, 384);
        return share_of_in(s, BLACK, p.x(0), p.y(0), p.x(512), p.y(384)) < 0.5;
    })) << "the title did not follow the error";

    EXPECT_EQ(run.close(), 0);
    const std::string errors = run.errors();
    EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("runtime error"), std::string::npos) << errors;
}

/* A top-level window with this title within `seconds`, or empty. */
std::string wait_for_window(const GameInWindow &run, const std::string &title, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string found;
    while (found.empty() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        found = run.find_window(title);
    }
    return found;
}

/* Whether a file dialog is on screen. */
bool shows_file_dialog(const GameInWindow &run)
{
    return run.x11({"/usr/bin/xdotool", "search", "--onlyvisible", "--class", "zenity"}).exit_status == 0;
}

/* In play, "Save As..." from the File menu, until its dialog shows. */
bool open_save_as(GameInWindow &run)
{
    if (run.launch({"-r", MAIN_FILE, "-d", "1", KEEP}) != "") {
        return false;
    }
    Screenshot shot;
    if (!run.shows_soon(shot, shows_play)) {
        return false;
    }
    run.focus();
    run.key("Escape");
    if (!run.shows_soon(shot, [](const Screenshot &s) { return shows_menu_bar(s, PLAY_LARGE); }, 5)) {
        return false;
    }
    const Clicker large{run, PLAY_LARGE};
    large.at(FILE_TITLE_X, TITLE_Y);
    large.at(FILE_ITEM_X, item_y(7));
    for (int wait = 0; wait < 100 && !shows_file_dialog(run); wait++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return shows_file_dialog(run);
}

/* SDL's handlers of a termination signal only queue a quit, which nothing
 * read while a box waited for its button; and the file dialog is a program
 * of its own, which outlived the game. The program must end within a few
 * seconds of the signal or of its window being closed, taking its dialog
 * with it. */
TEST(MenusWindow, ASignalOrClosingTheWindowEndsTheProgramWithItsBoxOrDialog)
{
    if (!can_open_windows() || !have_program("zenity")) {
        GTEST_SKIP() << "needs X11, Xvfb, xdotool and zenity";
    }
    std::vector<uint8_t> damaged = {'S', 'D', 'L', '3', 0xFF, 0xFF, 0xFF, 0x7F};
    damaged.resize(50, 0xA5);
    struct Case {
        const char *what;
        /* Brings the program to the box or dialog; false when it did not. */
        std::function<bool(GameInWindow &)> prepare;
        int signal;  /* 0: the window is closed instead */
    };
    const auto fatal_box = [](GameInWindow &run) {
        return run.start({"-r", MAIN_FILE, "/no/such/file.bin"}) == "" && wait_for_window(run, "Fatal Error", 20) != "";
    };
    const auto error_box = [&](GameInWindow &run) {
        run.install_data();
        const std::string save = run.folder.write("damaged.sav", damaged);
        return run.launch({"-g", save}) == "" && wait_for_window(run, "Error", 20) != "";
    };
    const Case cases[] = {
        {"the fatal box, SIGTERM", fatal_box, SIGTERM},
        {"the fatal box, SIGINT", fatal_box, SIGINT},
        {"an error box, SIGTERM", error_box, SIGTERM},
        {"Save As, SIGTERM", open_save_as, SIGTERM},
        {"Save As, the window closed", open_save_as, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        GameInWindow run;
        ASSERT_TRUE(c.prepare(run)) << run.errors();
        const auto asked = std::chrono::steady_clock::now();
        if (c.signal) {
            kill(run.game.pid, c.signal);
            wait_program(run.game, 10);
        } else {
            run.close();
        }
        EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::seconds(8)) << "the program did not end";
        bool dialog = shows_file_dialog(run);
        for (int wait = 0; wait < 25 && dialog; wait++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            dialog = shows_file_dialog(run);
        }
        EXPECT_FALSE(dialog) << "the file dialog outlived the program";
        const std::string errors = run.errors();
        EXPECT_EQ(errors.find("Sanitizer"), std::string::npos) << errors;
    }
}

/* The world hashes the game logs at debug level: when the menu opens from
 * play and when a saved game has been restored. */
std::vector<std::string> logged_hashes(const std::string &log, const std::string &what)
{
    std::vector<std::string> hashes;
    const std::string tail = " " + what;
    for (size_t at = log.find("world "); at != std::string::npos; at = log.find("world ", at + 1)) {
        const size_t end = log.find('\n', at);
        const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.size() == 6 + 16 + tail.size() && line.compare(22, std::string::npos, tail) == 0) {
            hashes.push_back(line.substr(6, 16));
        }
    }
    return hashes;
}


TEST(MenusWindow, SaveAsThroughTheFileDialogThenQuickLoadAndLoadFromTheCommandLine)
{
    if (!can_open_windows() || !have_program("zenity")) {
        GTEST_SKIP() << "needs X11, Xvfb, xdotool and zenity";
    }
    GameInWindow run;
    run.extra_env = {"SDL_LOGGING=app=debug"};
    ASSERT_EQ(run.launch({"-r", MAIN_FILE, "-d", "1", KEEP}), "");
    Screenshot shot;
    ASSERT_TRUE(run.shows_soon(shot, shows_play));
    run.focus();
    run.hold("Up", 400);
    const Clicker large{run, PLAY_LARGE};

    /* "Save As..." and the path typed into the dialog. */
    run.key("Escape");
    ASSERT_TRUE(run.log_holds("at menu", 1, 20));
    ASSERT_TRUE(run.shows_soon(shot, [](const Screenshot &s) { return shows_menu_bar(s, PLAY_LARGE); }, 5));
    large.at(FILE_TITLE_X, TITLE_Y);
    large.at(FILE_ITEM_X, item_y(7));
    ProgramResult dialog{-1, "", ""};
    for (int attempt = 0; attempt < 3 && dialog.exit_status != 0; attempt++) {
        dialog = run.x11({"/usr/bin/xdotool", "search", "--sync", "--onlyvisible", "--class", "zenity"});
    }
    ASSERT_EQ(dialog.exit_status, 0) << "no file dialog";
    const std::string dialog_window = dialog.out.substr(0, dialog.out.find('\n'));
    run.x11({"/usr/bin/xdotool", "windowfocus", "--sync", dialog_window});
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string save = run.folder.path + "first.sav";
    run.key("ctrl+a");
    run.x11({"/usr/bin/xdotool", "type", "--delay", "30", save});
    /* The first Return may only close the name field's completion list. */
    for (int attempt = 0; attempt < 4 && !std::filesystem::exists(save); attempt++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        run.key("Return");
        for (int wait = 0; wait < 20 && !std::filesystem::exists(save); wait++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    ASSERT_TRUE(std::filesystem::exists(save)) << "nothing was saved";
    const std::vector<uint8_t> written = read_file_bytes(save);
    ASSERT_GE(written.size(), 4u);
    EXPECT_EQ(std::string(written.begin(), written.begin() + 4), "SDL3");

    /* Play on, then "Quick Load" from the menu. */
    run.focus();
    large.at(320, 300, 3);
    run.hold("Up", 600);
    run.key("Escape");
    ASSERT_TRUE(run.log_holds("at menu", 2, 20));
    ASSERT_TRUE(run.shows_soon(shot, [](const Screenshot &s) { return shows_menu_bar(s, PLAY_LARGE); }, 5));
    large.at(FILE_TITLE_X, TITLE_Y);
    large.at(FILE_ITEM_X, item_y(4));
    ASSERT_TRUE(run.log_holds("restored", 1, 20)) << run.errors();
    const std::vector<std::string> at_menu = logged_hashes(run.errors(), "at menu");
    const std::vector<std::string> restored = logged_hashes(run.errors(), "restored");
    EXPECT_NE(at_menu[0], at_menu[1]) << "the world did not move on after saving";
    EXPECT_EQ(restored[0], at_menu[0]) << "Quick Load did not return to the saved world";
    EXPECT_EQ(run.close(), 0);

    /* The same saved game from the command line. */
    GameInWindow again;
    again.extra_env = {"SDL_LOGGING=app=debug"};
    ASSERT_EQ(again.launch({"-r", MAIN_FILE, "-g", save}), "");
    ASSERT_TRUE(again.log_holds("restored", 1, 20)) << again.errors();
    EXPECT_EQ(logged_hashes(again.errors(), "restored")[0], at_menu[0]);
    EXPECT_TRUE(again.shows_soon(shot, shows_play));
    EXPECT_EQ(again.close(), 0);
}

}  // namespace
