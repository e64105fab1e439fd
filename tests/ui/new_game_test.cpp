/* The new-game flow on SDL's dummy drivers over the free data set: a timer
 * plays the player's presses one by one, and the flow's result shows in
 * the chosen scenario, the difficulty and the outcome. */
#include "assets/game_tables.h"
#include "persist/config.h"
#include "persist/locations.h"
#include "persist/savegame_paths.h"
#include "platform/video.h"
#include "renderer/view.h"
#include "state/settings.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "support/temp_folder.h"
#include "ui/new_game.h"
#include "ui/press_script.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// Drives the real new-game flow end to end on a temporary folder. SetUp starts SDL video, points
// the settings location and pref path at that folder, opens the data file beside the test binary
// and loads the game tables, and each test then copies scenario files into the folder's Levels
// directory. run_flow hands a list of presses to the press script, runs new_game_flow, and checks
// that the script played the whole list. expect_new_game then reads the result from the shared
// globals game_state, savegame_paths and game_tables. SetUp only resets game_state, so tests that
// run the flow several times clear the scenario paths and outcome themselves.
const std::string DATA_FOLDER = std::filesystem::path(STAHL_BINARY).parent_path().string() + "/";
// Each name is both the source file under the data folder's Levels and the name of its copy, so
// the copied list holds Proving Grounds as the first row and Stahlgard Keep as the second.
const std::string PROVING = "Proving Grounds (3 Levels).bin";
const std::string KEEP = "Stahlgard Keep (7 Levels).bin";

class NewGameFlow : public ::testing::Test {
protected:
    // Its path is joined directly with "Levels/", so it has to end in a separator.
    TempFolder folder;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        /* The settings file the flow writes goes to the test's folder. */
        config_close();
        // The last argument overwrites any value inherited from the real environment.
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", folder.path.c_str(), true);
        settings_defaults();
        // The ASSERT below ends SetUp when this returns null, so the table load after it never
        // runs without a main file.
        resources.main_file = resource_file_open((DATA_FOLDER + "StahlKeep.bin").c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr) << "the free data set is missing";
        load_game_tables();
        locations.pref_path = SDL_strdup(folder.path.c_str());
        // Clears any outcome or difficulty a previous test left behind.
        game_state = {};
        game_state.difficulty = 0;
        /* A window of the picker's size: pointer and frame coordinates agree. */
        video_configure(369, 331);
    }
    // Closes what SetUp opened, along with the scenario and savegame paths the flow and tests set,
    // then quits SDL so the next test's SDL_Init starts fresh.
    void TearDown() override
    {
        release_game_tables();
        video_close();
        resources_close_all();
        savegame_paths_free();
        locations_free();
        config_close();
        SDL_Quit();
    }

    // Returns the path folder.write reports for the copy, which lives under the temporary folder's
    // Levels directory.
    std::string add_scenario(const std::string &name, const std::string &from)
    {
        return folder.write("Levels/" + name, read_file_bytes(DATA_FOLDER + "Levels/" + from));
    }
    void add_free_scenarios()
    {
        add_scenario(PROVING, PROVING);
        add_scenario(KEEP, KEEP);
    }
    // Zero-pads the number: 7 gives "Scenario 07.bin", so 10 to 12 sort after 09 as text.
    static std::string scenario_name(int number)
    {
        char name[32];
        SDL_snprintf(name, sizeof name, "Scenario %02d.bin", number);
        return name;
    }
    // Builds the same path add_scenario writes to, for comparing against the path the flow stores.
    std::string levels_path(const std::string &name) const { return folder.path + "Levels/" + name; }

    bool run_flow(const std::vector<Press> &presses)
    {
        press_script_start(presses);
        const bool started = new_game_flow();
        // A short count means the flow returned while presses were still queued.
        EXPECT_EQ(press_script_stop(), presses.size()) << "the flow ended before its last press";
        return started;
    }
    // A finished choice must leave the requested path cleared and the chosen scenario's tables
    // loaded.
    void expect_new_game(const std::string &path, uint16_t difficulty)
    {
        EXPECT_EQ(game_state.outcome, OUTCOME_NEW_GAME);
        EXPECT_EQ(game_state.difficulty, difficulty);
        ASSERT_NE(savegame_paths.current_scenario_path, nullptr);
        EXPECT_EQ(std::string(savegame_paths.current_scenario_path), path);
        EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr);
        EXPECT_NE(game_tables.level_table, nullptr) << "the scenario's tables are loaded";
    }
};

