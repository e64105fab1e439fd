/* The file dialogs' hand-over: the callback, run on a thread of its own as
 * SDL may run it, only publishes the chosen path; the waiting main thread
 * stores it and remembers its folder. */
#include "persist/config.h"
#include "persist/file_dialogs.h"
#include "persist/savegame_paths.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Everything run_callback needs, passed to the new thread by address. It lives on the caller's
// stack, so the caller must wait for the thread to finish.
struct CallbackCall {
    SDL_DialogFileCallback callback;
    const char *const *files;
    int delay_ms;
};

// Calls the dialog callback with null user data and filter 0, from a thread other than the test's.
int SDLCALL run_callback(void *data)
{
    const CallbackCall &call = *(const CallbackCall *)data;
    // The delay lets the main thread reach file_dialog_finish and wait there before the answer
    // arrives.
    SDL_Delay((Uint32)call.delay_ms);
    call.callback(nullptr, call.files, 0);
    return 0;
}

class FileDialogs : public ::testing::Test {
protected:
    TempFolder home;

    void SetUp() override
    {
        // The events subsystem is needed because the callback posts a user event to wake the main
        // thread.
        ASSERT_TRUE(SDL_Init(SDL_INIT_EVENTS));
        config_close();
        // Pointing XDG_DATA_HOME at the temporary folder puts the configuration file at home.path
        // plus "stahlport/stahlport.ini".
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", home.path.c_str(), true);
        reset();
    }
    /* A saved game and its folder from before; no configuration file. */
    void reset()
    {
        config_close();
        // Deleting the file lets config_written tell whether the current case saved the
        // configuration.
        SDL_RemovePath((home.path + "stahlport/stahlport.ini").c_str());
        settings_defaults();
        savegame_paths_free();
        savegame_paths.savegame_path = SDL_strdup("/old/game.sav");
        SDL_free(settings.save_dir);
        settings.save_dir = SDL_strdup("/old/");
    }
    void TearDown() override
    {
        config_close();
        settings_defaults();
        savegame_paths_free();
        SDL_free(file_dialog.chosen);
        file_dialog.chosen = nullptr;
        SDL_Quit();
    }

    /* The callback on a second thread while this one waits for it. */
    static bool choose_on_thread(SDL_DialogFileCallback callback, const char *const *files, char **target,
                                 char **folder)
    {
        // The answer must read DIALOG_OPEN before the thread starts, because that is the state
        // file_dialog_finish waits on.
        SDL_SetAtomicInt(&file_dialog.answer, DIALOG_OPEN);
        CallbackCall call = {callback, files, 20};
        SDL_Thread *thread = SDL_CreateThread(run_callback, "dialog", &call);
        EXPECT_NE(thread, nullptr);
        const bool chosen = file_dialog_finish(target, folder);
        // The thread is joined before returning, so the stack-held CallbackCall outlives it.
        SDL_WaitThread(thread, nullptr);
        return chosen;
    }

    std::string config_text()
    {
        const std::vector<uint8_t> bytes = read_file_bytes(home.path + "stahlport/stahlport.ini");
        return std::string(bytes.begin(), bytes.end());
    }
    // SDL_GetPathInfo with a null info pointer only reports whether the path exists.
    bool config_written() { return SDL_GetPathInfo((home.path + "stahlport/stahlport.ini").c_str(), nullptr); }
};

