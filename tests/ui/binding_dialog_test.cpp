/* The binding dialogs, driven by pushed events one pass at a time: what a
 * press assigns, what moves the focus, what closes the dialog and what
 * closing keeps. */
#include "ui/binding_dialog.h"

#include "dialog_fixture.h"
#include "platform/screenshot.h"
#include "ui/menu.h"
#include "ui/menu_bar.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Dialog fixture that records the key and pad bindings as DialogTest's setup left them, so each
// test can check what closing kept or dropped against them.
struct BindingDialog : DialogTest {
    // Entry [0] holds the key bindings and entry [1] the pad bindings, each indexed by action and
    // not by row.
    int32_t defaults[2][BINDING_COUNT];

    void SetUp() override
    {
        DialogTest::SetUp();
        SDL_memcpy(defaults[0], input.key_bindings, sizeof defaults[0]);
        SDL_memcpy(defaults[1], input.pad_bindings, sizeof defaults[1]);
    }
    void TearDown() override
    {
        // A test that stops with the dialog still open would leave it open for the next test. As
        // the closing cases show, Escape and the guide button each close either kind of dialog
        // without keeping changes.
        if (binding_dialog.open) {
            push_key(SDL_SCANCODE_ESCAPE);
            push_pad_button(SDL_GAMEPAD_BUTTON_GUIDE);
            binding_dialog_pass();
        }
        DialogTest::TearDown();
    }
    // pass runs one binding_dialog_pass through run_passes. As the tests use it, the result stays
    // true while the dialog is open and turns false on the pass that closes it.
    static const BindingDialogState &d() { return binding_dialog; }
    static bool pass() { return run_passes(binding_dialog_pass); }
    /* The centre of item `item`'s rectangle. */
    static void click_item(int32_t item, uint8_t button = SDL_BUTTON_LEFT)
    {
        // Clicks the middle of the item's widget, so a widget spanning 100 to 200 across is
        // clicked at x 150.
        const Widget &w = binding_dialog.items[item];
        push_click((w.left + w.right) / 2, (w.top + w.bottom) / 2, button);
    }
    void expect_bindings_unchanged() const
    {
        for (int a = 0; a < BINDING_COUNT; a++) {
            EXPECT_EQ(input.key_bindings[a], defaults[0][a]) << "key action " << a;
            EXPECT_EQ(input.pad_bindings[a], defaults[1][a]) << "pad action " << a;
        }
    }
};

// Twelve distinct keys, one per row in display order. They include Return, Space and Left, which
// the dialog assigns like any other key while a row has the focus.
const SDL_Scancode TWELVE_KEYS[BINDING_COUNT] = {
    SDL_SCANCODE_Q, SDL_SCANCODE_W,      SDL_SCANCODE_E,     SDL_SCANCODE_R,         SDL_SCANCODE_T,  SDL_SCANCODE_Y,
    SDL_SCANCODE_U, SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE, SDL_SCANCODE_LEFT, SDL_SCANCODE_F5, SDL_SCANCODE_KP_7,
};

TEST_F(BindingDialog, OpensCentredWithTheCurrentBindingsInDisplayOrder)
{
    // Action 11 appears in row 7, so the "K" label is expected at row 7 below.
    input.key_bindings[11] = SDL_SCANCODE_K;  /* Attack */
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    EXPECT_TRUE(d().open);
    // The 306 x 216 box is centred in a 640 x 400 frame, with top (400 - 216) / 2 = 92 and left
    // (640 - 306) / 2 = 167.
    EXPECT_EQ(d().top, (400 - 216) / 2);
    EXPECT_EQ(d().left, (640 - 306) / 2);
    EXPECT_EQ(d().current_item, 0);
    // Row r edits action actions[r], so row 0 shows action 7 and row 7 shows action 11. Each row's
    // pending value and its label come from that action's current key.
    const int32_t actions[BINDING_COUNT] = {7, 6, 5, 4, 1, 0, 9, 11, 2, 10, 3, 8};
    for (int row = 0; row < BINDING_COUNT; row++) {
        EXPECT_EQ(d().pending_bindings[row], input.key_bindings[actions[row]]) << "row " << row;
        EXPECT_STREQ((const char *)d().items[row].data, SDL_GetScancodeName((SDL_Scancode)input.key_bindings[actions[row]]))
            << "row " << row;
    }
    EXPECT_STREQ((const char *)d().items[7].data, "K") << "\"Shoot\" edits the attack action";
    const Widget &ok = d().items[BINDING_OK_ITEM];
    // The Ok button sits 116 below and 240 to the right of the box's corner.
    EXPECT_EQ(ok.top, d().top + 116);
    EXPECT_EQ(ok.left, d().left + 240);
    EXPECT_STREQ((const char *)ok.data, "Ok");
}

