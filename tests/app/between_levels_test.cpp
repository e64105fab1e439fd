/* The intermission, death and victory sequences on SDL's dummy video
 * driver. The sounds they ask for are observed, and presses are pushed at
 * the moments a player would press: before the sequence starts (the first
 * wait takes it) or when a given sound is heard. Each press ends exactly
 * one wait, so the runs are the same every time. The drawn figures are
 * read back from the FrameBuffer: digit d of the intermission is status
 * picture 47 + d, an 8 x 8 square of colour 63 + d in the test set. */
#include "app/between_levels.h"
#include "app/game_fixture.h"
#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "audio/audio.h"
#include "hud/status_bar.h"
#include "persist/config.h"
#include "platform/events.h"
#include "platform/video.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/world.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "world/actors.h"
#include "world/play.h"
#include "world/tally.h"
#include "writer/fork_writer.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr uint16_t COUNT_SOUND = 143, LIFE_SOUND = 153, PERFECT_SOUND = 152;
constexpr uint8_t BACKGROUND = 5;
constexpr uint8_t FACE_COLOURS[3] = {6, 7, 8};
constexpr uint8_t TALLY_DIGIT_COLOUR = 16 + 47;

struct Heard {
    uint16_t id;
    uint32_t score;
    uint32_t bonus;
};
std::vector<Heard> heard;
/* What a test does when a sound is asked for; set per test. */
void (*on_sound)(const Heard &) = nullptr;

void observe(uint16_t id)
{
    const Heard h = {id, game_state.score, intermission_state.bonus};
    heard.push_back(h);
    if (on_sound) {
        on_sound(h);
    }
}

void push_press()
{
    SDL_Event event = {};
    event.type = SDL_EVENT_KEY_DOWN;
    event.key.key = SDLK_SPACE;
    event.key.down = true;
    SDL_PushEvent(&event);
}

void push_presses(int count)
{
    for (int i = 0; i < count; i++) {
        push_press();
    }
}

Uint32 press_later(void *, SDL_TimerID, Uint32)
{
    push_press();
    return 0;
}

std::vector<uint16_t> ids(const std::vector<Heard> &list)
{
    std::vector<uint16_t> out;
    for (const Heard &h : list) {
        out.push_back(h.id);
    }
    return out;
}

IndexedImage filled(uint16_t width, uint16_t height, uint8_t colour)
{
    IndexedImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign((size_t)width * height, colour);
    return image;
}

/* The player at (5, 5) facing east. */
Bytes open_map()
{
    LevelMapPlan plan = walled_level_map();
    add_map_object(plan, 5, 5, OBJECT_START_FIRST + 1);
    plan.bsp = single_segment_tree();
    return encode_level_map(plan);
}

class BetweenLevels : public GameFixture {
protected:
    void TearDown() override
    {
        audio.sound_observer = nullptr;
        on_sound = nullptr;
        heard.clear();
        GameFixture::TearDown();
        frame_inputs = {};
        status_bar = {};
    }

    /* The intermission's pictures and a one-level scenario; without
     * `mode_1_pictures` the intermission falls back to the smallest mode. */
    void open_game(bool mode_1_pictures = true, uint16_t picture_width = 512, uint16_t picture_height = 384,
                   uint16_t face_width = 64, uint16_t face_height = 64)
    {
        std::vector<ForkResource> list;
        for (const ForkResource &r : startup_resources()) {
            if (mode_1_pictures || r.id != SCREEN_MODES[1].picture_set_id) {
                list.push_back(r);
            }
        }
        for (const ForkResource &r : level_test_resources(1)) {
            list.push_back(r);
        }
        list.push_back({fourcc("KDAT"), TEST_FIRST_MAP_ID, open_map()});
        list.push_back({fourcc("KDAT"), INTERMISSION_PICTURE_ID,
                        encode_packed_game_data(encode_raw_picture(filled(picture_width, picture_height, BACKGROUND)))});
        list.push_back({fourcc("KDAT"), INTERMISSION_PALETTE_ID, encode_palette(startup_palette())});
        list.push_back({fourcc("KDAT"), PICTURE_SET_ID,
                        encode_packed_game_data(build_picture_set(filled(face_width, face_height, FACE_COLOURS[0]),
                                                                  filled(face_width, face_height, FACE_COLOURS[1]),
                                                                  filled(face_width, face_height, FACE_COLOURS[2])))});
        open_main_file(list);
        game_state = {};
        game_state.difficulty = 2;
        new_game_defaults();
        heard.clear();
        audio.sound_observer = observe;
    }

