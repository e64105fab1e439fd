/*
 * Checks where, and with which picture, the status bar draws each element in every screen mode.
 * The fixture opens a main resource file built from the start-up set, whose status pictures are
 * solid 8 x 8 squares of colour 16 plus their index. Before each draw it fills the frame with
 * UNTOUCHED, so one sampled pixel tells which picture, if any, landed at a spot. MODE_LAYOUTS
 * holds the expected spots for each mode, digits_at reads a number slot by slot, and
 * digit_pictures builds the expected picture indices. The tests cover numbers too big for their
 * slots, capped lives, ammunition that depends on the weapon, key bits, the tally, and faces and
 * floors out of range.
 */
#include "assets/game_tables.h"
#include "assets/status_pictures.h"
#include "hud/status_bar.h"
#include "platform/video.h"
#include "resources/game_data.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "support/temp_folder.h"
#include "ui/screens.h"
#include "writer/fork_writer.h"
#include "writer/startup_set.h"

#include <gtest/gtest.h>

namespace {

/* The start-up set's status pictures are 8 x 8 squares; picture i is
 * colour 16 + i. */
constexpr uint8_t colour_of(int picture) { return (uint8_t)(16 + picture); }
// The fill laid down by use_mode; digits_at reports it as -1, a slot nothing was drawn in.
constexpr uint8_t UNTOUCHED = 0xEE;
// Digit d is picture DIGIT + d; larger sums reach the pictures after the ten digits.
constexpr int DIGIT = STATUS_DIGITS;

struct Point {
    int x, y;
};

// Each point is where an element's top-left pixel lands in the frame, and step is the distance
// between neighbouring digits.
struct ModeLayout {
    uint16_t mode;
    Point background, floor_a, floor_b, score, treasure, face, lives, health, ammo, first_key, second_key;
    int step;
};

// Rows are in mode order, so MODE_LAYOUTS[i] is mode i; the tests rely on this when they pair an
// entry with use_mode.
const ModeLayout MODE_LAYOUTS[] = {
    {0, {0, 160}, {8, 176}, {32, 176}, {56, 176}, {128, 176}, {160, 164}, {188, 176}, {210, 176}, {268, 176},
     {310, 164}, {310, 184}, 8},
    {1, {0, 320}, {12, 345}, {51, 345}, {89, 345}, {204, 345}, {256, 326}, {300, 345}, {336, 345}, {428, 345},
     {496, 326}, {496, 358}, 12},
    {2, {0, 320}, {16, 352}, {64, 352}, {112, 352}, {256, 352}, {320, 328}, {376, 352}, {420, 352}, {536, 352},
     {620, 328}, {620, 368}, 16},
    {3, {0, 400}, {16, 432}, {64, 432}, {112, 432}, {256, 432}, {320, 408}, {376, 432}, {420, 432}, {536, 432},
     {620, 408}, {620, 448}, 16},
};

// Header and entries lie back to back, so the header pointer handed to game_tables reaches the
// entries after it.
struct TwoLevels {
    LevelTable header;
    LevelEntry entries[2];
};
// Level 1's last two fields, 2 and 7, come out as its two floor digits, pictures DIGIT + 2 and
// DIGIT + 7; only levels 0 and 1 exist.
const TwoLevels LEVELS = {{2, 100}, {{1, 0xFFFF, 0, 0, 1}, {0xFFFF, 0xFFFF, 0, 2, 7}}};

class StatusBarTest : public ::testing::Test {
protected:
    TempFolder folder;

    // Video is started once for the suite, since set_screen_mode needs it; teardown closes the
    // video before SDL quits.
    static void SetUpTestSuite() { ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO)); }
    static void TearDownTestSuite()
    {
        video_close();
        SDL_Quit();
    }

    // Each test starts from a freshly written main file, zeroed game, play and status bar state,
    // three lives and the two-level table.
    void SetUp() override
    {
        resources.main_file = resource_file_open(folder.write("main", compose_resource_fork(startup_resources())).c_str(), nullptr);
        ASSERT_NE(resources.main_file, nullptr);
        game_state = {};
        game_state.lives = 3;
        play = {};
        status_bar = {};
        game_tables.level_table = &LEVELS.header;
    }
    void TearDown() override
    {
        // Unhooks the static table so that code run after this test sees no level table.
        game_tables.level_table = nullptr;
        resources_close_all();
    }

    void use_mode(uint16_t mode)
    {
        // The mode must be taken as asked, or the layout checks would read the wrong positions.
        ASSERT_EQ(set_screen_mode(mode), mode);
        for (int y = 0; y < frame_buffer.frame_height; y++) {
            // Rows are reached through row_offsets, and only the first view_width bytes of each
            // row are filled.
            SDL_memset(frame_buffer.pixels + frame_buffer.row_offsets[y], UNTOUCHED, frame_buffer.view_width);
        }
    }

    static uint8_t pixel(Point at) { return frame_buffer.pixels[frame_buffer.row_offsets[at.y] + at.x]; }

    /* The pictures drawn at the digit positions of a number. */
    static std::vector<int> digits_at(Point at, int count, int step)
    {
        std::vector<int> pictures;
        for (int k = 0; k < count; k++) {
            // Samples the top-left pixel of each slot; a square's colour minus 16 is its picture.
            const uint8_t c = pixel({at.x + k * step, at.y});
            pictures.push_back(c == UNTOUCHED ? -1 : c - 16);
        }
        return pictures;
    }
};