/* Twelve presses fill the rows in display order and leave "Ok" focused;
 * then Return, on "Ok", keeps them and writes the file. Return, Space and
 * the arrows are assigned like any other key while a row has the focus. */
TEST_F(BindingDialog, TwelveKeysFillTheRowsAndReturnOnOkKeepsThem)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    for (int row = 0; row < BINDING_COUNT; row++) {
        push_key(TWELVE_KEYS[row]);
        EXPECT_TRUE(pass());
        // The focus moves down one row per assignment, and after the twelfth it goes to Ok, not to
        // Cancel.
        EXPECT_EQ(d().current_item, row + 1 < BINDING_COUNT ? row + 1 : BINDING_OK_ITEM);
        EXPECT_EQ(d().pending_bindings[row], TWELVE_KEYS[row]);
        EXPECT_STREQ((const char *)d().items[row].data, SDL_GetScancodeName(TWELVE_KEYS[row]));
    }
    // Assignments stay pending in the dialog until it closes on Ok.
    expect_bindings_unchanged();
    EXPECT_FALSE(config_file_exists()) << "nothing is saved before the dialog closes";

    push_key(SDL_SCANCODE_RETURN);
    EXPECT_FALSE(pass()) << "select on \"Ok\" closes";
    EXPECT_FALSE(d().open);
    for (int row = 0; row < BINDING_COUNT; row++) {
        EXPECT_EQ(input.key_bindings[BINDING_ROW_ACTIONS[row]], TWELVE_KEYS[row]) << BINDING_ROW_LABELS[row];
        // Closing frees every row's label string.
        EXPECT_EQ(d().labels[row], nullptr) << "labels are released";
    }
    ASSERT_TRUE(config_file_exists());
    // Reloading the configuration from the file brings back the same keys, so they were written to
    // the file and not only kept in memory.
    reload_config();
    for (int row = 0; row < BINDING_COUNT; row++) {
        EXPECT_EQ(input.key_bindings[BINDING_ROW_ACTIONS[row]], TWELVE_KEYS[row]) << "saved: " << BINDING_ROW_LABELS[row];
    }
}

/* All twelve presses queued at once: the drain stops at "Ok", and the
 * Return behind them is navigation, not a thirteenth assignment. */
TEST_F(BindingDialog, PressesQueuedInOnePassStopAtOk)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    for (SDL_Scancode key : TWELVE_KEYS) {
        push_key(key);
    }
    push_key(SDL_SCANCODE_RETURN);
    // One pass drains the twelve presses and stops once the focus reaches Ok, which leaves Return
    // queued. The next pass reads Return as select on Ok and closes the dialog.
    EXPECT_TRUE(binding_dialog_pass());
    EXPECT_EQ(d().current_item, BINDING_OK_ITEM);
    EXPECT_EQ(d().pending_bindings[BINDING_COUNT - 1], SDL_SCANCODE_KP_7);
    EXPECT_FALSE(binding_dialog_pass());
    EXPECT_EQ(input.key_bindings[BINDING_ROW_ACTIONS[0]], SDL_SCANCODE_Q);
}

