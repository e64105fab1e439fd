/*
 * Loads and saves the player settings as INI text in SDL user storage. config_load opens the
 * storage, reads the whole file into a NUL-terminated buffer and hands it to inih, which calls
 * config_apply once per key. config_apply picks a section handler by case-insensitive name, and
 * each handler changes only the setting, difficulty or binding whose key it recognises. Values the
 * file lacks therefore keep whatever they held before, such as what settings_defaults set.
 * config_save rebuilds the full text with config_format and writes it over the stored file.
 */
#include "persist/config.h"

#include "base/fatal.h"
#include "base/strings.h"
#include "platform/input.h"
#include "platform/screenshot.h"
#include "state/game_state.h"

#include <ini.h>

#include <cstdarg>

#define CONFIG_FILE_NAME "stahlport.ini"

/* Room for every fixed line of the file; the folder texts come on top. */
#define CONFIG_TEXT_ROOM 8192

ConfigState config;

void settings_defaults()
{
    settings.mouse = false;
    settings.move_flags = 0;
    settings.governor = true;
    settings.sound_flags = SOUND_EFFECTS | SOUND_MUSIC;
    settings.view_size = 3;
    settings.fullscreen = false;
    settings.scale_mode = 0;
    settings.filter = false;
    settings.view_detail = false;
    settings.widescreen = false;
    settings.rumble = true;
    // Passing null frees any held folder string and leaves the field empty.
    replace_string(&settings.save_dir, nullptr);
    replace_string(&settings.scenario_dir, nullptr);
    game_state.difficulty = 2;
    input_default_bindings();
}

static bool open_storage()
{
    // The handle is opened once and kept in config.storage. After a failed open it stays null, so
    // the next load or save tries again.
    if (!config.storage) {
        config.storage = SDL_OpenUserStorage(nullptr, "stahlport", 0);
        if (!config.storage) {
            return false;
        }
    }
    // Storage may open before it can be used, so this polls every millisecond until SDL reports it
    // ready.
    while (!SDL_StorageReady(config.storage)) {
        SDL_Delay(1);
    }
    return true;
}

void config_close()
{
    if (config.storage) {
        SDL_CloseStorage(config.storage);
        config.storage = nullptr;
    }
}

/* ---- Reading ---------------------------------------------------------- */

static bool parse_bool(const char *value)
{
    // Only "true" or "1", in any case, count as true; any other text, such as "yes", is false.
    return SDL_strcasecmp(value, "true") == 0 || SDL_strcasecmp(value, "1") == 0;
}

static void set_flag(uint16_t *flags, uint16_t bit, bool on)
{
    *flags = on ? (uint16_t)(*flags | bit) : (uint16_t)(*flags & ~bit);
}

/* Difficulty and screen mode: only the low 16 bits count; anything past
 * the last choice means the last choice. */
static uint16_t parse_choice16(const char *value, uint16_t last)
{
    // SDL_atoi's result is cut to 16 bits before the clamp. With last 3, "7" gives 3, "65537"
    // gives 1, and "-1" becomes 65535 and so gives 3.
    const uint16_t n = (uint16_t)SDL_atoi(value);
    return n <= last ? n : last;
}

static uint8_t parse_choice8(const char *value, uint8_t last)
{
    // The same at 8 bits. With last 2, "258" gives 2, and "-1" becomes 255 and so gives 2.
    const uint8_t n = (uint8_t)SDL_atoi(value);
    return n <= last ? n : last;
}

static int find_action(const char *key)
{
    // Key names are matched against BINDING_NAMES without regard to case; a key matching no action
    // gives -1 and is ignored by the callers.
    for (int i = 0; i < BINDING_COUNT; i++) {
        if (SDL_strcasecmp(key, BINDING_NAMES[i]) == 0) {
            return i;
        }
    }
    return -1;
}

/* The number keys select weapons, Escape opens the menu and the
 * screenshot key takes a picture; none may be taken by an action. */
