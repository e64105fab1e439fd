/* The screenshot key: the files it names and never overwrites, the pixels
 * it writes (read back with libpng) and its failures, which are logged and
 * leave the game as it was. */
#include "platform/events.h"
#include "platform/screenshot.h"
#include "platform/video.h"
#include "support/png_reader.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int WIDTH = 320, HEIGHT = 200;
constexpr SDL_DateTime WHEN = {2026, 12, 14, 19, 30, 12, 0, 1, 0};
const std::string FIRST_NAME = "stahlport-2026-12-14-193012";

std::vector<std::string> logged;

void keep_log(void *, int, SDL_LogPriority priority, const char *message)
{
    if (priority >= SDL_LOG_PRIORITY_ERROR) {
        logged.emplace_back(message);
    }
}

/* A frame on SDL's dummy video driver with a pattern of every index and a
 * palette whose entries all differ. */
class Screenshots : public ::testing::Test {
protected:
    TempFolder folder;
    uint8_t colors[768];
    SDL_LogOutputFunction old_output = nullptr;
    void *old_user = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        logged.clear();
        SDL_GetLogOutputFunction(&old_output, &old_user);
        SDL_SetLogOutputFunction(keep_log, nullptr);
    }
    void TearDown() override
    {
        SDL_UnsetEnvironmentVariable(SDL_GetEnvironment(), "XDG_CONFIG_HOME");
        SDL_SetLogOutputFunction(old_output, old_user);
        video_close();
        SDL_Quit();
    }

    void show_pattern()
    {
        video_configure(WIDTH, HEIGHT);
        for (int k = 0; k < 768; k++) {
            colors[k] = (uint8_t)(k * 37 + k / 3);
        }
        colors[3 * 9 + 2] = 0;  /* shown with a blue of 1 */
        apply_colors(colors);
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                frame_buffer.pixels[frame_buffer.row_offsets[y] + x] = (uint8_t)(x + 3 * y);
            }
        }
        present_frame();
    }

    /* The frame through the palette as the game applies it: entry 0 white,
     * a blue of 0 as 1. */
    std::vector<uint8_t> expected_rgb() const
    {
        std::vector<uint8_t> rgb;
        for (int y = 0; y < HEIGHT; y++) {
            for (int x = 0; x < WIDTH; x++) {
                const uint8_t index = frame_buffer.pixels[frame_buffer.row_offsets[y] + x];
                const uint8_t *c = colors + 3 * index;
                const uint8_t blue = c[2] ? c[2] : 1;
                rgb.insert(rgb.end(), {index ? c[0] : (uint8_t)255, index ? c[1] : (uint8_t)255,
                                       index ? blue : (uint8_t)255});
            }
        }
        return rgb;
    }

    /* SDL finds the pictures folder through the user-dirs file here. */
    void point_config_at(const std::string &user_dirs) const
    {
        folder.write_text("config/user-dirs.dirs", user_dirs);
        ASSERT_TRUE(SDL_SetEnvironmentVariable(SDL_GetEnvironment(), "XDG_CONFIG_HOME",
                                               (folder.path + "config").c_str(), true));
    }

    std::string take() const
    {
        char *path = screenshot_save((folder.path + "shots").c_str(), WHEN);
        const std::string taken = path ? path : "";
        SDL_free(path);
        return taken;
    }
};

TEST_F(Screenshots, PlayFrameIsWrittenAsItsIndicesAndPalette)
{
    show_pattern();
    const std::string path = take();
    ASSERT_EQ(path, folder.path + "shots/" + FIRST_NAME + ".png") << "the folder is created when missing";
    PngFile png;
    ASSERT_TRUE(read_png(path, png));
    EXPECT_TRUE(png.indexed);
    EXPECT_EQ(png.image.width, WIDTH);
    EXPECT_EQ(png.image.height, HEIGHT);
    EXPECT_EQ(png.image.rgb, expected_rgb());
    EXPECT_TRUE(logged.empty());
}

/* The menus draw over the frame on the composed texture: the file shows
 * them too, in true colour. */
