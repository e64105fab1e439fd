/* The level's song after the ways play leaves a level and comes back to
 * one with the same song: a death with lives left, "New Game" and "Quick
 * Load" in play, the level-skip cheat word and a new game after game over;
 * and after a level start that had to fall back.
 * Games run as the main loop runs them, on SDL's dummy video driver, with
 * the free data set's instruments and a level song; the music stream is
 * one of the test's own, which the test drains where each level starts. */
#include "app/game_fixture.h"
#include "app/level_loop.h"
#include "app/pad_presser.h"
#include "assets/level_map.h"
#include "assets/map_objects.h"
#include "base/strings.h"
#include "audio/audio.h"
#include "audio/music.h"
#include "audio/synth.h"
#include "dataset/audio/instruments.h"
#include "dataset/audio/songs.h"
#include "persist/savegame.h"
#include "platform/input.h"
#include "writer/level_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint16_t LEVEL_SONG = SONG_LEVEL_FIRST_ID;

PadPresser presser = {{0}, 60000, "the game did not reach the level"};

/* What leaves the first level started, at its start. */
enum Leaving { DIE_WITH_LIVES_LEFT, NEW_GAME_IN_PLAY, QUICK_LOAD_IN_PLAY, LEVEL_SKIP_CHEAT, DIE_LAST_LIFE };

struct Watch {
    Leaving leaving;
    std::string save_path;
    int starts;
    /* At the second start. */
    bool observed;
    int32_t current_song_id;
    bool song_held;
    double rms;
};
Watch watch;

void type_text(const char *text)
{
    for (const char *c = text; *c; c++) {
        SDL_Event event = {};
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.key = (SDL_Keycode)*c;
        event.key.down = true;
        SDL_PushEvent(&event);
    }
}

/* The level loop logs each level's start just before play begins. */
void at_level_start()
{
    Watch &w = watch;
    if (++w.starts == 1) {
        switch (w.leaving) {
        case DIE_LAST_LIFE:
            game_state.lives = 1;
            [[fallthrough]];
        case DIE_WITH_LIVES_LEFT:
            game_state.health = 1;
            break;
        case NEW_GAME_IN_PLAY:
            game_state.outcome = OUTCOME_NEW_GAME;  /* as the menu's "New Game..." returns */
            break;
        case QUICK_LOAD_IN_PLAY:
            ASSERT_EQ(savegame_write(w.save_path.c_str()), SAVEGAME_WRITTEN) << savegame.message;
            ASSERT_TRUE(savegame_read(w.save_path.c_str())) << savegame.message;
            game_state.outcome = OUTCOME_LOAD_GAME;
            break;
        case LEVEL_SKIP_CHEAT:
            type_text("onward");
            break;
        }
        return;
    }
    w.observed = true;
    w.current_song_id = music.current_song_id;
    w.song_held = music.song != nullptr;
    /* Half a second of what the stream's callback plays from here. */
    std::vector<float> frames(2 * MUSIC_RATE / 2);
    SDL_ClearAudioStream(audio.music_stream);
    const int bytes = SDL_GetAudioStreamData(audio.music_stream, frames.data(), (int)(frames.size() * sizeof(float)));
    double sum = 0;
    for (int i = 0; i < bytes / (int)sizeof(float); i++) {
        sum += (double)frames[i] * frames[i];
    }
    w.rms = std::sqrt(sum / (double)frames.size());
    game_state.outcome = OUTCOME_NEW_GAME;  /* ends the run after one pass */
}

void SDLCALL log_output(void *, int, SDL_LogPriority, const char *message)
{
    const std::string text = message;
    if (text.rfind("level ", 0) == 0 && text.size() > 8 && text.substr(text.size() - 8) == " started") {
        at_level_start();
    }
}

class LevelMusic : public GameFixture {
protected:
    std::vector<float> mix;

    void SetUp() override
    {
        GameFixture::SetUp();
        SDL_GetLogOutputFunction(&old_output, &old_user);
        SDL_SetLogOutputFunction(log_output, nullptr);
        SDL_SetLogPriority(SDL_LOG_CATEGORY_APPLICATION, SDL_LOG_PRIORITY_DEBUG);
    }
    void TearDown() override
    {
        SDL_SetLogOutputFunction(old_output, old_user);
        SDL_ResetLogPriorities();
        music_stop();
        close_synth();
        SDL_DestroyAudioStream(audio.music_stream);
        audio = {};
        GameFixture::TearDown();
    }

    SDL_LogOutputFunction old_output = nullptr;
    void *old_user = nullptr;