    /* Level 0 loaded and set up for play, as the level loop leaves it. */
    void enter_level()
    {
        ASSERT_TRUE(load_level_map(0));
        view_setup((int16_t)settings.view_size);
        game_state.outcome = OUTCOME_NEW_GAME;
        ASSERT_TRUE(level_enter());
        /* Play's first frame has faded the palette in (a fade drains the
         * queue, which would take the test's press). */
        frame_inputs.palette_reset_pending = 0;
        view.view_x = world.actors[0].x;
        view.view_y = world.actors[0].y;
        view.view_heading = game_state.angle;
    }

    uint16_t par() const { return level_entry(0)->par; }

    /* The digit drawn at (x, y), or -1 for anything else. */
    static int digit_at(int x, int y)
    {
        const int colour = frame_buffer.pixels[frame_buffer.row_offsets[y + 1] + x + 1];
        const int digit = colour - TALLY_DIGIT_COLOUR;
        return digit >= 0 && digit <= 9 ? digit : -1;
    }

    static std::string number_at(int count, int y)
    {
        std::string text;
        const TallyColumns columns = tally_columns(frame_buffer.screen_mode);
        for (int i = 0; i < count; i++) {
            const int digit = digit_at(TALLY_DIGITS_X + i * columns.step, y);
            text += digit < 0 ? '?' : (char)('0' + digit);
        }
        return text;
    }

    static std::string time_at(int y)
    {
        const TallyColumns columns = tally_columns(frame_buffer.screen_mode);
        std::string text;
        for (int i = 0; i < 4; i++) {
            const int digit = digit_at(columns.time_x[i], y);
            text += digit < 0 ? '?' : (char)('0' + digit);
            if (i == 1) {
                text += ':';
            }
        }
        return text;
    }

    static uint8_t pixel(int x, int y) { return frame_buffer.pixels[frame_buffer.row_offsets[y] + x]; }
};