TEST_F(Screenshots, DrawingOverTheFrameIsWrittenAsShown)
{
    show_pattern();
    const SDL_FRect box = {10, 20, 30, 40};
    compose_frame_begin();
    SDL_SetRenderDrawColor(video.renderer, 12, 34, 56, 255);
    SDL_RenderFillRect(video.renderer, &box);
    compose_frame_end();
    show_composed_frame();

    PngFile png;
    ASSERT_TRUE(read_png(take(), png));
    EXPECT_FALSE(png.indexed);
    std::vector<uint8_t> expected = expected_rgb();
    for (int y = 20; y < 60; y++) {
        for (int x = 10; x < 40; x++) {
            const size_t at = ((size_t)y * WIDTH + x) * 3;
            expected[at] = 12;
            expected[at + 1] = 34;
            expected[at + 2] = 56;
        }
    }
    EXPECT_EQ(png.image.rgb, expected);
}

TEST_F(Screenshots, NamesFollowTheTimeAndNeverOverwrite)
{
    show_pattern();
    const std::string shots = folder.path + "shots/";
    EXPECT_EQ(take(), shots + FIRST_NAME + ".png");
    /* A file that is no shot of ours holds the next name: it is passed by. */
    folder.write_text("shots/" + FIRST_NAME + "-2.png", "mine");
    EXPECT_EQ(take(), shots + FIRST_NAME + "-3.png");
    EXPECT_EQ(take(), shots + FIRST_NAME + "-4.png");
    const std::vector<uint8_t> mine = read_file_bytes(shots + FIRST_NAME + "-2.png");
    EXPECT_EQ(std::string(mine.begin(), mine.end()), "mine");
    PngFile first;
    EXPECT_TRUE(read_png(shots + FIRST_NAME + ".png", first)) << "the first shot is intact";

    /* Every field two digits but the year, padded. */
    const SDL_DateTime early = {2027, 1, 5, 8, 4, 9, 0, 2, 0};
    char *path = screenshot_save(shots.c_str(), early);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(std::string(path), shots + "stahlport-2027-01-05-080409.png");
    SDL_free(path);
    EXPECT_TRUE(logged.empty());
}