// The list opens on the current scenario (Keep), and Up moves to Proving. The difficulty starts at
// 0, Down moves it to 2 and Right to 3. Starting a new game also drops the old savegame path.
TEST_F(NewGameFlow, ArrowsAndReturnChooseAScenarioAndADifficulty)
{
    add_free_scenarios();
    savegame_paths.current_scenario_path = SDL_strdup(levels_path(KEEP).c_str());
    savegame_paths.savegame_path = SDL_strdup("/somewhere/old.sav");
    ASSERT_TRUE(run_flow({key(SDL_SCANCODE_UP), key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_DOWN),
                          key(SDL_SCANCODE_RIGHT), key(SDL_SCANCODE_RETURN)}));
    expect_new_game(levels_path(PROVING), 3);
    EXPECT_EQ(savegame_paths.savegame_path, nullptr);
}

// With no current scenario, Return picks the first row. Closing and reloading the config proves
// the value 3 came from the file and not from memory.
TEST_F(NewGameFlow, TheChosenDifficultyIsWrittenToTheSettingsFile)
{
    add_free_scenarios();
    game_state.difficulty = 0;
    ASSERT_TRUE(run_flow({key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_RIGHT),
                          key(SDL_SCANCODE_RETURN)}));
    EXPECT_EQ(game_state.difficulty, 3);
    game_state.difficulty = 0;
    config_close();
    config_load();
    EXPECT_EQ(game_state.difficulty, 3) << "read back from the file";

    /* A cancelled flow leaves the file as it was. */
    game_state.outcome = OUTCOME_NONE;
    game_state.difficulty = 1;
    // Return, then Left moves difficulty 1 to 0, the first Escape returns to the list and the
    // second cancels. The in-memory 1 is never saved.
    EXPECT_FALSE(run_flow({key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_ESCAPE),
                           key(SDL_SCANCODE_ESCAPE)}));
    config_close();
    config_load();
    EXPECT_EQ(game_state.difficulty, 3);
}

TEST_F(NewGameFlow, BackOnTheDifficultyReturnsToTheListAsPreselected)
{
    struct Case {
        const char *what;
        std::vector<Press> presses;
        std::string chosen;
    };
    // Neither case touches the difficulty, so the 2 set before each run is what comes back.
    const Case cases[] = {
        {"the list opens again on the current scenario",
         {key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_RETURN)},
         KEEP},
        {"the list takes the arrows again",
         {key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_UP), key(SDL_SCANCODE_RETURN),
          key(SDL_SCANCODE_RETURN)},
         PROVING},
    };
    add_free_scenarios();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each run leaves a scenario path set, so it is freed before the next case replaces it.
        SDL_free(savegame_paths.current_scenario_path);
        savegame_paths.current_scenario_path = SDL_strdup(levels_path(KEEP).c_str());
        game_state.difficulty = 2;
        ASSERT_TRUE(run_flow(c.presses));
        expect_new_game(levels_path(c.chosen), 2);
    }
}

TEST_F(NewGameFlow, ARequestedScenarioSkipsTheList)
{
    add_free_scenarios();
    savegame_paths.requested_scenario_path = SDL_strdup(levels_path(KEEP).c_str());
    // From difficulty 0, Left stays at 0 and Down moves to 2, which is what the check expects.
    ASSERT_TRUE(run_flow({key(SDL_SCANCODE_LEFT), key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_RETURN)}));
    expect_new_game(levels_path(KEEP), 2);

    /* Back, with no list shown, cancels and drops the request. */
    game_state.outcome = OUTCOME_NONE;
    savegame_paths.requested_scenario_path = SDL_strdup(levels_path(PROVING).c_str());
    EXPECT_FALSE(run_flow({key(SDL_SCANCODE_ESCAPE)}));
    EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr);
    // The current path still holds Keep from the first run, because cancelling leaves it alone.
    EXPECT_EQ(std::string(savegame_paths.current_scenario_path), levels_path(KEEP));
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    EXPECT_EQ(frame_buffer.screen_mode, 2) << "back at the title's screen mode";
}