    /* The instruments and the level song in the main file; two levels
     * with that song in the scenario, which a saved game names. */
    void open_game(bool guards, uint16_t damaged_picture_set = 0)
    {
        std::vector<ForkResource> main = startup_resources();
        for (ForkResource &r : main) {
            if (damaged_picture_set && r.type == fourcc("KDAT") && r.id == damaged_picture_set) {
                r.bytes.assign(4, 0xFF);
            }
        }
        for (const Instrument &i : instruments()) {
            main.push_back({fourcc("snd "), i.sample_id, i.sample_image});
            main.push_back({fourcc("INST"), i.inst_id, i.inst});
        }
        for (const SongResource &s : songs()) {
            if (s.id == LEVEL_SONG) {
                main.push_back({fourcc("Midi"), s.id, write_midi(s.song)});
            }
        }
        open_main_file(main);
        /* As start-up loads them: from the main file, before any scenario. */
        load_instruments();
        ASSERT_TRUE(synth.loaded);
        std::vector<ForkResource> levels = level_test_resources(2);
        levels.push_back({fourcc("KDAT"), SONG_LIST_ID,
                          encode_word_list({SONG_TITLE_ID, SONG_INTERMISSION_ID, LEVEL_SONG, LEVEL_SONG})});
        for (uint16_t n = 0; n < 2; n++) {
            levels.push_back({fourcc("KDAT"), (uint16_t)(TEST_FIRST_MAP_ID + n), guarded_level_map(guards)});
        }
        const std::string scenario = folder.write("Levels/Music.bin", compose_resource_fork(levels));
        replace_string(&savegame_paths.current_scenario_path, scenario.c_str());
        game_tables_change_scenario(scenario.c_str());
        load_game_tables();
        /* A stream of the music's format that nothing drains but the test. */
        const SDL_AudioSpec spec = {SDL_AUDIO_F32, 2, MUSIC_RATE};
        audio.music_stream = SDL_CreateAudioStream(&spec, &spec);
        ASSERT_NE(audio.music_stream, nullptr);
        mix.assign(2 * 1024, 0.0f);
        audio.mix_buffer = mix.data();
        audio.mix_capacity = 1024;
    }

    /* Games as the main loop runs them, a game over followed by a new
     * one, until the second level start was seen. */
    void play(Leaving leaving)
    {
        watch = {leaving, folder.path + "quick.sav", 0, false, 0, false, 0.0};
        input = {};
        input_default_bindings();
        game_state.difficulty = 1;
        game_state.outcome = OUTCOME_NEW_GAME;
        presser.ticks = 0;
        const SDL_TimerID timer = SDL_AddTimer(40, press_use, &presser);
        for (int games = 0; games < 4 && !watch.observed; games++) {
            game_run();
            if (game_state.outcome == OUTCOME_NONE) {
                game_state.outcome = OUTCOME_NEW_GAME;  /* chosen at the title */
            }
        }
        SDL_RemoveTimer(timer);
    }
};

TEST_F(LevelMusic, TheLevelsSongPlaysAgainAfterEveryWayBackToALevelWithIt)
{
    struct Case {
        const char *what;
        Leaving leaving;
        bool guards;
    };
    const Case cases[] = {
        {"a death with lives left", DIE_WITH_LIVES_LEFT, true},
        {"New Game in play", NEW_GAME_IN_PLAY, false},
        {"Quick Load in play", QUICK_LOAD_IN_PLAY, false},
        {"the level-skip cheat word", LEVEL_SKIP_CHEAT, false},
        {"a new game after game over", DIE_LAST_LIFE, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open_game(c.guards);
        play(c.leaving);
        ASSERT_TRUE(watch.observed) << "no second level start";
        EXPECT_EQ(watch.current_song_id, LEVEL_SONG);
        EXPECT_TRUE(watch.song_held) << "the song is playing";
        EXPECT_GT(watch.rms, 0.001) << "the stream plays it";
        TearDown();
        SetUp();
    }
}

/* Load failures left before the map loads: each damages the freshly
 * loaded map's object count, which the loader then refuses and purges, so
 * the next try reads it again whole. */
int map_failures_left = 0;

void fail_map_loads(int step)
{
    if (step == 1 && map_failures_left > 0) {
        map_failures_left--;
        level_map.map[MAP_HEADER_AT] = level_map.map[MAP_HEADER_AT + 1] = 0xFF;
    }
}

/* The level loop gives the music's memory back when a map fails to load
 * and retries, stepping the screen mode down after a second failure. */
TEST_F(LevelMusic, TheLevelsSongPlaysAfterAFallbackStart)
{
    struct Case {
        const char *what;
        int failures;
        uint16_t screen_mode, played_mode;
    };
    const Case cases[] = {
        {"a retry", 1, 0, 0},
        {"a smaller screen mode", 2, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        open_game(false);
        settings.view_size = set_screen_mode(c.screen_mode);
        game_state.difficulty = 1;
        new_game_defaults();
        game_state.level = 0;
        map_failures_left = c.failures;
        level_map.progress = fail_map_loads;
        level_start();
        level_map.progress = nullptr;
        EXPECT_EQ(map_failures_left, 0);
        EXPECT_EQ(settings.view_size, c.played_mode);
        EXPECT_EQ(game_state.outcome, OUTCOME_PLAYING);
        EXPECT_EQ(music.current_song_id, LEVEL_SONG);
        EXPECT_NE(music.song, nullptr) << "the song is playing";
        TearDown();
        SetUp();
    }
}

/* A screen mode whose status pictures do not load is tried again with the
 * music's memory given back, then stepped down; either way the song that
 * was playing plays on. */
TEST_F(LevelMusic, TheSongPlaysOnAfterAScreenModeMustFallBack)
{
    open_game(false, SCREEN_MODES[3].picture_set_id);
    settings.view_size = set_screen_mode(0);
    music_request(LEVEL_SONG);
    ASSERT_NE(music.song, nullptr);
    EXPECT_LT(set_screen_mode(3), 3) << "a smaller mode is taken";
    EXPECT_EQ(music.current_song_id, LEVEL_SONG);
    EXPECT_NE(music.song, nullptr) << "the song is playing";
}

}  // namespace