/* Every way out but "Ok" drops what was assigned, whichever dialog. */
TEST_F(BindingDialog, ClosingAnywhereButOkDiscardsEveryChange)
{
    // Each case opens a dialog, assigns three rows so that some changes are pending, and then
    // closes it one way.
    struct Case {
        const char *name;
        BindingDialogKind kind;
        void (*close)(BindingDialog &);
    };
    // Pad east and back close the keyboard dialog. In the gamepad dialog east is a button to
    // assign, as the gamepad cases show, so those cases use only Escape, guide and misc 1.
    const Case cases[] = {
        {"Escape while assigning", BINDING_DIALOG_KEYBOARD, [](BindingDialog &) { push_key(SDL_SCANCODE_ESCAPE); }},
        {"pad east in the keyboard dialog", BINDING_DIALOG_KEYBOARD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_EAST); }},
        {"pad back in the keyboard dialog", BINDING_DIALOG_KEYBOARD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_BACK); }},
        {"guide in the keyboard dialog", BINDING_DIALOG_KEYBOARD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_GUIDE); }},
        {"misc 1 in the keyboard dialog", BINDING_DIALOG_KEYBOARD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_MISC1); }},
        {"right click", BINDING_DIALOG_KEYBOARD, [](BindingDialog &) { click_item(3, SDL_BUTTON_RIGHT); }},
        {"click on Cancel", BINDING_DIALOG_KEYBOARD, [](BindingDialog &) { click_item(BINDING_CANCEL_ITEM); }},
        {"Escape in the gamepad dialog", BINDING_DIALOG_GAMEPAD, [](BindingDialog &) { push_key(SDL_SCANCODE_ESCAPE); }},
        {"guide in the gamepad dialog", BINDING_DIALOG_GAMEPAD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_GUIDE); }},
        {"misc 1 in the gamepad dialog", BINDING_DIALOG_GAMEPAD,
         [](BindingDialog &) { push_pad_button(SDL_GAMEPAD_BUTTON_MISC1); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        binding_dialog_open(c.kind);
        // The keyboard dialog takes three different keys, and the gamepad dialog takes the left
        // stick button three times. Each press gets its own pass, which leaves the focus on row 3.
        for (int i = 0; i < 3; i++) {
            if (c.kind == BINDING_DIALOG_KEYBOARD) {
                push_key(TWELVE_KEYS[i]);
            } else {
                push_pad_button(SDL_GAMEPAD_BUTTON_LEFT_STICK);
            }
            ASSERT_TRUE(pass());
        }
        ASSERT_EQ(d().current_item, 3);
        c.close(*this);
        EXPECT_FALSE(pass());
        EXPECT_FALSE(d().open);
        expect_bindings_unchanged();
        EXPECT_FALSE(config_file_exists());
        for (int row = 0; row < BINDING_COUNT; row++) {
            EXPECT_EQ(d().labels[row], nullptr) << "labels are released, row " << row;
        }
    }
}

/* Escape once all rows are assigned closes on "Ok" and keeps them. */
TEST_F(BindingDialog, EscapeOnOkKeepsTheBindings)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    for (SDL_Scancode key : TWELVE_KEYS) {
        push_key(key);
        // Each key gets its own pass, so the focus has reached Ok before Escape arrives.
        pass();
    }
    push_key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(pass());
    // Escape with the focus on Ok acts as Ok: the last row's key is kept and the file is written.
    EXPECT_EQ(input.key_bindings[BINDING_ROW_ACTIONS[11]], SDL_SCANCODE_KP_7);
    EXPECT_TRUE(config_file_exists());
}

TEST_F(BindingDialog, ClickedRowTakesTheNextKey)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    // The click and the key share one queue. The click moves the focus to row 7 and ends the pass,
    // so K waits for the next pass and lands on row 7, not on row 0.
    click_item(7);
    push_key(SDL_SCANCODE_K);
    EXPECT_TRUE(binding_dialog_pass()) << "the click ends the drain";
    EXPECT_EQ(d().current_item, 7);
    EXPECT_TRUE(binding_dialog_pass());
    EXPECT_EQ(d().pending_bindings[7], SDL_SCANCODE_K);
    EXPECT_EQ(d().current_item, 8);

    click_item(BINDING_OK_ITEM);
    EXPECT_FALSE(binding_dialog_pass());
    // Only action 11, the action shown in row 7, may change.
    EXPECT_EQ(input.key_bindings[11], SDL_SCANCODE_K) << "\"Shoot\" is the attack action";
    for (int a = 0; a < BINDING_COUNT; a++) {
        if (a != 11) {
            EXPECT_EQ(input.key_bindings[a], defaults[0][a]) << "action " << a;
        }
    }
}