std::vector<int> digit_pictures(std::initializer_list<int> digits)
{
    std::vector<int> out;
    for (int d : digits) {
        // A negative digit stands for a slot that is expected to stay untouched.
        out.push_back(d < 0 ? -1 : DIGIT + d);
    }
    return out;
}

// With these values, score 1234567 fills all seven slots, four lives show 3, keys 3 sets both key
// bits and face frame 6 is picture 6.
TEST_F(StatusBarTest, WholeBarLandsWhereEachModePutsIt)
{
    for (const ModeLayout &l : MODE_LAYOUTS) {
        use_mode(l.mode);
        game_state.level = 1;
        game_state.score = 1234567;
        game_state.treasure = 49;
        game_state.lives = 4;
        game_state.health = 100;
        game_state.ammo = 7;
        game_state.keys = 3;
        play.face_frame = 6;
        status_bar_draw();
        EXPECT_EQ(pixel(l.background), colour_of(STATUS_BACKGROUND)) << l.mode;
        EXPECT_EQ(pixel(l.floor_a), colour_of(DIGIT + 2)) << l.mode;
        EXPECT_EQ(pixel(l.floor_b), colour_of(DIGIT + 7)) << l.mode;
        EXPECT_EQ(digits_at(l.score, 7, l.step), digit_pictures({1, 2, 3, 4, 5, 6, 7})) << l.mode;
        EXPECT_EQ(digits_at(l.treasure, 2, l.step), digit_pictures({4, 9})) << l.mode;
        EXPECT_EQ(pixel(l.lives), colour_of(DIGIT + 3)) << l.mode;
        EXPECT_EQ(digits_at(l.health, 3, l.step), digit_pictures({1, 0, 0})) << l.mode;
        EXPECT_EQ(digits_at(l.ammo, 3, l.step), digit_pictures({0, 0, 7})) << l.mode;
        EXPECT_EQ(pixel(l.first_key), colour_of(STATUS_FIRST_KEY)) << l.mode;
        EXPECT_EQ(pixel(l.second_key), colour_of(STATUS_SECOND_KEY)) << l.mode;
        EXPECT_EQ(pixel(l.face), colour_of(6)) << l.mode;
        /* Pictures are 8 x 8 squares: nothing spills further. */
        EXPECT_EQ(pixel({l.face.x + 8, l.face.y}), UNTOUCHED);
    }
}

TEST_F(StatusBarTest, ModesOutsideTheFourUseTheFirstLayout)
{
    use_mode(2);
    // The frame stays in mode 2 while screen_mode reads 9, yet the health lands on mode 0's
    // positions: 42 draws 0, 4, 2.
    frame_buffer.screen_mode = 9;
    status_draw_health(42);
    const ModeLayout &l = MODE_LAYOUTS[0];
    EXPECT_EQ(digits_at(l.health, 3, l.step), digit_pictures({0, 4, 2}));
}

TEST_F(StatusBarTest, NumbersDrawEveryDigitAndOverflowIntoLaterPictures)
{
    const ModeLayout &l = MODE_LAYOUTS[1];
    // The lowest digits take one slot each and the first slot gets all that is left. 12000000 puts
    // 12 there, picture DIGIT + 12. 4294967295 leaves 4294, a picture beyond the set, so that slot
    // stays untouched. Treasure 100 puts 10 there, the background picture, and ammunition 65535
    // leaves 655, which again stays untouched.
    const struct {
        const char *name;
        void (*draw)();
        Point at;
        int count;
        std::vector<int> pictures;
    } cases[] = {
        {"score 0", [] { status_draw_score(0); }, l.score, 7, digit_pictures({0, 0, 0, 0, 0, 0, 0})},
        {"score 12 million: picture 48 of the second row",
         [] { status_draw_score(12000000); }, l.score, 7, {DIGIT + 12, DIGIT, DIGIT, DIGIT, DIGIT, DIGIT, DIGIT}},
        {"largest score: a first picture beyond the set", [] { status_draw_score(0xFFFFFFFF); }, l.score, 7,
         digit_pictures({-1, 9, 6, 7, 2, 9, 5})},
        {"treasure 49", [] { status_draw_treasure(49); }, l.treasure, 2, digit_pictures({4, 9})},
        {"treasure 100: the background picture", [] { status_draw_treasure(100); }, l.treasure, 2,
         {STATUS_BACKGROUND, DIGIT}},
        {"health 7", [] { status_draw_health(7); }, l.health, 3, digit_pictures({0, 0, 7})},
        {"health 100", [] { status_draw_health(100); }, l.health, 3, digit_pictures({1, 0, 0})},
        {"ammunition 65535", [] { status_draw_ammo(65535); }, l.ammo, 3, digit_pictures({-1, 3, 5})},
    };
    for (const auto &c : cases) {
        // Each case draws over a fresh fill, so earlier cases cannot show through.
        use_mode(1);
        c.draw();
        EXPECT_EQ(digits_at(c.at, c.count, l.step), c.pictures) << c.name;
    }
}

