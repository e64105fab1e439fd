/* "New Game..." cancelled from the menu, on the scenario list or back from
 * the difficulty: in play the game goes on where it was (the play palette,
 * the status bar and the view drawn again in the play screen's mode), at
 * the title the menu ends with "back to the title". "Load Scenario..."
 * ends in the same flow once its dialog has answered. The flow's own loops
 * take their presses from a timer. */
#include "app/game_fixture.h"
#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "hud/status_bar.h"
#include "persist/locations.h"
#include "persist/savegame_paths.h"
#include "platform/input.h"
#include "renderer/render.h"
#include "ui/dialog_answer.h"
#include "ui/menu_bar.h"
#include "ui/press_script.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* The play palette, unlike the others of the file. */
std::vector<Rgb8> play_palette()
{
    std::vector<Rgb8> colours = startup_palette();
    for (Rgb8 &c : colours) {
        c = {(uint8_t)(255 - c.r), (uint8_t)(255 - c.g), (uint8_t)(255 - c.b)};
    }
    return colours;
}

std::vector<uint8_t> frame_rows(int from, int to)
{
    const FrameBuffer &f = frame_buffer;
    std::vector<uint8_t> rows;
    for (int y = from; y < to; y++) {
        rows.insert(rows.end(), f.pixels + (size_t)y * f.pitch, f.pixels + (size_t)y * f.pitch + f.view_width);
    }
    return rows;
}

class MenuNewGame : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        config_close();
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", folder.path.c_str(), true);
        std::vector<ForkResource> main;
        for (const ForkResource &r : startup_resources()) {
            if (r.id != PLAY_PALETTE_ID) {
                main.push_back(r);
            }
        }
        main.push_back({fourcc("KDAT"), PLAY_PALETTE_ID, encode_palette(play_palette())});
        std::vector<ForkResource> levels = level_test_resources(1);
        LevelMapPlan plan = walled_level_map();
        add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
        plan.bsp = single_segment_tree();
        levels.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, encode_level_map(plan)});
        for (const ForkResource &r : levels) {
            main.push_back(r);
        }
        open_main_file(main);
        settings.sound_flags = 0;
        folder.write("Levels/Test (1 Level).bin", compose_resource_fork(levels));
        locations.pref_path = SDL_strdup(folder.path.c_str());
        menu_bar_reset();
        input = {};
        input_default_bindings();
    }
    void TearDown() override
    {
        menu_bar_reset();
        release_level_map();
        locations_free();
        config_close();
        GameFixture::TearDown();
    }

    /* Level 0 in play, drawn as the play loop draws it. */
    void start_playing()
    {
        game_state.difficulty = 1;
        new_game_defaults();
        game_state.outcome = OUTCOME_NEW_GAME;
        ASSERT_TRUE(load_level_map(0));
        ASSERT_TRUE(level_enter());
        view.view_x = world.actors[0].x;
        view.view_y = world.actors[0].y;
        view.view_heading = game_state.angle;
        render_view();
        set_palette(PLAY_PALETTE_ID);
    }

    /* The File menu's item chosen in one pass, the flow's presses played
     * from the timer. */
    static int32_t choose(int32_t item, const std::vector<Press> &presses)
    {
        /* The window's own events of the last mode change are no part of it. */
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_EVENT_FIRST, SDL_EVENT_LAST);
        menu_enter(game_state.outcome == OUTCOME_PLAYING);
        menu_bar.open_menu = MENU_FILE;
        menu_bar.menus[MENU_FILE].highlighted = item;
        SDL_Event event = press_event(key(SDL_SCANCODE_RETURN));
        SDL_PushEvent(&event);
        press_script_start(presses);
        const int32_t result = menu_pass();
        EXPECT_EQ(press_script_stop(), presses.size()) << "the flow ended before its last press";
        menu_leave();
        return result;
    }
};

struct Case {
    const char *what;
    int32_t item;
    std::vector<Press> presses;
    bool dialog;                /* the file dialog comes first, and is cancelled */
    int32_t at_title;           /* what the menu pass gives at the title */
};
/* The list cancelled, or the difficulty and then the list; or the file
 * dialog, which leaves even the title's menu as it was. */
const Case CASES[] = {
    {"New Game...", FILE_NEW_GAME, {key(SDL_SCANCODE_ESCAPE)}, false, MENU_BACK_TO_TITLE},
    {"New Game..., back from the difficulty", FILE_NEW_GAME,
     {key(SDL_SCANCODE_RETURN), key(SDL_SCANCODE_ESCAPE), key(SDL_SCANCODE_ESCAPE)}, false, MENU_BACK_TO_TITLE},
    {"Load Scenario..., the dialog cancelled", FILE_LOAD_SCENARIO, {}, true, MENU_STAY},
};

/* What the error box would have said. */
std::vector<std::string> errors_logged;
void keep_error(void *, int, SDL_LogPriority priority, const char *message)
{
    if (priority >= SDL_LOG_PRIORITY_ERROR) {
        errors_logged.emplace_back(message);
    }
}

/* The case's menu pass, with the dialog's stand-in when it has one. */
int32_t choose_case(const Case &c, int32_t (*choose)(int32_t, const std::vector<Press> &))
{
    errors_logged.clear();
    SDL_LogOutputFunction old_output = nullptr;
    void *old_user = nullptr;
    SDL_GetLogOutputFunction(&old_output, &old_user);
    SDL_SetLogOutputFunction(keep_error, nullptr);
    int32_t result;
    if (c.dialog) {
        DialogAnswer cancelled("", 1);
        result = choose(c.item, c.presses);
    } else {
        result = choose(c.item, c.presses);
    }
    SDL_SetLogOutputFunction(old_output, old_user);
    EXPECT_TRUE(errors_logged.empty()) << errors_logged.front();
    EXPECT_EQ(savegame_paths.requested_scenario_path, nullptr);
    return result;
}

TEST_F(MenuNewGame, CancelledInPlayTheGameGoesOn)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.what);
        start_playing();
        const std::vector<uint8_t> view_rows = frame_rows(0, frame_buffer.view_height);
        const std::vector<uint8_t> status_rows = frame_rows(frame_buffer.view_height, frame_buffer.frame_height);
        EXPECT_EQ(choose_case(c, choose), MENU_STAY) << "the menu stays open over the game";
        EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
        EXPECT_EQ(frame_buffer.screen_mode, settings.view_size) << "the play screen's mode";
        const std::vector<Rgb8> colours = play_palette();
        EXPECT_EQ(SDL_memcmp(video.current_colors, colours.data(), 3 * 256), 0) << "the play palette";
        EXPECT_EQ(frame_rows(frame_buffer.view_height, frame_buffer.frame_height), status_rows) << "the status bar";
        EXPECT_EQ(frame_rows(0, frame_buffer.view_height), view_rows) << "the view";
        release_level_map();
    }
}

TEST_F(MenuNewGame, CancelledAtTheTitleTheTitleStartsAgain)
{
    for (const Case &c : CASES) {
        SCOPED_TRACE(c.what);
        game_state.outcome = OUTCOME_NONE;
        EXPECT_EQ(choose_case(c, choose), c.at_title);
        EXPECT_EQ(game_state.outcome, OUTCOME_NONE);
    }
}

}  // namespace