static bool is_reserved_key(SDL_Scancode scancode)
{
    // SDL_GetScancodeFromName yields SDL_SCANCODE_UNKNOWN for a name it does not know, so an
    // unknown key name also counts as reserved and leaves the binding as it was.
    return scancode == SDL_SCANCODE_UNKNOWN || (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_5) ||
           scancode == SDL_SCANCODE_ESCAPE || scancode == SCREENSHOT_KEY;
}

/* Guide and misc 1 open the menu, so they cannot drive an action. */
static bool is_bindable_button(SDL_GamepadButton button)
{
    // The range check also refuses SDL_GAMEPAD_BUTTON_INVALID, which
    // SDL_GetGamepadButtonFromString returns for text it does not know.
    return button > SDL_GAMEPAD_BUTTON_INVALID && button < SDL_GAMEPAD_BUTTON_COUNT &&
           button != SDL_GAMEPAD_BUTTON_GUIDE && button != SDL_GAMEPAD_BUTTON_MISC1;
}

/* "joy" in any case followed by a decimal number N: raw joystick button N,
 * stored as -N. Numbers that do not fit a binding are refused. */
static bool parse_raw_button(const char *value, int32_t *binding)
{
    if (SDL_strncasecmp(value, "joy", 3) != 0 || !SDL_isdigit((unsigned char)value[3])) {
        return false;
    }
    int64_t n = 0;
    // Reading stops at the first non-digit, so "joy12x" reads as 12.
    for (const char *p = value + 3; SDL_isdigit((unsigned char)*p); p++) {
        n = n * 10 + (*p - '0');
        // Checking after every digit keeps n within int32_t, so its negation always fits. For
        // example, "joy7" is stored as -7.
        if (n > SDL_MAX_SINT32) {
            return false;
        }
    }
    *binding = (int32_t)-n;
    return true;
}

static void apply_main(const char *key, const char *value)
{
    // Keys no branch matches are ignored, here and in the other section handlers.
    if (SDL_strcasecmp(key, "mouse") == 0) {
        settings.mouse = parse_bool(value);
    } else if (SDL_strcasecmp(key, "alwaysrun") == 0) {
        set_flag(&settings.move_flags, MOVE_ALWAYS_RUN, parse_bool(value));
    } else if (SDL_strcasecmp(key, "alwaysstrafe") == 0) {
        set_flag(&settings.move_flags, MOVE_ALWAYS_STRAFE, parse_bool(value));
    } else if (SDL_strcasecmp(key, "governor") == 0) {
        settings.governor = parse_bool(value);
    } else if (SDL_strcasecmp(key, "difficulty") == 0) {
        game_state.difficulty = parse_choice16(value, 3);
    }
}

static void apply_audio(const char *key, const char *value)
{
    if (SDL_strcasecmp(key, "sfx") == 0) {
        set_flag(&settings.sound_flags, SOUND_EFFECTS, parse_bool(value));
    } else if (SDL_strcasecmp(key, "music") == 0) {
        set_flag(&settings.sound_flags, SOUND_MUSIC, parse_bool(value));
    }
}

static void apply_video(const char *key, const char *value)
{
    if (SDL_strcasecmp(key, "fullscreen") == 0) {
        settings.fullscreen = parse_bool(value);
    } else if (SDL_strcasecmp(key, "scalemode") == 0) {
        // Scale mode is clamped to 0..2 and view size to 0..3.
        settings.scale_mode = parse_choice8(value, 2);
    } else if (SDL_strcasecmp(key, "viewsize") == 0) {
        settings.view_size = parse_choice16(value, 3);
    } else if (SDL_strcasecmp(key, "filter") == 0) {
        settings.filter = parse_bool(value);
    } else if (SDL_strcasecmp(key, "detail") == 0) {
        settings.view_detail = parse_bool(value);
    } else if (SDL_strcasecmp(key, "widescreen") == 0) {
        settings.widescreen = parse_bool(value);
    }
}