TEST_F(StatusBarTest, LivesShowOneLessUpToNine)
{
    const struct {
        uint16_t lives;
        int digit;
    } cases[] = {{1, 0}, {3, 2}, {10, 9}, {0, 9}, {11, 9}, {65535, 9}};
    const ModeLayout &l = MODE_LAYOUTS[0];
    for (const auto &c : cases) {
        use_mode(0);
        game_state.lives = c.lives;
        status_draw_lives();
        EXPECT_EQ(pixel(l.lives), colour_of(DIGIT + c.digit)) << c.lives;
    }
}

TEST_F(StatusBarTest, AmmunitionShownIsTheWeaponsOwn)
{
    // Weapons 0, 3 and 9 show ammo 11, weapon 4 shows fuel 22 and weapon 5 shows rockets 33, each
    // padded to three digits.
    const struct {
        uint32_t weapon;
        std::vector<int> pictures;
    } cases[] = {{0, digit_pictures({0, 1, 1})}, {3, digit_pictures({0, 1, 1})},
                 {4, digit_pictures({0, 2, 2})}, {5, digit_pictures({0, 3, 3})}, {9, digit_pictures({0, 1, 1})}};
    const ModeLayout &l = MODE_LAYOUTS[2];
    for (const auto &c : cases) {
        use_mode(2);
        game_state.weapon = c.weapon;
        game_state.ammo = 11;
        game_state.fuel = 22;
        game_state.rockets = 33;
        status_bar_draw();
        EXPECT_EQ(digits_at(l.ammo, 3, l.step), c.pictures) << c.weapon;
    }
}

TEST_F(StatusBarTest, KeysNotHeldLeaveTheirSlot)
{
    const ModeLayout &l = MODE_LAYOUTS[3];
    // Bit 0 holds the first key and bit 1 the second; 0xFFFC clears both, so neither key shows
    // whatever the higher bits hold.
    const struct {
        uint16_t keys;
        bool first, second;
    } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {0xFFFC, false, false}};
    for (const auto &c : cases) {
        use_mode(3);
        status_draw_keys(c.keys);
        EXPECT_EQ(pixel(l.first_key), c.first ? colour_of(STATUS_FIRST_KEY) : UNTOUCHED) << c.keys;
        EXPECT_EQ(pixel(l.second_key), c.second ? colour_of(STATUS_SECOND_KEY) : UNTOUCHED) << c.keys;
    }
}

TEST_F(StatusBarTest, TallyLeavesScoreAndLivesAlone)
{
    const ModeLayout &l = MODE_LAYOUTS[1];
    use_mode(1);
    // While a tally runs, the whole-bar draw leaves score and lives blank but still draws the
    // background and the health, taking its digits from STATUS_TALLY_DIGITS: health 55 ends in
    // picture STATUS_TALLY_DIGITS + 5.
    status_bar.tally_running = true;
    status_bar.digit_base = STATUS_TALLY_DIGITS;
    game_state.score = 500;
    game_state.health = 55;
    status_bar_draw();
    EXPECT_EQ(pixel(l.background), colour_of(STATUS_BACKGROUND));
    EXPECT_EQ(pixel(l.score), UNTOUCHED);
    EXPECT_EQ(pixel(l.lives), UNTOUCHED);
    EXPECT_EQ(pixel({l.health.x + 2 * l.step, l.health.y}), colour_of(STATUS_TALLY_DIGITS + 5));
    use_mode(1);
    status_draw_score(500);
    EXPECT_EQ(pixel(l.score), UNTOUCHED);
    // Drawn alone, the lives element ignores the tally but uses its digit base: three lives show
    // STATUS_TALLY_DIGITS + 2.
    status_draw_lives();
    EXPECT_EQ(pixel(l.lives), colour_of(STATUS_TALLY_DIGITS + 2)) << "the single element still draws";
}

TEST_F(StatusBarTest, FaceAndFloorOutsideTheirRangesDrawNothing)
{
    const ModeLayout &l = MODE_LAYOUTS[0];
    // None of these frames draws a face; the slot stays untouched.
    const uint16_t faces[] = {12, 35, 57, 1000};
    for (uint16_t face : faces) {
        use_mode(0);
        play.face_frame = face;
        status_draw_face();
        EXPECT_EQ(pixel(l.face), UNTOUCHED) << face;
    }
    use_mode(0);
    status_draw_floor(2);
    EXPECT_EQ(pixel(l.floor_a), UNTOUCHED) << "no such level";
    // Without a level table the floor stays blank, but the face still draws: frame 9 is picture 9.
    game_tables.level_table = nullptr;
    status_draw_floor(0);
    EXPECT_EQ(pixel(l.floor_a), UNTOUCHED) << "no level table";
    status_draw_face();
    play.face_frame = 9;
    status_draw_face();
    EXPECT_EQ(pixel(l.face), colour_of(9));
}

} // namespace