TEST_F(NewGameFlow, BackOnTheListCancels)
{
    add_free_scenarios();
    EXPECT_FALSE(run_flow({key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_ESCAPE)}));
    EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr);
    // No scenario was ever chosen, so the path stays as SetUp left it.
    EXPECT_EQ(savegame_paths.current_scenario_path, nullptr);
    EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
}

TEST_F(NewGameFlow, CancellingDuringAGameReturnsToThePlayScreen)
{
    add_free_scenarios();
    // The view tables are global, so they are allocated only when an earlier test has not already
    // done so.
    if (!view_tables.scale_table) {
        view_tables_alloc();
    }
    struct Case {
        uint16_t view_size;
        int32_t outcome;
    };
    // Cancelling must keep the outcome and rebuild the frame buffer for the screen mode selected
    // by view_size.
    for (const Case &c : {Case{0, OUTCOME_PLAYING}, Case{3, OUTCOME_AUTOMAP}}) {
        SCOPED_TRACE(c.view_size);
        settings.view_size = c.view_size;
        game_state.outcome = c.outcome;
        EXPECT_FALSE(run_flow({key(SDL_SCANCODE_ESCAPE)}));
        EXPECT_EQ(game_state.outcome, c.outcome);
        EXPECT_EQ(frame_buffer.screen_mode, c.view_size);
        EXPECT_EQ(frame_buffer.view_width, SCREEN_MODES[c.view_size].width);
        EXPECT_EQ(frame_buffer.view_height, SCREEN_MODES[c.view_size].view_height);
    }
}

TEST_F(NewGameFlow, WorksWithoutBackgroundPictures)
{
    add_free_scenarios();
    resource_file_close(resources.main_file);
    // The replacement file holds only the startup resources, written to a file in the temporary
    // folder.
    resources.main_file =
        resource_file_open(folder.write("bare", compose_resource_fork(startup_resources())).c_str(), nullptr);
    ASSERT_NE(resources.main_file, nullptr);
    // Down selects Keep, and the two Returns choose it and keep the starting difficulty 0.
    ASSERT_TRUE(run_flow({key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_RETURN)}));
    expect_new_game(levels_path(KEEP), 0);
}

TEST_F(NewGameFlow, ThePointerSelectsAndClicksChoose)
{
    add_free_scenarios();
    /* The second row, then the bottom-left choice. */
    ASSERT_TRUE(run_flow({click(100, 83 + 16 + 5), click(100, 200)}));
    expect_new_game(levels_path(KEEP), 2);

    /* The pointer moved over a row or a choice selects it for Return. */
    game_state.outcome = OUTCOME_NONE;
    // The pointer over the first row selects Proving. Pointing at (250, 100), the top-right
    // choice, selects difficulty 1.
    ASSERT_TRUE(run_flow({point(100, 83 + 5), key(SDL_SCANCODE_RETURN), point(250, 100), key(SDL_SCANCODE_RETURN)}));
    expect_new_game(levels_path(PROVING), 1);

    /* "Cancel" on the list. */
    game_state.outcome = OUTCOME_NONE;
    EXPECT_FALSE(run_flow({click(180, 295)}));
}

