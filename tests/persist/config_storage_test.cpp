#include "persist/config.h"
#include "platform/input.h"
#include "state/game_state.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

/* SDL keeps the user storage under the preferences folder, which follows
 * XDG_DATA_HOME on this system: each test gets a fresh one. SDL reads its
 * own copy of the environment, so the variable is set there. */
struct ConfigStorage : ::testing::Test {
    TempFolder home;
    std::string file_path;

    void SetUp() override
    {
        config_close();
        SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_DATA_HOME", home.path.c_str(), true);
        file_path = home.path + "stahlport/stahlport.ini";
        settings_defaults();
    }
    void TearDown() override
    {
        config_close();
        settings_defaults();
    }
};

TEST_F(ConfigStorage, SavedFileLoadsBack)
{
    settings.mouse = true;
    settings.view_size = 0;
    settings.save_dir = SDL_strdup("/saves/here");
    game_state.difficulty = 1;
    input.key_bindings[0] = SDL_SCANCODE_K;
    input.pad_bindings[0] = -4;
    config_save();

    char *expected = config_format();
    const std::vector<uint8_t> written = read_file_bytes(file_path);
    EXPECT_EQ(std::string(written.begin(), written.end()), std::string(expected));
    SDL_free(expected);

    settings_defaults();
    config_close();
    config_load();
    EXPECT_TRUE(settings.mouse);
    EXPECT_EQ(settings.view_size, 0);
    ASSERT_NE(settings.save_dir, nullptr);
    EXPECT_STREQ(settings.save_dir, "/saves/here");
    EXPECT_EQ(game_state.difficulty, 1);
    EXPECT_EQ(input.key_bindings[0], SDL_SCANCODE_K);
    EXPECT_EQ(input.pad_bindings[0], -4);
}

TEST_F(ConfigStorage, MissingFileLeavesSettingsAlone)
{
    settings.mouse = true;
    config_load();
    EXPECT_TRUE(settings.mouse);
    EXPECT_EQ(settings.view_size, 3);
}

TEST_F(ConfigStorage, HandWrittenFileIsRead)
{
    home.write_text("stahlport/stahlport.ini", "\xEF\xBB\xBF# mine\n[VIDEO]\nViewSize=1\n[Keys]\nAttack=Escape\n");
    config_load();
    EXPECT_EQ(settings.view_size, 1);
    EXPECT_EQ(input.key_bindings[11], SDL_SCANCODE_LCTRL);
}

/* Bytes that are no text at all, a zero byte in the middle and no final
 * line feed: what comes before the zero byte is read, nothing breaks. */
TEST_F(ConfigStorage, BinaryFileIsHarmless)
{
    std::vector<uint8_t> bytes = {'[', 'M', 'a', 'i', 'n', ']', '\n', 'M', 'o', 'u', 's', 'e', '=', '1', '\n', 0};
    for (int i = 0; i < 600; i++) {
        bytes.push_back((uint8_t)(i * 37));
    }
    home.write("stahlport/stahlport.ini", bytes);
    config_load();
    EXPECT_TRUE(settings.mouse);
}

}  // namespace