TEST_F(Screenshots, FolderThatCannotBeMadeIsLoggedAndHarmsNothing)
{
    show_pattern();
    const std::string blocker = folder.write_text("blocker", "a file, not a folder");
    char *path = screenshot_save((blocker + "/shots/").c_str(), WHEN);
    EXPECT_EQ(path, nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Screenshot not saved"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find(blocker), std::string::npos) << "says where: " << logged[0];
    EXPECT_EQ(std::filesystem::file_size(blocker), 20u);

    /* The game goes on drawing, and the next shot into a good folder works. */
    const std::vector<uint8_t> before = expected_rgb();
    present_frame();
    PngFile png;
    ASSERT_TRUE(read_png(take(), png));
    EXPECT_EQ(png.image.rgb, before);
}

/* A disk that fills up, here a file size limit: the part written is
 * removed, so no broken picture is left, and the failure is logged. */
TEST_F(Screenshots, WriteThatFailsRemovesTheFileAndIsLogged)
{
    show_pattern();
    rlimit old_limit = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit small = {100, old_limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    char *path = screenshot_save((folder.path + "shots").c_str(), WHEN);
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);

    EXPECT_EQ(path, nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("writing " + folder.path + "shots/" + FIRST_NAME + ".png failed"), std::string::npos)
        << logged[0];
    EXPECT_TRUE(std::filesystem::is_empty(folder.path + "shots"));
}

TEST_F(Screenshots, NoWindowYetIsLogged)
{
    EXPECT_EQ(screenshot_save(folder.path.c_str(), WHEN), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("Screenshot not taken"), std::string::npos) << logged[0];
    EXPECT_TRUE(std::filesystem::is_empty(folder.path));
}

SDL_Event key_event(SDL_EventType type, SDL_Scancode scancode, bool repeat)
{
    SDL_Event event = {};
    event.type = type;
    event.key.scancode = scancode;
    event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
    event.key.down = type == SDL_EVENT_KEY_DOWN;
    event.key.repeat = repeat;
    return event;
}

/* The key goes through the event filter every loop uses: each press takes
 * one shot into the pictures folder SDL names (from the user-dirs file),
 * and no press, repeat or release of it reaches the loops. */
TEST_F(Screenshots, KeyIsTakenByTheEventFilterIntoThePicturesFolder)
{
    const std::string pictures = folder.path + "My Pictures";
    point_config_at("XDG_PICTURES_DIR=\"" + pictures + "\"\n");
    show_pattern();

    const struct {
        SDL_EventType type;
        SDL_Scancode scancode;
        bool repeat;
        bool consumed;
        size_t shots_after;
    } cases[] = {
        {SDL_EVENT_KEY_DOWN, SCREENSHOT_KEY, false, true, 1},
        {SDL_EVENT_KEY_DOWN, SCREENSHOT_KEY, true, true, 1},
        {SDL_EVENT_KEY_UP, SCREENSHOT_KEY, false, true, 1},
        {SDL_EVENT_KEY_DOWN, SDL_SCANCODE_F11, false, false, 1},
        {SDL_EVENT_KEY_UP, SDL_SCANCODE_F11, false, false, 1},
        {SDL_EVENT_KEY_DOWN, SCREENSHOT_KEY, false, true, 2},
    };
    for (const auto &c : cases) {
        const SDL_Event event = key_event(c.type, c.scancode, c.repeat);
        EXPECT_EQ(filter_system_event(&event), c.consumed) << SDL_GetScancodeName(c.scancode);
        size_t shots = 0;
        if (std::filesystem::is_directory(pictures + "/stahlport")) {
            for (const auto &entry : std::filesystem::directory_iterator(pictures + "/stahlport")) {
                PngFile png;
                EXPECT_TRUE(read_png(entry.path().string(), png)) << entry.path();
                EXPECT_EQ(png.image.rgb, expected_rgb());
                shots++;
            }
        }
        EXPECT_EQ(shots, c.shots_after) << SDL_GetScancodeName(c.scancode) << (c.repeat ? " repeated" : "");
    }
    EXPECT_TRUE(logged.empty());
}

/* Process environment variables set for a while. */
class ProcessEnvironment {
public:
    explicit ProcessEnvironment(const std::vector<std::pair<std::string, std::string>> &values)
    {
        for (const auto &[name, value] : values) {
            const char *old = std::getenv(name.c_str());
            saved.push_back({name, old ? old : "", old != nullptr});
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    ~ProcessEnvironment()
    {
        for (const Saved &s : saved) {
            if (s.was_set) {
                setenv(s.name.c_str(), s.value.c_str(), 1);
            } else {
                unsetenv(s.name.c_str());
            }
        }
    }

private:
    struct Saved {
        std::string name, value;
        bool was_set;
    };
    std::vector<Saved> saved;
};

/* Where the key puts shots: the pictures folder the user-dirs file names,
 * else ~/Pictures, else the preferences folder when neither can be made. */
TEST_F(Screenshots, KeyFallsBackToHomePicturesThenToThePreferencesFolder)
{
    const std::string home = folder.path + "home/";
    const std::string named = folder.path + "Named Pictures";
    /* SDL takes the environment afresh at each start. */
    const ProcessEnvironment environment(
        {{"HOME", home}, {"XDG_CONFIG_HOME", folder.path + "config"}, {"XDG_DATA_HOME", folder.path + "data"}});
    const struct {
        const char *what;
        std::string user_dirs;
        bool pictures_blocked;  /* ~/Pictures is a file */
        std::string shots;
    } cases[] = {
        {"named", "XDG_PICTURES_DIR=\"" + named + "\"\n", false, named + "/stahlport"},
        {"none named", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", false, home + "Pictures/stahlport"},
        {"no user-dirs file", "", false, home + "Pictures/stahlport"},
        {"none named, ~/Pictures cannot be made", "XDG_MUSIC_DIR=\"$HOME/Music\"\n", true,
         folder.path + "data/stahlport/screenshots"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        video_close();
        SDL_Quit();
        std::filesystem::remove_all(folder.path + "config");
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        if (!c.user_dirs.empty()) {
            folder.write_text("config/user-dirs.dirs", c.user_dirs);
        }
        if (c.pictures_blocked) {
            folder.write_text("home/Pictures", "a file, not a folder");
        }
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        show_pattern();
        logged.clear();
        take_screenshot();
        EXPECT_TRUE(logged.empty()) << logged.front();
        ASSERT_TRUE(std::filesystem::is_directory(c.shots)) << "no folder " << c.shots;
        size_t shots = 0;
        for (const auto &entry : std::filesystem::directory_iterator(c.shots)) {
            PngFile png;
            EXPECT_TRUE(read_png(entry.path().string(), png)) << entry.path();
            shots++;
        }
        EXPECT_EQ(shots, 1u);
        std::filesystem::remove_all(c.shots);
    }
}

}  // namespace
