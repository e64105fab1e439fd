/*
 * Checks the configuration text both ways: config_format writes the current settings, key
 * bindings, gamepad bindings and difficulty as INI text, and config_parse_text reads such text
 * back into those same globals. Each test starts and ends on settings_defaults, so the shared
 * state never carries from one test to the next. Reading is checked one key at a time against
 * fresh defaults, using a table and small accessor functions. Writing is checked by comparing
 * exact text, and also by round trips: format, reset, parse, then compare a snapshot taken before
 * the trip with one taken after.
 */
#include "persist/config.h"
#include "platform/input.h"
#include "state/game_state.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* Action indexes, named for readability. */
constexpr int STRAFE_RIGHT = 0;
// Indexes into input.key_bindings and input.pad_bindings. They do not follow the order of the
// lines in the file: Attack is written first but sits at index 11, and StrafeRight is written last
// but sits at index 0.
constexpr int ACTION = 3;
constexpr int ATTACK = 11;

// Both hooks reset the globals, so a test that fails halfway cannot leave changed settings for the
// next test.
struct ConfigText : ::testing::Test {
    void SetUp() override { settings_defaults(); }
    void TearDown() override { settings_defaults(); }
};

// config_format returns a buffer allocated by SDL. This helper copies it into a std::string and
// then frees it, so no test has to manage that memory.
std::string formatted()
{
    char *text = config_format();
    std::string result = text;
    SDL_free(text);
    return result;
}

// The exact output for defaults: sections in a fixed order, one space on each side of "=", and a
// blank line between sections. [Folders] has no lines because neither folder is set by default.
const char DEFAULT_FILE[] =
    "[Main]\n"
    "Mouse = 0\n"
    "AlwaysRun = 0\n"
    "AlwaysStrafe = 0\n"
    "Governor = 1\n"
    "Difficulty = 2\n"
    "\n"
    "[Audio]\n"
    "Sfx = 1\n"
    "Music = 1\n"
    "\n"
    "[Video]\n"
    "ViewSize = 3\n"
    "FullScreen = 0\n"
    "ScaleMode = 0\n"
    "Filter = 0\n"
    "Detail = 0\n"
    "Widescreen = 0\n"
    "\n"
    "[Keys]\n"
    "Attack = Left Ctrl\n"
    "Run = Left Shift\n"
    "NextWeapon = Tab\n"
    "AutoMap = /\n"
    "Forward = Up\n"
    "Backward = Down\n"
    "TurnLeft = Left\n"
    "TurnRight = Right\n"
    "Action = Space\n"
    "Strafe = Left Alt\n"
    "StrafeLeft = Z\n"
    "StrafeRight = X\n"
    "\n"
    "[Gamepad]\n"
    "Attack = a\n"
    "Run = x\n"
    "NextWeapon = back\n"
    "AutoMap = start\n"
    "Forward = dpup\n"
    "Backward = dpdown\n"
    "TurnLeft = dpleft\n"
    "TurnRight = dpright\n"
    "Action = b\n"
    "Strafe = y\n"
    "StrafeLeft = leftshoulder\n"
    "StrafeRight = rightshoulder\n"
    "\n"
    "[Controls]\n"
    "Rumble = 1\n"
    "\n"
    "[Folders]\n";

TEST_F(ConfigText, DefaultsAreWrittenExactly)
{
    // The comparison is byte for byte, so any change to key order, spacing or a default value
    // breaks this test on purpose.
    EXPECT_EQ(formatted(), DEFAULT_FILE);
}

// Each of these values is moved away from its default first. That shows that reading the default
// file overwrites every field it names, rather than skipping values that are already set.
TEST_F(ConfigText, DefaultFileReadOverOtherSettingsRestoresDefaults)
{
    settings.mouse = true;
    settings.sound_flags = 0;
    settings.rumble = false;
    game_state.difficulty = 0;
    input.key_bindings[ATTACK] = SDL_SCANCODE_Q;
    input.pad_bindings[ACTION] = -7;
    config_parse_text(DEFAULT_FILE);
    EXPECT_EQ(formatted(), DEFAULT_FILE);
}