TEST_F(BetweenLevels, APerfectLevelUnderParCountsEverythingWithoutPresses)
{
    open_game();
    GameState &g = game_state;
    g.level_time = (uint32_t)(par() - 30) * 60;  /* 30 s under par */
    g.treasures_found = g.treasures_total = 2;
    g.kills = g.kills_total = 3;
    g.secrets_found = g.secrets_total = 1;
    on_sound = [](const Heard &h) {
        if (h.id == PERFECT_SOUND) {
            SDL_AddTimer(500, press_later, nullptr);  /* time for the perfect face */
        }
    };
    intermission();

    /* The time bonus, then each ratio counted in ten steps, its perfect
     * sound and bonus, then the 31500 handed over as 31 x 1000 + 500 (an
     * extra life on the way), then the perfect floor. */
    std::vector<uint16_t> expected = {LIFE_SOUND};
    for (int ratio = 0; ratio < 3; ratio++) {
        expected.insert(expected.end(), 10, COUNT_SOUND);
        expected.push_back(LIFE_SOUND);
    }
    std::vector<uint32_t> transfer_scores;
    for (uint32_t score = 1000; score <= 31000; score += 1000) {
        transfer_scores.push_back(score);
        expected.push_back(COUNT_SOUND);
        if (score == 20000) {
            expected.insert(expected.end() - 1, LIFE_SOUND);
        }
    }
    transfer_scores.push_back(31500);
    expected.push_back(COUNT_SOUND);
    expected.push_back(PERFECT_SOUND);
    ASSERT_EQ(ids(heard), expected);

    EXPECT_EQ(heard[0].bonus, 1500u) << "30 s under par";
    for (int ratio = 0; ratio < 3; ratio++) {
        EXPECT_EQ(heard[11 + 11 * ratio].bonus, 1500u + 10000u * ratio) << "ratio " << ratio << " before its bonus";
    }
    EXPECT_EQ(heard[34].bonus, 30500u) << "the first thousand handed over";
    std::vector<uint32_t> scores;
    for (size_t i = 34; i < heard.size(); i++) {
        if (heard[i].id == COUNT_SOUND) {
            scores.push_back(heard[i].score);
        }
    }
    EXPECT_EQ(scores, transfer_scores);

    EXPECT_EQ(g.score, 31500u);
    EXPECT_EQ(g.lives, 4);
    EXPECT_EQ(frame_buffer.screen_mode, 1);
    EXPECT_EQ(number_at(7, TALLY_SCORE_Y), "0031500");
    EXPECT_EQ(number_at(7, TALLY_BONUS_Y), "0000000");
    EXPECT_EQ(time_at(TALLY_TIME_Y), "01:00");
    EXPECT_EQ(time_at(TALLY_PAR_Y), "01:30");
    for (int16_t y : {TALLY_TREASURE_Y, TALLY_KILLS_Y, TALLY_SECRETS_Y}) {
        EXPECT_EQ(number_at(3, y), "100") << y;
    }
    EXPECT_EQ(pixel(TALLY_FACE_X + 1, TALLY_FACE_Y + 1), FACE_COLOURS[2]) << "the perfect face";
    EXPECT_EQ(pixel(300 + 1, 345 + 1), BACKGROUND) << "the lives digit is not drawn while the tally runs";
    EXPECT_FALSE(status_bar.tally_running);
    EXPECT_EQ(status_bar.digit_base, STATUS_DIGITS);
    EXPECT_EQ(intermission_state.faces.block, nullptr);
}

TEST_F(BetweenLevels, APressJumpsToTheFinalValueAndAddsThePerfectBonusSilently)
{
    open_game();
    GameState &g = game_state;
    g.level_time = (uint32_t)par() * 60;  /* exactly at par: no time bonus */
    g.treasures_found = g.treasures_total = 2;
    g.kills = g.kills_total = 3;
    g.secrets_found = g.secrets_total = 1;
    push_press();  /* ends the first pause */
    on_sound = [](const Heard &h) {
        if (h.id == COUNT_SOUND || h.id == PERFECT_SOUND) {
            push_press();
        }
    };
    intermission();

    /* Each count stops at its first step; the transfer's first step hands
     * over the rest at once, passing an extra life. */
    const std::vector<uint16_t> expected = {COUNT_SOUND, COUNT_SOUND, COUNT_SOUND, COUNT_SOUND, LIFE_SOUND,
                                            PERFECT_SOUND};
    ASSERT_EQ(ids(heard), expected);
    EXPECT_EQ(heard[1].bonus, 10000u);
    EXPECT_EQ(heard[2].bonus, 20000u);
    EXPECT_EQ(heard[3].bonus, 29000u) << "the first thousand handed over";
    EXPECT_EQ(g.score, 30000u);
    EXPECT_EQ(g.lives, 4);
    EXPECT_EQ(time_at(TALLY_TIME_Y), "01:30");
    for (int16_t y : {TALLY_TREASURE_Y, TALLY_KILLS_Y, TALLY_SECRETS_Y}) {
        EXPECT_EQ(number_at(3, y), "100") << y;
    }
    EXPECT_EQ(number_at(7, TALLY_SCORE_Y), "0030000");
}

