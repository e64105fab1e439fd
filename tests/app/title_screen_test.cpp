/* The title screen's wait on SDL's dummy drivers: the menu keys open the
 * in-game menu over the title, which closes back to the same wait; any
 * other press leaves the title for the new-game flow. */
#include "app/title_screen.h"
#include "assets/scenario_list.h"
#include "persist/locations.h"
#include "support/hfs_image.h"
#include "assets/game_tables.h"
#include "persist/config.h"
#include "platform/video.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "support/temp_folder.h"
#include "ui/press_script.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The four codes that open the menu sit among neighbours that do not: -261 opens it while -260 and
// -262 do not, so the check matches each code exactly rather than a range.
TEST(TitleMenuPress, OnlyTheFourMenuPressesOpenTheMenu)
{
    struct Case {
        int32_t code;
        bool menu;
    };
    const Case cases[] = {
        {27, true},   {-3, true},   {-261, true}, {-271, true}, {-1, false}, {-2, false},
        {' ', false}, {'q', false}, {-256, false}, {-260, false}, {-262, false}, {-272, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(is_title_menu_press(c.code), c.menu) << c.code;
    }
}

// Each test gets SDL with video and gamepads, default settings, a main file built from the
// start-up resources in a temporary folder, its tables loaded, a cleared game state and screen
// mode 1. TearDown releases these in the reverse order.
class TitleWait : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMEPAD));
        settings_defaults();
        resources.main_file =
            resource_file_open(folder.write("main", compose_resource_fork(startup_resources())).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        load_game_tables();
        game_state = {};
        set_screen_mode(1);
    }
    void TearDown() override
    {
        release_game_tables();
        video_close();
        resources_close_all();
        SDL_Quit();
    }
};

TEST_F(TitleWait, MenuKeysOpenTheMenuAndItsCloseWaitsAgain)
{
    struct Case {
        const char *what;
        Press open;
    };
    const Case cases[] = {
        {"Escape", key(SDL_SCANCODE_ESCAPE)},
        {"right mouse button", click(10, 10, SDL_BUTTON_RIGHT)},
        {"gamepad guide", pad(SDL_GAMEPAD_BUTTON_GUIDE)},
        {"gamepad misc 1", pad(SDL_GAMEPAD_BUTTON_MISC1)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        /* Open, close with back, then any other key. */
        const std::vector<Press> presses = {c.open, key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_A)};
        press_script_start(presses);
        EXPECT_EQ(title_wait(nullptr), OUTCOME_EXIT);
        EXPECT_EQ(press_script_stop(), presses.size()) << "the title ended before the last press";
    }
}

TEST_F(TitleWait, OtherPressesLeaveAtOnce)
{
    for (const Press &press : {key(SDL_SCANCODE_SPACE), click(10, 10, SDL_BUTTON_LEFT),
                               click(10, 10, SDL_BUTTON_MIDDLE), pad(SDL_GAMEPAD_BUTTON_SOUTH)}) {
        // The A after the tested press is a sentinel: a count of 1 from press_script_stop shows
        // the wait ended on the first press and never read the second.
        press_script_start({press, key(SDL_SCANCODE_A)});
        EXPECT_EQ(title_wait(nullptr), OUTCOME_EXIT);
        EXPECT_EQ(press_script_stop(), 1u) << "press kind " << press.kind << " code " << press.code;
    }
}

/* An owner's disk image dropped onto the title: imported into the
 * preferences folder, and the scenario list then holds its scenario. */
TEST_F(TitleWait, DroppedImageIsImportedAndItsScenarioListed)
{
    if (!have_hfsutils()) {
        GTEST_SKIP() << "hfsutils is not installed (scripts/setup adds it)";
    }
    TempFolder pref;
    // Clearing the locations and then setting only the preferences path points the import at the
    // temporary folder, so the prefix check below can tell the imported copy by its folder.
    locations_free();
    locations.pref_path = SDL_strdup(pref.path.c_str());
    const std::string proving =
        (std::filesystem::path(STAHL_BINARY).parent_path() / "Levels/Proving Grounds (3 Levels).bin").string();
    // An HFS image holding a Levels folder with the built Proving Grounds scenario, copied in from
    // its MacBinary form, stands for the dropped disc.
    HfsImageBuilder image(folder, "cd.img");
    ASSERT_TRUE(image.format("Game CD", 1440) && image.make_folder(":Levels") &&
                image.copy_macbinary(read_file_bytes(proving), ":Levels:Proving Grounds (3 Levels)"))
        << image.last_error;

    SDL_Event drop = {};
    drop.type = SDL_EVENT_DROP_FILE;
    // The event holds only a pointer to the image's path, so that string must stay alive until
    // title_wait has taken the event from the queue.
    drop.drop.data = image.image.c_str();
    SDL_PushEvent(&drop);
    SDL_Event complete = {};
    complete.type = SDL_EVENT_DROP_COMPLETE;
    SDL_PushEvent(&complete);
    // The drop and its completion are queued before the wait starts; the scripted A then ends the
    // wait.
    press_script_start({key(SDL_SCANCODE_A)});
    EXPECT_EQ(title_wait(nullptr), OUTCOME_EXIT);
    press_script_stop();

    ScenarioList list = {};
    enumerate_scenario_folders(scenario_probe, &list);
    bool listed = false;
    // The scenario counts only if its path starts with the preferences folder, which tells the
    // imported copy apart from the one beside the program.
    for (int i = 0; i < list.count; i++) {
        listed |= SDL_strcmp(list.items[i].name, "Proving Grounds (3 Levels)") == 0 &&
                  SDL_strncmp(list.items[i].path, pref.path.c_str(), pref.path.size()) == 0;
    }
    scenario_list_free(&list);
    EXPECT_TRUE(listed) << "the imported scenario is not in the list";
    locations_free();
}

}  // namespace