/* Keys 1 to 6 choose weapons and cannot be bound; nor does a held key's
 * repeat fill the next rows. */
TEST_F(BindingDialog, NumberKeysOneToSixAndRepeatsAreNotAssigned)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    // Row 0's pending value must survive every number key from 1 to 6.
    const int32_t forward = d().pending_bindings[0];
    for (SDL_Scancode key : {SDL_SCANCODE_1, SDL_SCANCODE_2, SDL_SCANCODE_3, SDL_SCANCODE_4, SDL_SCANCODE_5,
                             SDL_SCANCODE_6}) {
        push_key(key);
        EXPECT_TRUE(pass());
        EXPECT_EQ(d().current_item, 0) << SDL_GetScancodeName(key);
        EXPECT_EQ(d().pending_bindings[0], forward) << SDL_GetScancodeName(key);
    }
    // The second argument marks this G press as a repeat, and the dialog does not assign it.
    push_key(SDL_SCANCODE_G, true);
    pass();
    EXPECT_EQ(d().current_item, 0) << "a repeat";
    // 7 and 0 lie outside the blocked keys, and both are drained in one pass into rows 0 and 1.
    push_key(SDL_SCANCODE_7);
    push_key(SDL_SCANCODE_0);
    pass();
    EXPECT_EQ(d().pending_bindings[0], SDL_SCANCODE_7);
    EXPECT_EQ(d().pending_bindings[1], SDL_SCANCODE_0);
    EXPECT_EQ(d().current_item, 2);
}

/* The screenshot key is taken by the event filter before the dialog sees
 * it: it takes its picture, as everywhere, and is never assigned. */
TEST_F(BindingDialog, ScreenshotKeyIsNotAssigned)
{
    // The user-dirs file points the pictures folder into the test's home, and XDG_CONFIG_HOME
    // points to that file's folder during the pass, so the screenshot lands where the test can
    // look for it.
    home.write_text("config/user-dirs.dirs", "XDG_PICTURES_DIR=\"" + home.path + "pictures\"\n");
    SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_CONFIG_HOME", (home.path + "config").c_str(), true);
    present_frame();
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    const int32_t forward = d().pending_bindings[0];
    push_key(SCREENSHOT_KEY);
    EXPECT_TRUE(pass());
    // Unset right after the pass, so later tests in this process do not see the redirected
    // configuration folder.
    SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_CONFIG_HOME");
    EXPECT_EQ(d().current_item, 0);
    EXPECT_EQ(d().pending_bindings[0], forward);
    EXPECT_TRUE(std::filesystem::is_directory(home.path + "pictures/stahlport"));
    EXPECT_FALSE(std::filesystem::is_empty(home.path + "pictures/stahlport"));
}

/* In the keyboard dialog a pad button that does not close is ignored. */
TEST_F(BindingDialog, KeyboardDialogIgnoresOtherPadButtons)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    push_pad_button(SDL_GAMEPAD_BUTTON_SOUTH);
    // Neither a gamepad south press nor raw joystick button 2 is assigned or moves the focus in
    // the keyboard dialog.
    push_joystick_button(2);
    EXPECT_TRUE(pass());
    EXPECT_EQ(d().current_item, 0);
    // Row 0 edits action 7, so its pending value still equals action 7's default key.
    EXPECT_EQ(d().pending_bindings[0], defaults[0][7]);
}

/* Focus moves in the gamepad dialog by key, and in both by the wheel and
 * the menu navigation on the buttons. */