static void apply_keys(const char *key, const char *value)
{
    const int action = find_action(key);
    if (action < 0) {
        return;
    }
    const SDL_Scancode scancode = SDL_GetScancodeFromName(value);
    // A reserved or unknown key name leaves the action's previous binding in place.
    if (!is_reserved_key(scancode)) {
        input.key_bindings[action] = scancode;
    }
}

static void apply_gamepad(const char *key, const char *value)
{
    const int action = find_action(key);
    if (action < 0) {
        return;
    }
    const SDL_GamepadButton button = SDL_GetGamepadButtonFromString(value);
    int32_t raw = 0;
    // A named gamepad button is tried first; only when the text names none is it read as "joyN".
    // Non-negative bindings are SDL_GamepadButton values, negative ones are negated raw joystick
    // button numbers.
    if (is_bindable_button(button)) {
        input.pad_bindings[action] = button;
    } else if (parse_raw_button(value, &raw)) {
        input.pad_bindings[action] = raw;
    }
}

static void apply_controls(const char *key, const char *value)
{
    if (SDL_strcasecmp(key, "rumble") == 0) {
        settings.rumble = parse_bool(value);
    }
}

static void apply_folders(const char *key, const char *value)
{
    if (SDL_strcasecmp(key, "savedir") == 0) {
        // The value is copied into an owned string, and any earlier folder string is freed.
        replace_string(&settings.save_dir, value);
    } else if (SDL_strcasecmp(key, "loadscenariodir") == 0) {
        replace_string(&settings.scenario_dir, value);
    }
}

struct ConfigSection {
    const char *name;
    void (*apply)(const char *key, const char *value);
};

// Names are compared without regard to case, so the "[Main]" headings written by config_format
// match "main".
static const ConfigSection CONFIG_SECTIONS[] = {
    {"main", apply_main},   {"audio", apply_audio}, {"video", apply_video},
    {"keys", apply_keys},   {"gamepad", apply_gamepad}, {"folders", apply_folders},
    {"controls", apply_controls},
};

int config_apply(void *, const char *section, const char *key, const char *value)
{
    // A pair lacking its section, key or value is skipped.
    if (!section || !key || !value) {
        return 1;
    }
    for (const ConfigSection &s : CONFIG_SECTIONS) {
        if (SDL_strcasecmp(section, s.name) == 0) {
            s.apply(key, value);
            break;
        }
    }
    return 1;
}

void config_parse_text(const char *text)
{
    // inih's result is discarded. Pairs it delivered are applied, and a malformed line is not
    // reported.
    ini_parse_string(text, config_apply, nullptr);
}

void config_load()
{
    // Without storage or without the file, the settings stay as they are.
    if (!open_storage()) {
        return;
    }
    Uint64 size = 0;
    if (!SDL_GetStorageFileSize(config.storage, CONFIG_FILE_NAME, &size)) {
        return;
    }
    // The buffer needs size + 1 bytes for the terminator, which must fit in size_t.
    if (size >= SDL_SIZE_MAX) {
        fatal_error("Out of memory");
    }
    char *text = (char *)alloc_or_die((size_t)size + 1);
    // Only a complete read is parsed. The terminator is added here because the read fills exactly
    // size bytes.
    if (SDL_ReadStorageFile(config.storage, CONFIG_FILE_NAME, text, size)) {
        text[size] = '\0';
        config_parse_text(text);
    }
    SDL_free(text);
}

/* ---- Writing ---------------------------------------------------------- */

struct TextBuilder {
    // A buffer of size bytes holding length characters and a NUL; length stays below size.
    char *text;
    size_t size;
    size_t length;
};

static void append(TextBuilder *b, SDL_PRINTF_FORMAT_STRING const char *format, ...) SDL_PRINTF_VARARG_FUNC(2);

static void append(TextBuilder *b, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    // SDL_vsnprintf returns the length the text needed, which may exceed the room left.
    const int n = SDL_vsnprintf(b->text + b->length, b->size - b->length, format, args);
    va_end(args);
    if (n > 0) {
        // When output was cut, length is clamped to size - 1, so the text stays terminated and
        // later appends add nothing. For example, size 10, length 5 and n 8 give length 9.
        b->length = SDL_min(b->length + (size_t)n, b->size - 1);
    }
}

