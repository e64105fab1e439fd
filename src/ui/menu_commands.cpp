/* What the menus' items do. */
#include "audio/audio.h"
#include "audio/music.h"
#include "base/fatal.h"
#include "hud/status_bar.h"
#include "persist/config.h"
#include "persist/file_dialogs.h"
#include "persist/savegame.h"
#include "persist/savegame_paths.h"
#include "platform/video.h"
#include "resources/resource_file.h"
#include "state/game_state.h"
#include "state/settings.h"
#include "ui/binding_dialog.h"
#include "ui/error_box.h"
#include "ui/menu_bar.h"
#include "ui/new_game.h"
#include "ui/screen_size_dialog.h"

static constexpr uint16_t SAVED_SOUND = 3;

/* After the new-game flow: a game set up ends the menu; a cancelled one
 * goes back to the game that was running, or to the title. */
static int32_t new_game()
{
    const bool playing = game_in_progress();
    if (new_game_flow()) {
        return OUTCOME_NEW_GAME;
    }
    if (!playing) {
        return MENU_BACK_TO_TITLE;
    }
    game_state.outcome = OUTCOME_PLAYING;
    set_palette(PLAY_PALETTE_ID);
    status_bar_draw();
    render_view();
    menu_put_plaque();
    return MENU_STAY;
}

/* A dialog that could not be shown says why; a cancelled one leaves the
 * menu as it was. */
static bool dialog_chose(bool chosen)
{
    if (!chosen && SDL_GetAtomicInt(&file_dialog.answer) == DIALOG_FAILED) {
        show_error_box(file_dialog.failure);
    }
    return chosen;
}

bool requested_scenario_opens()
{
    char *&path = savegame_paths.requested_scenario_path;
    ResourceFile *file = path ? resource_file_open(path, nullptr) : nullptr;
    if (file) {
        resource_file_close(file);
        return true;
    }
    if (path) {
        char *message = format_alloc("Not a scenario file: %s", path);
        show_error_box(message);
        SDL_free(message);
        SDL_free(path);
        path = nullptr;
    }
    return false;
}

/* A file picked in the dialog may be anything; opening it as the scenario
 * would end the program, so it is tried first. */
static int32_t load_scenario()
{
    return dialog_chose(choose_scenario()) && requested_scenario_opens() ? new_game() : MENU_STAY;
}

static int32_t quick_load()
{
    if (savegame_read(savegame_paths.savegame_path)) {
        return OUTCOME_LOAD_GAME;
    }
    show_error_box(savegame.message);
    return MENU_STAY;
}

/* The chosen file becomes the saved game of Save and Quick Load only once
 * it has been read as one: a document picked by mistake must not be the
 * file the next Save replaces. */
static int32_t open_savegame()
{
    char *chosen = nullptr;
    if (!dialog_chose(choose_savegame_for_load(&chosen))) {
        return MENU_STAY;
    }
    if (savegame_read(chosen)) {
        SDL_free(savegame_paths.savegame_path);
        savegame_paths.savegame_path = chosen;
        return OUTCOME_LOAD_GAME;
    }
    SDL_free(chosen);
    show_error_box(savegame.message);
    return MENU_STAY;
}

static void write_savegame()
{
    switch (savegame_write(savegame_paths.savegame_path)) {
    case SAVEGAME_WRITTEN:
        request_sound(SAVED_SOUND);
        break;
    case SAVEGAME_WRITE_FAILED:
        show_error_box(savegame.message);
        break;
    case SAVEGAME_NOT_RUNNING:
        break;
    }
}

static int32_t save()
{
    if (game_in_progress() && (savegame_paths.savegame_path || dialog_chose(choose_savegame_for_save()))) {
        write_savegame();
    }
    return MENU_STAY;
}

static int32_t save_as()
{
    if (game_in_progress() && dialog_chose(choose_savegame_for_save())) {
        write_savegame();
    }
    return MENU_STAY;
}

static int32_t quit()
{
    request_quit();
}

static int32_t nothing()
{
    return MENU_STAY;
}

static int32_t (*const FILE_COMMANDS[FILE_ITEM_COUNT])() = {
    new_game, load_scenario, nothing, open_savegame, quick_load, nothing, save, save_as, nothing, quit,
};

/* Options: switches, which are saved at once, and dialogs. */

static void full_screen()
{
    toggle_fullscreen();
}

static void sound()
{
    settings.sound_flags ^= SOUND_EFFECTS;
    if (!(settings.sound_flags & SOUND_EFFECTS)) {
        stop_all_sounds();
    }
}

static void music_switch()
{
    settings.sound_flags ^= SOUND_MUSIC;
    if (settings.sound_flags & SOUND_MUSIC) {
        music_request(music.requested_song_id);
    } else {
        music_stop();
    }
}

static void governor() { settings.governor = !settings.governor; }
static void mouse_control() { settings.mouse = !settings.mouse; }
static void always_run() { settings.move_flags ^= MOVE_ALWAYS_RUN; }
static void always_strafe() { settings.move_flags ^= MOVE_ALWAYS_STRAFE; }

/* The dialogs take the place of the open menu. */
static void screen_size()
{
    menu_bar.open_menu = MENU_NONE;
    screen_size_dialog_open();
}

static void keyboard()
{
    menu_bar.open_menu = MENU_NONE;
    binding_dialog_open(BINDING_DIALOG_KEYBOARD);
}

static void gamepad()
{
    menu_bar.open_menu = MENU_NONE;
    binding_dialog_open(BINDING_DIALOG_GAMEPAD);
}

struct OptionsCommand {
    void (*run)();
    bool saves;  /* a switch: the configuration is written after it */
};

static const OptionsCommand OPTIONS_COMMANDS[OPTIONS_ITEM_COUNT] = {
    {nullptr, false},      {full_screen, true},  {sound, true},      {music_switch, true},
    {screen_size, false},  {governor, true},     {mouse_control, true}, {always_run, true},
    {always_strafe, true}, {keyboard, false},    {gamepad, false},
};

int32_t menu_activate(int32_t menu_index, int32_t item)
{
    menu_bar.redraw = true;
    if (menu_index == MENU_FILE) {
        menu_bar.open_menu = MENU_NONE;
        return FILE_COMMANDS[item]();
    }
    if (item == OPTIONS_PAUSE) {
        return 0;
    }
    const OptionsCommand &command = OPTIONS_COMMANDS[item];
    command.run();
    if (command.saves) {
        config_save();
    }
    return MENU_STAY;
}