TEST_F(BindingDialog, FocusMoves)
{
    // Each step is one key or one wheel move, then one pass, then a check of the item that must
    // hold the focus.
    struct Step {
        enum { KEY, WHEEL } kind;
        SDL_Scancode key;
        float wheel;
        int32_t item_after;
    };
    struct Case {
        const char *name;
        BindingDialogKind kind;
        std::vector<Step> steps;
    };
    // In the gamepad dialog the arrows navigate. Up stops at row 0, and Left and Return on a row
    // do nothing. Right goes from a row to Cancel, Down goes from Cancel to Ok and stops there, Up
    // goes back to Cancel, and Left returns to row 0.
    const Case cases[] = {
        {"arrows move between rows", BINDING_DIALOG_GAMEPAD,
         {{Step::KEY, SDL_SCANCODE_DOWN, 0, 1},
          {Step::KEY, SDL_SCANCODE_DOWN, 0, 2},
          {Step::KEY, SDL_SCANCODE_UP, 0, 1},
          {Step::KEY, SDL_SCANCODE_UP, 0, 0},
          {Step::KEY, SDL_SCANCODE_UP, 0, 0},
          {Step::KEY, SDL_SCANCODE_LEFT, 0, 0},
          {Step::KEY, SDL_SCANCODE_RETURN, 0, 0},
          {Step::KEY, SDL_SCANCODE_RIGHT, 0, BINDING_CANCEL_ITEM},
          {Step::KEY, SDL_SCANCODE_DOWN, 0, BINDING_OK_ITEM},
          {Step::KEY, SDL_SCANCODE_DOWN, 0, BINDING_OK_ITEM},
          {Step::KEY, SDL_SCANCODE_UP, 0, BINDING_CANCEL_ITEM},
          {Step::KEY, SDL_SCANCODE_UP, 0, BINDING_CANCEL_ITEM},
          {Step::KEY, SDL_SCANCODE_LEFT, 0, 0}}},
        {"Down stops at the last row", BINDING_DIALOG_GAMEPAD,
         {{Step::WHEEL, SDL_SCANCODE_UNKNOWN, -10, 10},
          {Step::KEY, SDL_SCANCODE_DOWN, 0, 11},
          {Step::KEY, SDL_SCANCODE_DOWN, 0, 11}}},
        {"the wheel steps rows and stops at both ends", BINDING_DIALOG_KEYBOARD,
         {{Step::WHEEL, SDL_SCANCODE_UNKNOWN, -3, 3},
          {Step::WHEEL, SDL_SCANCODE_UNKNOWN, 1, 2},
          {Step::WHEEL, SDL_SCANCODE_UNKNOWN, -40, 11},
          {Step::WHEEL, SDL_SCANCODE_UNKNOWN, 40, 0}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        binding_dialog_open(c.kind);
        for (const Step &step : c.steps) {
            if (step.kind == Step::KEY) {
                push_key(step.key);
            } else {
                push_wheel(step.wheel);
            }
            EXPECT_TRUE(pass());
            EXPECT_EQ(d().current_item, step.item_after)
                << (step.kind == Step::KEY ? SDL_GetScancodeName(step.key) : "wheel") << " " << step.wheel;
        }
        // Navigation alone must leave every pending value at the default for its dialog's kind.
        for (int row = 0; row < BINDING_COUNT; row++) {
            EXPECT_EQ(d().pending_bindings[row], c.kind == BINDING_DIALOG_KEYBOARD
                                                     ? defaults[0][BINDING_ROW_ACTIONS[row]]
                                                     : defaults[1][BINDING_ROW_ACTIONS[row]])
                << "nothing assigned, row " << row;
        }
        // Escape closes the dialog before the next case opens it again.
        push_key(SDL_SCANCODE_ESCAPE);
        pass();
        ASSERT_FALSE(d().open);
    }
}

/* A gamepad's press comes as a gamepad button and as a raw joystick button
 * in the same pass: the gamepad button is assigned. Raw buttons count only
 * alone, and raw button 0 never: stored as -0 it would read as gamepad
 * button 0. */
TEST_F(BindingDialog, GamepadDialogAssignsButtons)
{
    struct Press {
        bool raw;
        uint8_t button;
    };
    struct Case {
        const char *name;
        std::vector<Press> presses;
        bool assigned;
        int32_t binding;
        const char *label;
    };
    // Raw joystick buttons are stored negated, so raw 3 becomes -3 with the label "Joy 3". Gamepad
    // buttons keep their own numbers, so south is 0 with the label "A". Within one pass a gamepad
    // button wins over a raw one whichever came first, and of two presses of one kind the first
    // wins.
    const Case cases[] = {
        {"gamepad button", {{false, SDL_GAMEPAD_BUTTON_WEST}}, true, SDL_GAMEPAD_BUTTON_WEST, "X"},
        {"gamepad button 0", {{false, SDL_GAMEPAD_BUTTON_SOUTH}}, true, 0, "A"},
        {"east is assigned here", {{false, SDL_GAMEPAD_BUTTON_EAST}}, true, 1, "B"},
        {"raw button", {{true, 3}}, true, -3, "Joy 3"},
        {"raw then gamepad", {{true, 2}, {false, SDL_GAMEPAD_BUTTON_SOUTH}}, true, 0, "A"},
        {"gamepad then raw", {{false, SDL_GAMEPAD_BUTTON_START}, {true, 7}}, true, SDL_GAMEPAD_BUTTON_START, "Start"},
        {"first gamepad button of the pass", {{false, SDL_GAMEPAD_BUTTON_NORTH}, {false, SDL_GAMEPAD_BUTTON_WEST}},
         true, SDL_GAMEPAD_BUTTON_NORTH, "Y"},
        {"first raw button of the pass", {{true, 4}, {true, 9}}, true, -4, "Joy 4"},
        {"raw button 0", {{true, 0}}, false, 0, nullptr},
        {"raw button 0 then another", {{true, 0}, {true, 5}}, true, -5, "Joy 5"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        binding_dialog_open(BINDING_DIALOG_GAMEPAD);
        // Row 0's default pad value, which must remain when the press assigns nothing.
        const int32_t before = d().pending_bindings[0];
        for (const Press &p : c.presses) {
            if (p.raw) {
                push_joystick_button(p.button);
            } else {
                push_pad_button((SDL_GamepadButton)p.button);
            }
        }
        EXPECT_TRUE(pass());
        if (c.assigned) {
            EXPECT_EQ(d().pending_bindings[0], c.binding);
            EXPECT_STREQ((const char *)d().items[0].data, c.label);
            EXPECT_EQ(d().current_item, 1);
        } else {
            EXPECT_EQ(d().pending_bindings[0], before);
            EXPECT_EQ(d().current_item, 0);
        }
        // Two presses in one pass still fill only row 0.
        EXPECT_EQ(d().pending_bindings[1], defaults[1][BINDING_ROW_ACTIONS[1]]) << "one press per pass";
        push_key(SDL_SCANCODE_ESCAPE);
        pass();
    }
}

/* A button pressed in the pass that moves the focus onto "Cancel" has no
 * row left to go to; one pressed before a click on a row goes to the row
 * that had the focus when it was pressed. */
TEST_F(BindingDialog, GamepadButtonFollowsTheFocusOfItsPass)
{
    binding_dialog_open(BINDING_DIALOG_GAMEPAD);
    // West and Right arrive in one pass. Right moves the focus to Cancel, so West is assigned to
    // no row, and every row keeps its default and its label.
    push_pad_button(SDL_GAMEPAD_BUTTON_WEST);
    push_key(SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(pass());
    EXPECT_EQ(d().current_item, BINDING_CANCEL_ITEM);
    for (int row = 0; row < BINDING_COUNT; row++) {
        EXPECT_EQ(d().pending_bindings[row], defaults[1][BINDING_ROW_ACTIONS[row]]) << "row " << row;
        EXPECT_NE(d().labels[row], nullptr) << "row " << row;
    }

    push_key(SDL_SCANCODE_LEFT);
    EXPECT_TRUE(pass());
    // North is queued before a click on row 5. It goes to row 0, which had the focus when it was
    // pressed, and the click then leaves the focus on row 5.
    push_pad_button(SDL_GAMEPAD_BUTTON_NORTH);
    click_item(5);
    EXPECT_TRUE(pass());
    EXPECT_EQ(d().pending_bindings[0], SDL_GAMEPAD_BUTTON_NORTH);
    EXPECT_EQ(d().current_item, 5);
    EXPECT_EQ(d().pending_bindings[5], defaults[1][BINDING_ROW_ACTIONS[5]]);
}

TEST_F(BindingDialog, GamepadOkStoresPadBindingsOnly)
{
    binding_dialog_open(BINDING_DIALOG_GAMEPAD);
    // Raw button 6 fills row 0 as -6, and the left stick button fills row 1 in the next pass.
    push_joystick_button(6);
    pass();
    push_pad_button(SDL_GAMEPAD_BUTTON_LEFT_STICK);
    pass();
    click_item(BINDING_OK_ITEM);
    EXPECT_FALSE(pass());
    EXPECT_EQ(input.pad_bindings[BINDING_ROW_ACTIONS[0]], -6);
    EXPECT_EQ(input.pad_bindings[BINDING_ROW_ACTIONS[1]], SDL_GAMEPAD_BUTTON_LEFT_STICK);
    for (int a = 0; a < BINDING_COUNT; a++) {
        // Closing the gamepad dialog on Ok leaves every key binding as it was.
        EXPECT_EQ(input.key_bindings[a], defaults[0][a]);
    }
    reload_config();
    EXPECT_EQ(input.pad_bindings[BINDING_ROW_ACTIONS[0]], -6);
    EXPECT_EQ(input.pad_bindings[BINDING_ROW_ACTIONS[1]], SDL_GAMEPAD_BUTTON_LEFT_STICK);
}

}  // namespace

namespace {

// Counts the black pixels in [x0, x1) x [y0, y1) of the last drawn frame. The tests use it to tell
// that text was drawn there without matching any glyph.
int ink_in(const DialogTest &t, int x0, int y0, int x1, int y1)
{
    int ink = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            ink += t.at(x, y) == BLACK;
        }
    }
    return ink;
}

/* The box, the labels, the focused row in cyan, the outline around labels
 * and rows drawn over the rows, and the focus ring on the focused button. */
TEST_F(BindingDialog, DrawsTheFocusedRowOrButton)
{
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
    const int left = d().left, top = d().top;
    const Widget &row0 = d().items[0], &row1 = d().items[1];
    const Widget &cancel = d().items[BINDING_CANCEL_ITEM], &ok = d().items[BINDING_OK_ITEM];
    draw(binding_dialog_draw);
    // Points are offsets from the box's corner. The inside is white and the outline at x 0 and x
    // 305 is black. The shadow at x 307 starts three rows down, so at top + 1 it is still the grey
    // around the box.
    EXPECT_EQ(at(left + 5, top + 5), WHITE) << "box";
    EXPECT_EQ(at(left, top + 100), BLACK) << "box outline";
    EXPECT_EQ(at(left + 305, top + 100), BLACK) << "box outline";
    EXPECT_LT(at(left + 307, top + 100).r, GREY.r) << "shadow";
    EXPECT_EQ(at(left + 307, top + 1), GREY) << "the shadow starts 3 down";
    // Sampled 4 pixels left of the row's right edge and 8 below its top, inside the row's fill.
    EXPECT_EQ(at(row0.right - 4, row0.top + 8), CYAN) << "row 0 has the focus";
    EXPECT_EQ(at(row1.right - 4, row1.top + 8), WHITE);
    EXPECT_EQ(at(left + 21, top + 100), BLACK) << "outline around labels and rows";
    EXPECT_EQ(at(left + 233, row0.top + 8), BLACK) << "the outline is drawn over the rows";
    // Label text lies between left + 24 and left + 130. Rows are 16 apart, so the last label, in
    // row 11, is 176 below the first.
    EXPECT_GT(ink_in(*this, left + 24, top + 13, left + 130, top + 27), 0) << "\"Forward\"";
    EXPECT_GT(ink_in(*this, left + 24, top + 13 + 16 * 11, left + 130, top + 27 + 16 * 11), 0) << "\"Auto Map\"";
    // Three pixels left of Ok's edge is where the focus ring would be drawn.
    EXPECT_EQ(at(ok.left - 3, (ok.top + ok.bottom) / 2), WHITE) << "no focus ring";

    // The focus is set directly, so the Ok state is drawn without any navigation.
    binding_dialog.current_item = BINDING_OK_ITEM;
    draw(binding_dialog_draw);
    EXPECT_EQ(at(ok.left - 3, (ok.top + ok.bottom) / 2), BLACK) << "\"Ok\" has the focus ring";
    EXPECT_EQ(at(cancel.left - 3, (cancel.top + cancel.bottom) / 2), WHITE);
    EXPECT_EQ(at(row0.right - 4, row0.top + 8), WHITE);
    EXPECT_GT(ink_in(*this, ok.left + 8, ok.top + 3, ok.right - 2, ok.bottom - 2), 0) << "\"Ok\"";
}

/* Every row shows whole below the menu bar and inside the frame while it
 * has the focus: at 320 x 200 the box is taller than the frame below the
 * bar and slides with the focus; in the other modes it stays centred. */
TEST_F(BindingDialog, TheFocusedItemIsAlwaysShownInsideTheFrame)
{
    struct Mode {
        int width, height;
    };
    for (const Mode mode : {Mode{320, 200}, Mode{512, 384}, Mode{640, 400}, Mode{640, 480}}) {
        SCOPED_TRACE(std::to_string(mode.width) + " x " + std::to_string(mode.height));
        video_configure(mode.width, mode.height);
        binding_dialog_open(BINDING_DIALOG_KEYBOARD);
        // The 216-high box fits when it clears 20 above and 20 below, which needs a height of at
        // least 256. A 200-high mode does not fit, while 384, 400 and 480 do.
        const bool fits = mode.height >= 216 + 2 * 20;
        for (int32_t item = 0; item < BINDING_ITEM_COUNT; item++) {
            // The loop follows the focus, which the assignments move row by row and then straight
            // to Ok, so Cancel never gets the focus here.
            if (item == BINDING_CANCEL_ITEM) {
                continue;  /* the assignments lead from the last row to "Ok" */
            }
            SCOPED_TRACE("item " + std::to_string(item));
            // The assignment at the end of each round moves the focus on, so the item under test
            // always equals the dialog's current item.
            ASSERT_EQ(d().current_item, item);
            if (fits) {
                EXPECT_EQ(d().top, (mode.height - 216) / 2) << "centred";
            }
            draw([] {
                binding_dialog_draw();
                menu_bar_draw(MENU_NONE);
            });
            const Widget &w = d().items[item];
            // The menu bar takes the first 20 rows, so an item's top must be 20 or more. Its
            // bottom may reach the frame's last row.
            EXPECT_GT(w.top, 19) << "below the menu bar";
            EXPECT_LE(w.bottom, mode.height) << "above the frame's bottom";
            const int middle = (w.top + w.bottom) / 2;
            if (item < BINDING_ROW_COUNT) {
                EXPECT_EQ(at(w.right - 4, w.top + 1), CYAN) << "the row's top";
                EXPECT_EQ(at(w.right - 4, w.bottom - 2), CYAN) << "the row's bottom";
                EXPECT_GT(ink_in(*this, d().left + 24, w.top + 1, d().left + 130, w.bottom - 1), 0) << "its label";
                // Assigning the row's key moves the focus to the next item for the next round.
                push_key(TWELVE_KEYS[item]);
                pass();
            } else {
                EXPECT_EQ(at(w.left - 3, middle), BLACK) << "the focus ring";
                EXPECT_GT(ink_in(*this, w.left + 8, w.top + 3, w.right - 2, w.bottom - 2), 0) << "\"Ok\"";
            }
        }
        push_key(SDL_SCANCODE_ESCAPE);
        pass();
        video_close();
    }
}

}  // namespace