/* The file lists the actions from Attack down to StrafeRight, the reverse
 * of their index order. */
static void append_key_bindings(TextBuilder *b)
{
    append(b, "[Keys]\n");
    for (int a = BINDING_COUNT - 1; a >= 0; a--) {
        append(b, "%s = %s\n", BINDING_NAMES[a], SDL_GetScancodeName((SDL_Scancode)input.key_bindings[a]));
    }
    append(b, "\n");
}

static void append_pad_bindings(TextBuilder *b)
{
    append(b, "[Gamepad]\n");
    for (int a = BINDING_COUNT - 1; a >= 0; a--) {
        const int32_t binding = input.pad_bindings[a];
        if (binding < 0) {
            // Raw joystick buttons are written back as "joyN", the form parse_raw_button reads;
            // the 64-bit negation keeps the number positive.
            append(b, "%s = joy%" SDL_PRIs64 "\n", BINDING_NAMES[a], -(int64_t)binding);
            continue;
        }
        const char *name = SDL_GetGamepadStringForButton((SDL_GamepadButton)binding);
        // A button SDL has no name for writes no line, so on the next load that action keeps what
        // it held before.
        if (name) {
            append(b, "%s = %s\n", BINDING_NAMES[a], name);
        }
    }
    append(b, "\n");
}

char *config_format()
{
    const size_t save_length = settings.save_dir ? SDL_strlen(settings.save_dir) : 0;
    const size_t scenario_length = settings.scenario_dir ? SDL_strlen(settings.scenario_dir) : 0;
    // The fixed room plus the two folder lengths, so the folder lines fit on top of the rest.
    TextBuilder b = {nullptr, CONFIG_TEXT_ROOM + save_length + scenario_length, 0};
    b.text = (char *)alloc_or_die(b.size);
    // Terminated at once, so the result is a valid string even if every append writes nothing.
    b.text[0] = '\0';

    append(&b, "[Main]\nMouse = %d\nAlwaysRun = %d\nAlwaysStrafe = %d\nGovernor = %d\nDifficulty = %d\n\n",
           settings.mouse ? 1 : 0, (settings.move_flags & MOVE_ALWAYS_RUN) ? 1 : 0,
           (settings.move_flags & MOVE_ALWAYS_STRAFE) ? 1 : 0, settings.governor ? 1 : 0,
           (int)game_state.difficulty);
    append(&b, "[Audio]\nSfx = %d\nMusic = %d\n\n", (settings.sound_flags & SOUND_EFFECTS) ? 1 : 0,
           (settings.sound_flags & SOUND_MUSIC) ? 1 : 0);
    append(&b, "[Video]\nViewSize = %d\nFullScreen = %d\nScaleMode = %d\nFilter = %d\nDetail = %d\nWidescreen = %d\n\n",
           (int)settings.view_size, settings.fullscreen ? 1 : 0, (int)settings.scale_mode, settings.filter ? 1 : 0,
           settings.view_detail ? 1 : 0, settings.widescreen ? 1 : 0);
    append_key_bindings(&b);
    append_pad_bindings(&b);
    append(&b, "[Controls]\nRumble = %d\n\n", settings.rumble ? 1 : 0);
    append(&b, "[Folders]\n");
    // An unset folder writes no line, so loading leaves that field as it was.
    if (settings.save_dir) {
        append(&b, "SaveDir = %s\n", settings.save_dir);
    }
    if (settings.scenario_dir) {
        append(&b, "LoadScenarioDir = %s\n", settings.scenario_dir);
    }
    return b.text;
}

void config_save()
{
    if (!open_storage()) {
        return;
    }
    // config_format never returns null, since alloc_or_die ends the program on exhaustion.
    char *text = config_format();
    /* A failed write leaves the settings in memory as they are; there is
     * nobody to tell. */
    SDL_WriteStorageFile(config.storage, CONFIG_FILE_NAME, text, SDL_strlen(text));
    SDL_free(text);
}