TEST_F(FileDialogs, AChosenSavegameBecomesThePathAndItsFolderIsRemembered)
{
    const char *const with_folder[] = {"/home/p/saves/one.sav", "/elsewhere/two.sav", nullptr};
    const char *const at_root[] = {"/one.sav", nullptr};
    const char *const bare_name[] = {"one.sav", nullptr};
    const char *const none[] = {nullptr};
    const char *const empty_name[] = {"", nullptr};
    const struct {
        const char *what;
        const char *const *files;
        bool chosen;
        const char *path, *folder;
        bool saved;
    } cases[] = {
        {"a path", with_folder, true, "/home/p/saves/one.sav", "/home/p/saves/", true},
        {"a file at the root", at_root, true, "/one.sav", "/", true},
        {"a bare name", bare_name, true, "one.sav", nullptr, false},
        {"an empty list", none, false, "/old/game.sav", "/old/", false},
        {"an empty name, as a cancelled helper gives", empty_name, false, "/old/game.sav", "/old/", false},
        {"no dialog shown", nullptr, false, "/old/game.sav", "/old/", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        EXPECT_EQ(choose_on_thread(on_savegame_chosen, c.files, &savegame_paths.savegame_path, &settings.save_dir),
                  c.chosen);
        EXPECT_STREQ(savegame_paths.savegame_path, c.path);
        EXPECT_STREQ(settings.save_dir, c.folder);
        EXPECT_EQ(config_written(), c.saved);
        if (c.saved) {
            EXPECT_NE(config_text().find(std::string("SaveDir = ") + c.folder + "\n"), std::string::npos);
        }
    }
}

TEST_F(FileDialogs, AChosenScenarioIsRequestedAndItsFolderRemembered)
{
    const char *const files[] = {"/games/Levels/Deep.bin", nullptr};
    EXPECT_TRUE(choose_on_thread(on_scenario_chosen, files, &savegame_paths.requested_scenario_path,
                                 &settings.scenario_dir));
    EXPECT_STREQ(savegame_paths.requested_scenario_path, "/games/Levels/Deep.bin");
    EXPECT_STREQ(settings.scenario_dir, "/games/Levels/");
    // Choosing a scenario must leave the savegame path unchanged.
    EXPECT_STREQ(savegame_paths.savegame_path, "/old/game.sav");
    EXPECT_NE(config_text().find("LoadScenarioDir = /games/Levels/\n"), std::string::npos);
}

/* No helper program on the search path: SDL shows nothing and calls
 * back at once, and the answer says why and what to install. */
TEST_F(FileDialogs, WithoutAHelperProgramTheAnswerSaysWhatToInstall)
{
    TempFolder empty;
    const char *path = std::getenv("PATH");
    const std::string old_path = path ? path : "/usr/bin:/bin";
    // An empty PATH with the driver forced to zenity means no helper program can be found. PATH is
    // restored right after the call, before anything else runs.
    setenv("PATH", empty.path.c_str(), 1);
    SDL_SetHint(SDL_HINT_FILE_DIALOG_DRIVER, "zenity");
    EXPECT_FALSE(choose_savegame_for_save());
    setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(SDL_GetAtomicInt(&file_dialog.answer), DIALOG_FAILED);
    const std::string failure = file_dialog.failure;
    EXPECT_EQ(failure.rfind("Cannot show a file dialog: ", 0), 0u) << failure;
    EXPECT_NE(failure.find("zenity"), std::string::npos) << failure;
    EXPECT_STREQ(savegame_paths.savegame_path, "/old/game.sav");
    EXPECT_FALSE(config_written());
}

TEST_F(FileDialogs, TheCallbackOnlyHandsThePathOverAndWakesTheMainThread)
{
    const char *const files[] = {"/new/place/game.sav", nullptr};
    SDL_SetAtomicInt(&file_dialog.answer, DIALOG_OPEN);
    CallbackCall call = {on_savegame_chosen, files, 0};
    // The callback runs with no file_dialog_finish waiting for it. That shows what the callback
    // does by itself: it sets chosen and the answer, and nothing else.
    SDL_WaitThread(SDL_CreateThread(run_callback, "dialog", &call), nullptr);

    EXPECT_EQ(SDL_GetAtomicInt(&file_dialog.answer), DIALOG_CHOSEN);
    EXPECT_STREQ(file_dialog.chosen, "/new/place/game.sav");
    EXPECT_STREQ(savegame_paths.savegame_path, "/old/game.sav") << "the main thread's values are left alone";
    EXPECT_STREQ(settings.save_dir, "/old/");
    EXPECT_FALSE(config_written());
    SDL_Event event;
    EXPECT_EQ(SDL_PeepEvents(&event, 1, SDL_PEEKEVENT, SDL_EVENT_USER, SDL_EVENT_USER), 1) << "a wake-up event";

    // file_dialog_finish moves the chosen path into its target, stores the folder, and leaves
    // chosen null.
    EXPECT_TRUE(file_dialog_finish(&savegame_paths.savegame_path, &settings.save_dir));
    EXPECT_STREQ(savegame_paths.savegame_path, "/new/place/game.sav");
    EXPECT_STREQ(settings.save_dir, "/new/place/");
    EXPECT_EQ(file_dialog.chosen, nullptr);
}

}  // namespace