TEST_F(BetweenLevels, EmptyTotalsAreCompleteAndOvercountedKillsStayInThreeDigits)
{
    open_game();
    GameState &g = game_state;
    g.level_time = 100u * 60 * 60;  /* 100 minutes */
    g.treasures_found = g.treasures_total = 0;
    g.kills = 50;  /* kinds the total leaves out */
    g.kills_total = 1;
    g.secrets_found = 0;
    g.secrets_total = 3;
    push_press();
    /* The counts stop at their first step; the transfer's press, the pause
     * after it and the last wait take one each. */
    on_sound = [](const Heard &h) { push_presses(h.id == COUNT_SOUND && h.score > 0 ? 3 : 1); };
    intermission();

    const std::vector<uint16_t> expected = {COUNT_SOUND, COUNT_SOUND, COUNT_SOUND};
    EXPECT_EQ(ids(heard), expected) << "no perfect floor, no count for 0 %";
    EXPECT_EQ(number_at(3, TALLY_TREASURE_Y), "100");
    EXPECT_EQ(number_at(3, TALLY_KILLS_Y), "999");
    EXPECT_EQ(number_at(3, TALLY_SECRETS_Y), "000");
    EXPECT_EQ(time_at(TALLY_TIME_Y), "99:59");
    EXPECT_EQ(g.score, 10000u) << "the empty treasure count earned its bonus";
}

TEST_F(BetweenLevels, PicturesLargerThanAFallenBackModeAreClipped)
{
    open_game(false, 700, 500, 400, 300);
    game_state.level_time = (uint32_t)par() * 60;
    push_press();
    on_sound = [](const Heard &h) {
        if (h.id == PERFECT_SOUND) {
            SDL_AddTimer(500, press_later, nullptr);  /* time for the perfect face */
        } else if (h.id == COUNT_SOUND) {
            push_presses(h.score > 0 ? 2 : 1);
        }
    };
    intermission();
    EXPECT_EQ(frame_buffer.screen_mode, 0) << "mode 1 has no status pictures";
    EXPECT_EQ(pixel(0, 0), BACKGROUND);
    EXPECT_EQ(pixel(319, 199), FACE_COLOURS[2]);
    EXPECT_EQ(game_state.score, 30000u);
}

TEST_F(BetweenLevels, DeathWithLivesLeftTurnsToTheKillerAndRefills)
{
    open_game();
    enter_level();
    GameState &g = game_state;
    g.lives = 1;
    g.health = 0;
    g.weapon = g.pending_weapon = 3;
    g.has_chain_gun = 1;
    g.attack_frame = 2;
    ASSERT_EQ(g.angle, 0) << "facing east";
    /* Killed from the north-west: the shorter way is counter-clockwise. */
    actors_state.killer_x = (uint16_t)(world.actors[0].x - 512);
    actors_state.killer_y = (uint16_t)(world.actors[0].y - 512);
    const uint16_t target = point_to_angle(actors_state.killer_x, actors_state.killer_y);
    push_press();
    const uint64_t start = SDL_GetTicksNS();
    death_sequence();
    EXPECT_GE(SDL_GetTicksNS() - start, 29 * TICK_NS) << "the turn takes 30 ticks";
    EXPECT_EQ(g.angle, target >> 7);
    EXPECT_EQ(g.angle, 192) << "north-west";
    EXPECT_EQ(g.health, 100);
    EXPECT_EQ(g.weapon, 1u);
    EXPECT_EQ(g.has_chain_gun, 0);
    EXPECT_EQ(g.attack_frame, 0);
    EXPECT_EQ(frame_inputs.weapon_hidden, 1);
    EXPECT_EQ(play.face_frame, 9) << "the dead face";
    EXPECT_EQ(ids(heard), std::vector<uint16_t>{156});
}

TEST_F(BetweenLevels, GameOverAndVictoryPulseUntilAPress)
{
    struct Case {
        const char *name;
        void (*run)();
        uint16_t shape, scale_after_first_swing;
    };
    const Case cases[] = {
        {"game over", [] { death_sequence(); }, 3, 118},
        {"victory", [] { victory_sequence(); }, 8, 236},
    };
    open_game();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        enter_level();
        game_state.lives = 0;
        game_state.weapon = 3;
        actors_state.killer_x = world.actors[0].x;
        actors_state.killer_y = (uint16_t)(world.actors[0].y - 256);
        push_press();
        c.run();
        EXPECT_EQ(frame_inputs.overlay_sprite, c.shape);
        EXPECT_EQ(frame_inputs.overlay_scale, c.scale_after_first_swing);
        EXPECT_EQ(game_state.weapon, 3u) << "no refill";
    }
}

}  // namespace