/* ---- Single settings read over the defaults ----------------------------- */

struct ReadCase {
    const char *text;
    // Each accessor widens its field to int, so one table can check fields of different types held
    // in different globals.
    int (*field)();
    int expected;
};

int mouse() { return settings.mouse; }
int move_flags() { return settings.move_flags; }
int governor() { return settings.governor; }
int difficulty() { return game_state.difficulty; }
int sound_flags() { return settings.sound_flags; }
int view_size() { return settings.view_size; }
int fullscreen() { return settings.fullscreen; }
int scale_mode() { return settings.scale_mode; }
int filter() { return settings.filter; }
int view_detail() { return settings.view_detail; }
int widescreen() { return settings.widescreen; }
int rumble() { return settings.rumble; }
int attack_key() { return input.key_bindings[ATTACK]; }
int action_button() { return input.pad_bindings[ACTION]; }

// Each case is parsed over fresh defaults. A case expects a default value when the text should be
// refused. When a key is repeated, the last line wins, which is why "Mouse = 1" followed by "Mouse
// = yes" gives 0.
const ReadCase READ_CASES[] = {
    /* names in any case; bools only "true" or "1" */
    {"[MAIN]\nMOUSE = TRUE\n", mouse, 1},
    {"[main]\nmouse=1\n", mouse, 1},
    {"[Main]\nMouse = 1\nMouse = yes\n", mouse, 0},
    {"[Main]\nMouse = 1\nMouse =\n", mouse, 0},
    {"[Main]\nMouse = 1\nMouse = 2\n", mouse, 0},
    {"[Main]\nAlwaysRun = true\n", move_flags, MOVE_ALWAYS_RUN},
    {"[Main]\nAlwaysStrafe = True\nAlwaysRun = 1\nAlwaysRun = 0\n", move_flags, MOVE_ALWAYS_STRAFE},
    {"[Main]\nGovernor = off\n", governor, 0},
    {"[Audio]\nSfx = 0\n", sound_flags, SOUND_MUSIC},
    {"[Audio]\nMusic = false\n", sound_flags, SOUND_EFFECTS},
    {"[Video]\nFullScreen = 1\n", fullscreen, 1},
    {"[Video]\nFilter = TrUe\n", filter, 1},
    {"[Video]\nDetail = 1\n", view_detail, 1},
    {"[Video]\nDetail = 1\nDetail = high\n", view_detail, 0},
    {"[Main]\nDetail = 1\n", view_detail, 0},
    {"[VIDEO]\nwidescreen = true\n", widescreen, 1},
    {"[Video]\nWidescreen = 1\nWidescreen = 0\n", widescreen, 0},
    {"[Controls]\nRumble = 0\n", rumble, 0},
    {"[CONTROLS]\nrumble = off\n", rumble, 0},
    {"[Controls]\nRumble = 0\nRumble = true\n", rumble, 1},
    {"[Gamepad]\nRumble = 0\n", rumble, 1},
    /* range rules: low bits only, past the last choice means the last */
    {"[Main]\nDifficulty = -1\n", difficulty, 3},
    {"[Main]\nDifficulty = 0\n", difficulty, 0},
    {"[Main]\nDifficulty = 65537\n", difficulty, 1},
    {"[Main]\nDifficulty = hard\n", difficulty, 0},
    {"[Video]\nViewSize = 7\n", view_size, 3},
    {"[Video]\nViewSize = 1\n", view_size, 1},
    {"[Video]\nViewSize = 65536\n", view_size, 0},
    {"[Video]\nScaleMode = 258\n", scale_mode, 2},
    {"[Video]\nScaleMode = 257\n", scale_mode, 1},
    {"[Video]\nScaleMode = 3\n", scale_mode, 2},
    {"[Video]\nScaleMode = -255\n", scale_mode, 1},
    /* a key in the wrong section, or before any section, is ignored */
    {"[Main]\nViewSize = 1\n", view_size, 3},
    {"ViewSize = 1\n", view_size, 3},
    {"[Vid]\nViewSize = 1\n", view_size, 3},
    /* key bindings: names in any case; number keys 1-5, Escape and the
     * screenshot key refused */
    {"[Keys]\nAttack = Q\n", attack_key, SDL_SCANCODE_Q},
    {"[KEYS]\nATTACK = left alt\n", attack_key, SDL_SCANCODE_LALT},
    {"[Keys]\nAttack = 6\n", attack_key, SDL_SCANCODE_6},
    {"[Keys]\nAttack = Keypad 1\n", attack_key, SDL_SCANCODE_KP_1},
    {"[Keys]\nAttack = 1\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack = 5\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack = Escape\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack = F12\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack = F11\n", attack_key, SDL_SCANCODE_F11},
    {"[Keys]\nAttack = no such key\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack =\n", attack_key, SDL_SCANCODE_LCTRL},
    {"[Keys]\nAttack = ;\n", attack_key, SDL_SCANCODE_SEMICOLON},
    {"[Keys]\nAttack = =\n", attack_key, SDL_SCANCODE_EQUALS},
    /* gamepad bindings: guide and misc 1 refused, "joy" N is raw button N */
    {"[Gamepad]\nAction = leftstick\n", action_button, SDL_GAMEPAD_BUTTON_LEFT_STICK},
    {"[Gamepad]\nAction = MISC6\n", action_button, SDL_GAMEPAD_BUTTON_MISC6},
    {"[Gamepad]\nAction = guide\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = misc1\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = joy3\n", action_button, -3},
    {"[Gamepad]\nAction = JOY12\n", action_button, -12},
    {"[Gamepad]\nAction = Joy0\n", action_button, 0},
    {"[Gamepad]\nAction = joy\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = joyx\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = joy-3\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = joy99999999999\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    {"[Gamepad]\nAction = pad 3\n", action_button, SDL_GAMEPAD_BUTTON_EAST},
    /* file syntax: a byte-order mark, "#" and ";" comments, continuation lines */
    {"\xEF\xBB\xBF[Main]\nMouse = 1\n", mouse, 1},
    {"# written by hand\n[Main]\n; Mouse = 0\n#Mouse = 0\nMouse = 1\n", mouse, 1},
    {"[Main]\r\nMouse = 1\r\n", mouse, 1},
    {"[Video]\nViewSize = 1\n  2\n", view_size, 2},
    {"[Keys]\nAttack = Q\n  1\n", attack_key, SDL_SCANCODE_Q},
    {"[Main]\nthis line is not a pair\n[broken\nMouse = 1\n", mouse, 1},
};

// A single test runs every table row, and each failure prints the text of the row that failed.
TEST_F(ConfigText, ReadsEachSettingByItsRule)
{
    for (const ReadCase &c : READ_CASES) {
        // The reset is needed because the fixture only resets around the whole test. Without it,
        // one row's result would become the next row's starting point.
        settings_defaults();
        config_parse_text(c.text);
        EXPECT_EQ(c.field(), c.expected) << "text: " << c.text;
    }
}

TEST_F(ConfigText, FoldersAreCopiedWhole)
{
    // Section and key names match in any case. The folder value keeps ";", "#" and everything
    // after them, so neither sign starts a comment inside a value.
    config_parse_text("[folders]\nsavedir = /home/me/saves; old # and more\nLoadScenarioDir = C:\\Levels\n");
    // ASSERT stops the test here, so EXPECT_STREQ is never given a null pointer.
    ASSERT_NE(settings.save_dir, nullptr);
    ASSERT_NE(settings.scenario_dir, nullptr);
    EXPECT_STREQ(settings.save_dir, "/home/me/saves; old # and more");
    EXPECT_STREQ(settings.scenario_dir, "C:\\Levels");

    /* a continuation line is another value of the same key */
    config_parse_text("[Folders]\nSaveDir = /first\n\t/second\n");
    // The indented line replaces "/first" instead of being appended to it.
    EXPECT_STREQ(settings.save_dir, "/second");
}

/* Lines are cut at 199 bytes and the rest of the line is dropped; the
 * parse goes on with the next line. */
TEST_F(ConfigText, LongLinesAreCutAndParsingGoesOn)
{
    // Worked example: the line "SaveDir = " plus 300 'f' is cut to 199 bytes. The 10-byte key part
    // leaves 189 'f' in the value. The other 111 'f' are dropped rather than read as a line of
    // their own.
    const std::string folder(300, 'f');
    config_parse_text(("[Folders]\nSaveDir = " + folder + "\n[Main]\nMouse = 1\n").c_str());
    ASSERT_NE(settings.save_dir, nullptr);
    EXPECT_EQ(std::string(settings.save_dir), std::string(199 - 10, 'f'));
    // [Main] is still read after the cut line, so the parse does not stop when a line is too long.
    EXPECT_TRUE(settings.mouse);
}

/* ---- Writing ---------------------------------------------------------------- */

TEST_F(ConfigText, RawJoystickButtonIsWrittenBackAsJoy)
{
    config_parse_text("[Gamepad]\nAction = joy3\n");
    const std::string text = formatted();
    // A raw button read as joy3 is stored as -3 and must be written back in the same "joy" form.
    EXPECT_NE(text.find("\nAction = joy3\n"), std::string::npos) << text;
}

TEST_F(ConfigText, ButtonWithoutNameIsLeftOutAndItsDefaultReturns)
{
    // Neither SDL_GAMEPAD_BUTTON_COUNT nor 99 has a button name. The TOUCHPAD binding is a named
    // control, set here to show that only the unnamed binding is dropped.
    for (int32_t unnamed : {(int32_t)SDL_GAMEPAD_BUTTON_COUNT, 99}) {
        settings_defaults();
        input.pad_bindings[STRAFE_RIGHT] = unnamed;
        input.pad_bindings[ATTACK] = SDL_GAMEPAD_BUTTON_TOUCHPAD;
        const std::string text = formatted();
        // The search starts at [Gamepad] because [Keys] also has a StrafeRight line.
        EXPECT_EQ(text.find("StrafeRight = ", text.find("[Gamepad]")), std::string::npos) << text;

        settings_defaults();
        config_parse_text(text.c_str());
        // Because no line was written for it, parsing leaves the default right shoulder in place.
        EXPECT_EQ(input.pad_bindings[STRAFE_RIGHT], SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
        EXPECT_EQ(input.pad_bindings[ATTACK], SDL_GAMEPAD_BUTTON_TOUCHPAD);
    }
}

// The folders are stored as text, so the snapshot compares their contents rather than the pointers
// that settings holds.
struct SettingsSnapshot {
    Settings values;
    std::string save_dir, scenario_dir;
    uint16_t difficulty;
    int32_t keys[BINDING_COUNT], pads[BINDING_COUNT];
};

SettingsSnapshot snapshot()
{
    SettingsSnapshot s;
    s.values = settings;
    // "(none)" stands in for null, so null against null compares equal, and null against a set
    // folder differs.
    s.save_dir = settings.save_dir ? settings.save_dir : "(none)";
    s.scenario_dir = settings.scenario_dir ? settings.scenario_dir : "(none)";
    s.difficulty = game_state.difficulty;
    SDL_memcpy(s.keys, input.key_bindings, sizeof s.keys);
    SDL_memcpy(s.pads, input.pad_bindings, sizeof s.pads);
    return s;
}

// The fields are compared one by one. A field added to Settings is not checked until a line for it
// is added here.
void expect_same(const SettingsSnapshot &a, const SettingsSnapshot &b)
{
    EXPECT_EQ(a.values.mouse, b.values.mouse);
    EXPECT_EQ(a.values.move_flags, b.values.move_flags);
    EXPECT_EQ(a.values.governor, b.values.governor);
    EXPECT_EQ(a.values.sound_flags, b.values.sound_flags);
    EXPECT_EQ(a.values.view_size, b.values.view_size);
    EXPECT_EQ(a.values.fullscreen, b.values.fullscreen);
    EXPECT_EQ(a.values.scale_mode, b.values.scale_mode);
    EXPECT_EQ(a.values.filter, b.values.filter);
    EXPECT_EQ(a.values.view_detail, b.values.view_detail);
    EXPECT_EQ(a.values.widescreen, b.values.widescreen);
    EXPECT_EQ(a.values.rumble, b.values.rumble);
    EXPECT_EQ(a.save_dir, b.save_dir);
    EXPECT_EQ(a.scenario_dir, b.scenario_dir);
    EXPECT_EQ(a.difficulty, b.difficulty);
    for (int i = 0; i < BINDING_COUNT; i++) {
        EXPECT_EQ(a.keys[i], b.keys[i]) << "key of action " << i;
        EXPECT_EQ(a.pads[i], b.pads[i]) << "button of action " << i;
    }
}

/* Every setting away from its default, so that a field written under the
 * wrong key or read into the wrong place shows. */
void change_every_setting()
{
    settings.mouse = true;
    // Both movement flags are set, so a flag that is written or read under the other's key changes
    // the result.
    settings.move_flags = MOVE_ALWAYS_RUN | MOVE_ALWAYS_STRAFE;
    settings.governor = false;
    settings.sound_flags = SOUND_MUSIC;
    settings.view_size = 1;
    settings.fullscreen = true;
    settings.scale_mode = 2;
    settings.filter = true;
    /* One of the pair only, so the two written under each other's key show. */
    settings.view_detail = true;
    settings.rumble = false;
    game_state.difficulty = 0;
    // The ";" and "=" characters test that folder values are not cut at INI punctuation. The
    // second folder tests non-ASCII text.
    settings.save_dir = SDL_strdup("/tmp/saves; with = signs");
    settings.scenario_dir = SDL_strdup("Levels/Ünïcode folder");
    // The keys include ";", "=" and the grave key, whose names could be mistaken for INI syntax.
    const SDL_Scancode keys[BINDING_COUNT] = {
        SDL_SCANCODE_D, SDL_SCANCODE_A, SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_E, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_4,
        SDL_SCANCODE_S, SDL_SCANCODE_W, SDL_SCANCODE_EQUALS, SDL_SCANCODE_GRAVE, SDL_SCANCODE_RSHIFT, SDL_SCANCODE_F11,
    };
    // Negative entries are raw joystick buttons, written in the "joy" form. Every index gets a
    // different value, so two bindings swapped with each other would show.
    const int32_t pads[BINDING_COUNT] = {-1, -20, 0, 1, 2, 3, 4, 6, 7, 8, 16, 25};
    for (int i = 0; i < BINDING_COUNT; i++) {
        input.key_bindings[i] = keys[i];
        input.pad_bindings[i] = pads[i];
    }
}

TEST_F(ConfigText, WrittenTextReadBackGivesTheSameSettings)
{
    change_every_setting();
    const SettingsSnapshot before = snapshot();
    // Formatting happens before the reset, while every setting is still away from its default.
    const std::string text = formatted();

    settings_defaults();
    config_parse_text(text.c_str());
    expect_same(snapshot(), before);
}

/* Every key SDL names survives the trip through the file, including names
 * such as "=", ";" and "#" that mean something to an INI reader. Where SDL
 * gives two keys one name ("Return"), the name means the first. */
TEST_F(ConfigText, EveryNamedKeyRoundTrips)
{
    // The loop starts at 1 because scancode 0 is the unknown key.
    for (int code = 1; code < SDL_SCANCODE_COUNT; code++) {
        const SDL_Scancode scancode = (SDL_Scancode)code;
        const char *name = SDL_GetScancodeName(scancode);
        const bool reserved = (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_5) ||
                              scancode == SDL_SCANCODE_ESCAPE || scancode == SDL_SCANCODE_F12;
        // Three kinds of key are skipped: keys with no name, the reserved keys that reading
        // refuses, and keys whose name resolves to another scancode. For the last kind, the name
        // can only bring back the first key that has it.
        if (!*name || reserved || SDL_GetScancodeFromName(name) != scancode) {
            continue;
        }
        settings_defaults();
        // The key is bound to Attack because Attack accepts any key other than the reserved ones.
        input.key_bindings[ATTACK] = scancode;
        const std::string text = formatted();
        settings_defaults();
        config_parse_text(text.c_str());
        EXPECT_EQ(input.key_bindings[ATTACK], scancode) << "key named \"" << name << "\"";
    }
}

}  // namespace