TEST_F(NewGameFlow, AScreenTakesOnlyClicksBegunAfterItWasShown)
{
    /* The second row (Stahlgard Keep) lies over the top-left difficulty,
     * and both screens have "Cancel" at the same place. The difficulty
     * starts on the top-right choice and the arrow moves it down. */
    const int row_x = 100, row_y = 83 + 16 + 5;
    const int cancel_x = 180, cancel_y = 295;
    struct Case {
        const char *what;
        std::vector<Press> presses;
        std::string chosen;
        uint16_t difficulty;
    };
    // In the first two cases the extra click on the top-left choice is ignored, and Down moves 1
    // to 3. In the last two, the extra or early click on the list's Cancel is ignored, and Return
    // keeps Proving at difficulty 1.
    const Case cases[] = {
        {"a double-click on the list chooses the scenario only",
         {click(row_x, row_y), second_click(row_x, row_y), key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_RETURN)}, KEEP, 3},
        {"a press made before the difficulty was shown",
         {click(row_x, row_y), early_click(row_x, row_y), key(SDL_SCANCODE_DOWN), key(SDL_SCANCODE_RETURN)}, KEEP, 3},
        {"a double-click on the difficulty's Cancel goes back to the list only",
         {key(SDL_SCANCODE_RETURN), click(cancel_x, cancel_y), second_click(cancel_x, cancel_y),
          key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_RETURN)},
         PROVING, 1},
        {"a press made before the list was shown", {early_click(cancel_x, cancel_y), key(SDL_SCANCODE_RETURN),
          key(SDL_SCANCODE_RETURN)}, PROVING, 1},
    };
    add_free_scenarios();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        game_state.outcome = OUTCOME_NONE;
        game_state.difficulty = 1;
        ASSERT_TRUE(run_flow(c.presses));
        expect_new_game(levels_path(c.chosen), c.difficulty);
        // Without a current path, the next case's list opens on its first row, Proving.
        SDL_free(savegame_paths.current_scenario_path);
        savegame_paths.current_scenario_path = nullptr;
    }
}

// The list shows eleven rows. Scrolling down drags the selection along with the top row, so the
// entry chosen after the two Returns shows how far the list moved.
TEST_F(NewGameFlow, OnlyListsLongerThanElevenRowsScroll)
{
    const Press down = key(SDL_SCANCODE_DOWN);
    const Press scroll_bar_down_arrow = click(345, 250);
    struct Case {
        const char *what;
        int entries;
        std::vector<Press> presses;  /* before choosing */
        int chosen;
    };
    // In the last case, eleven Downs select index 11 with the top row at 1. Wheel up brings the
    // top back to 0 and pulls the selection to the bottom row, index 10, which is Scenario 11.
    const Case cases[] = {
        {"wheel, 11 entries", 11, {wheel(-5)}, 1},
        {"wheel, 12 entries", 12, {wheel(-5)}, 2},
        {"scroll bar, 11 entries", 11, {scroll_bar_down_arrow}, 1},
        {"scroll bar, 12 entries", 12, {scroll_bar_down_arrow, scroll_bar_down_arrow}, 2},
        {"wheel up pulls the selection", 12, {down, down, down, down, down, down, down, down, down, down, down, wheel(5)},
         11},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous case's files so the list holds exactly the case's entries.
        std::filesystem::remove_all(folder.path + "Levels");
        for (int i = 1; i <= c.entries; i++) {
            // Odd numbers copy Proving and even numbers copy Keep, so only the names set the
            // order.
            add_scenario(scenario_name(i), i % 2 ? PROVING : KEEP);
        }
        SDL_free(savegame_paths.current_scenario_path);
        savegame_paths.current_scenario_path = nullptr;
        std::vector<Press> presses = c.presses;
        presses.push_back(key(SDL_SCANCODE_RETURN));
        presses.push_back(key(SDL_SCANCODE_RETURN));
        ASSERT_TRUE(run_flow(presses));
        expect_new_game(levels_path(scenario_name(c.chosen)), 0);
        game_state.outcome = OUTCOME_NONE;
    }
}

// $& is the whole match, so each metacharacter gets a backslash in front: "a.b" becomes "a\.b".
// Paths can contain dots or parentheses.
std::string regex_escape(const std::string &text)
{
    return std::regex_replace(text, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)");
}

TEST_F(NewGameFlow, NoScenarioAnywhereIsFatal)
{
    const char *base = SDL_GetBasePath();
    // With a Levels folder beside the binary, the flow could find scenarios there and would not
    // exit.
    ASSERT_FALSE(std::filesystem::exists(std::string(base) + "Levels")) << "the test needs no Levels beside it";
    // The message must list the binary's Levels folder and then the temporary folder's Levels
    // folder, one per line after a blank line.
    const std::string folders = "\n\n" + regex_escape(base) + "Levels\n" + regex_escape(folder.path) + "Levels";
    EXPECT_EXIT(new_game_flow(), ::testing::ExitedWithCode(1),
                "No scenario files found!\n\nAt least one scenario is required to play the game\\.\n" +
                    std::string(".*Scenarios can be placed in either of these folders:") + folders);
}

}  // namespace
