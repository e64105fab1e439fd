/*
 * Level text goes through compile_level_text into map bytes, which the tests read back with
 * read_level_map and judge with the structure and ordering checks. The compile helper does both
 * steps and keeps the diagnostics, so a test can inspect the result's tiles, area numbers, objects
 * and partition-tree records, or the messages of a refused map. Cases cover tile and area codes,
 * object types, door kinds, door frames and pushwall faces, and errors and warnings with their
 * file, line and column. Trees damaged on purpose must be rejected by the checks. Random maps and
 * random text must either compile into a map that passes the checks or be refused with an error.
 */
#include "dataset/levels/level_check.h"
#include "dataset/levels/level_compiler.h"
#include "dataset/levels/level_reader.h"

#include <gtest/gtest.h>

#include <random>

// Gathers every diagnostic line, each ending in a newline, for failure messages and substring
// searches.
static std::string joined(const Diagnostics &diagnostics)
{
    std::string all;
    for (const std::string &line : diagnostics.lines) {
        all += line + "\n";
    }
    return all;
}

// read is filled only when ok is true; after a refused compile it stays default-constructed.
struct Compiled {
    bool ok = false;
    CompiledLevel level;
    Diagnostics diagnostics;
    ReadLevel read;
};

// The name m.txt is the prefix every expected message starts with; a map that compiles but fails
// to read back fails the calling test.
static Compiled compile(const std::string &text)
{
    Compiled c;
    c.ok = compile_level_text("m.txt", text, c.level, c.diagnostics);
    if (c.ok) {
        std::string error;
        EXPECT_TRUE(read_level_map(c.level.map, c.read, error)) << error;
    }
    return c;
}

// Both checks append to the same list, ordering after structure, so one call reports problems of
// both kinds; an empty list means the map passed.
static std::vector<std::string> check(const Bytes &map)
{
    std::vector<std::string> problems;
    check_level_structure(map, problems);
    check_level_ordering(map, problems);
    return problems;
}

// Linear search for the first object at exactly that tile, or null when none is there.
static const MapObjectRecord *object_at(const ReadLevel &read, int x, int y)
{
    for (const MapObjectRecord &o : read.objects) {
        if (o.x == x && o.y == y) {
            return &o;
        }
    }
    return nullptr;
}

/* Two rooms joined by a door, a pushwall into a closet, switches. */
static const char *const TWO_ROOMS = "fill: red-brick\n"
                                     "map:\n"
                                     "##########\n"
                                     "#N..#...##\n"
                                     "#...+.g.>..#\n"
                                     "#...#...#.##\n"
                                     "##X######?#\n";

// Wall tiles hold TILE_WALL_FIRST plus a texture index. Floor, door and pushwall tiles hold region
// codes numbered in reading order: the west room is 0, the east room 1, and the closet east of the
// pushwall 2.
TEST(LevelCompiler, WritesTilesAreasAndTheMapHeader)
{
    const Compiled c = compile(TWO_ROOMS);
    ASSERT_TRUE(c.ok) << joined(c.diagnostics);
    const ReadLevel &r = c.read;
    EXPECT_EQ(r.tile(0, 0), TILE_WALL_FIRST + 0);     /* '#' grey stone */
    EXPECT_EQ(r.tile(40, 40), TILE_WALL_FIRST + 3);   /* outside the rows: the fill */
    EXPECT_EQ(r.tile(2, 4), TILE_WALL_FIRST + 14);    /* the exit panel */
    EXPECT_EQ(r.tile(9, 4), TILE_WALL_FIRST + 25);    /* the secret exit panel */
    /* Regions in reading order; the door takes its west side's code, the
     * pushwall the code of the closet it slides into. */
    EXPECT_EQ(r.tile(1, 1), 0);
    EXPECT_EQ(r.tile(5, 1), 1);
    EXPECT_EQ(r.tile(4, 2), 0);
    EXPECT_EQ(r.tile(9, 2), 2);
    EXPECT_EQ(r.tile(8, 2), 2);
    /* The closet behind the pushwall shares the room's area number. */
    EXPECT_EQ(r.area_numbers[0], 0);
    EXPECT_EQ(r.area_numbers[1], 1);
    EXPECT_EQ(r.area_numbers[2], 1);
    EXPECT_GE(c.level.map.size(), MAP_MIN_LENGTH);
    // The two header bytes at offset 2 form a little-endian length, which for this small map
    // equals MAP_MIN_LENGTH.
    EXPECT_EQ(c.level.map[MAP_HEADER_AT + 2] | c.level.map[MAP_HEADER_AT + 3] << 8, (int)MAP_MIN_LENGTH);
    EXPECT_TRUE(r.objects_complete);
    // A compiled map must pass both checks with no problems.
    EXPECT_TRUE(check(c.level.map).empty());
}

TEST(LevelCompiler, WritesObjectsInReadingOrder)
{
    const Compiled c = compile(TWO_ROOMS);
    ASSERT_TRUE(c.ok) << joined(c.diagnostics);
    const ReadLevel &r = c.read;
    // N, door, g, pushwall, X and ? in row-major order, at (1,1), (4,2), (6,2), (8,2), (2,4) and
    // (9,4).
    ASSERT_EQ(r.objects.size(), 6u);
    EXPECT_EQ(r.objects[0].type, OBJECT_START_FIRST + MAP_NORTH);
    EXPECT_EQ(r.objects[1].type, OBJECT_DOOR_FIRST + 0);
    EXPECT_EQ(r.objects[2].type, OBJECT_ACTOR_FIRST + 0);
    EXPECT_EQ(r.objects[3].type, OBJECT_PUSHWALL);
    EXPECT_EQ(r.objects[3].pair, 1);  /* 1-based: the grey stone beside it */
    EXPECT_EQ(r.objects[4].type, OBJECT_EXIT);
    EXPECT_EQ(r.objects[5].type, OBJECT_SECRET_EXIT);
    EXPECT_EQ(r.objects[5].x, 9);
    EXPECT_EQ(r.objects[5].y, 4);
}

// A legend meaning and the object type it must compile to.
struct ThingCase {
    const char *meaning;
    int type;
};

static const ThingCase THINGS[] = {
    {"start north", 19},   {"start east", 20},     {"start south", 21},    {"start west", 22},
    {"puddle", 23},        {"stew", 28},           {"gold-key", 39},       {"life-orb", 52},
    {"rockets", 58},       {"dead-guard", 59},     {"guard", 108},         {"lord", 119},
    {"giant-bat", 124},    {"guard ambush", 126},  {"wraith ambush", 139}, {"actor 4 ambush", 130},
};

// Names each parameterised case by its meaning in test output.
static void PrintTo(const ThingCase &c, std::ostream *os) { *os << c.meaning; }

class LevelThings : public ::testing::TestWithParam<ThingCase> {};

TEST_P(LevelThings, BecomeTheirObjectType)
{
    // A start meaning is itself the map's only start, so the map has no N and q sits at column 1;
    // any other meaning needs an N before q, which moves q to column 2.
    const bool is_start = std::string(GetParam().meaning).rfind("start", 0) == 0;
    // For guard the text is the two legend lines "tile q: guard" and "tile z: zealot", then a
    // three-row map whose middle row is #Nqz.#.
    const std::string text = std::string("tile q: ") + GetParam().meaning + "\ntile z: zealot\nmap:\n######\n#" +
                             (is_start ? "q" : "Nq") + "z.#\n######\n";
    const Compiled c = compile(text);
    ASSERT_TRUE(c.ok) << joined(c.diagnostics);
    const MapObjectRecord *o = object_at(c.read, is_start ? 1 : 2, 1);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->type, GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelThings, ::testing::ValuesIn(THINGS));

/* Every lock both ways, with the side areas the game expects. */
TEST(LevelCompiler, DoorKindsFollowLockAndOrientation)
{
    // Lock index 0 to 3 picks a pair of door kinds: a west–east door is DOOR_FIRST + 2·lock and a
    // south–north one the next type, so lock 2 gives +4 and +5.
    const char *locks[4] = {"+", "1", "2", "*"};
    for (int lock = 0; lock < 4; lock++) {
        const std::string d = locks[lock];
        const std::string text = "map:\n"
                                 "#######\n"
                                 "#N.#..#\n"
                                 "#..d..#\n"
                                 "##d####\n"
                                 "#.....#\n"
                                 "#######\n";
        // Each d in the template becomes the lock character, so both doors share a lock.
        std::string t = text;
        for (char &ch : t) {
            if (ch == 'd') {
                ch = d[0];
            }
        }
        const Compiled c = compile(t);
        ASSERT_TRUE(c.ok) << joined(c.diagnostics);
        // (3,2) has floor to its west and east; (2,3) has floor to its north and south.
        const MapObjectRecord *west_east = object_at(c.read, 3, 2);
        const MapObjectRecord *south_north = object_at(c.read, 2, 3);
        ASSERT_TRUE(west_east && south_north);
        EXPECT_EQ(west_east->type, OBJECT_DOOR_FIRST + 2 * lock);
        EXPECT_EQ(south_north->type, OBJECT_DOOR_FIRST + 2 * lock + 1);
        EXPECT_EQ(c.read.tile(3, 2), c.read.tile(2, 2));  /* west side's code */
        EXPECT_EQ(c.read.tile(2, 3), c.read.tile(2, 4));  /* south side's code */
        EXPECT_TRUE(check(c.level.map).empty());
    }
}

/* The partition tree: the faces of a door, its frame, and a pushwall's
 * faces where the game's lookup finds them. */
TEST(LevelCompiler, BuildsDoorFramesAndPushwallFaces)
{
    const Compiled c = compile(TWO_ROOMS);
    ASSERT_TRUE(c.ok);
    int door_faces = 0, frame_length = 0;
    for (const BspRecord &r : c.read.bsp) {
        if (!(r.flags & REC_SEGMENT)) {
            continue;
        }
        // Plane and span use a doubled grid: the door at x 4 lies on 2·4 + 1 = 9, the middle of
        // its tile, and its row y 2 spans 4 to 6.
        if (r.row == DOOR_ROW_BASE) {
            door_faces++;
            EXPECT_EQ(r.plane, 2 * 4 + 1);
            EXPECT_EQ(r.start, 4);
            EXPECT_EQ(r.end, 6);
            // Each face carries the area it looks into: the west-facing face has the west room's
            // 0, the other face 1.
            EXPECT_EQ(r.area, (r.flags & SEG_ORIENTATION) == FACE_WEST ? 0 : 1);
        }
        if (r.row == DOOR_FRAME_ROW) {  /* the door's line may cut a frame in two */
            frame_length += r.end - r.start;
            // Frame faces run along x over the door's tile, from 2·4 to 2·5, one on each wall
            // side, so their lengths add up to 4.
            EXPECT_GE(r.start, 8);
            EXPECT_LE(r.end, 10);
        }
    }
    EXPECT_EQ(door_faces, 2);
    EXPECT_EQ(frame_length, 4);
    /* Pushed east from 8,2: the west face of 8,2, then of 9,2. */
    const long first = find_pushwall_record(c.read.bsp, 8, 2, MAP_EAST);
    const long second = find_pushwall_record(c.read.bsp, 9, 2, MAP_EAST);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_EQ(c.read.bsp[(size_t)first].flags & SEG_ORIENTATION, FACE_WEST);
    // One tile long in doubled units.
    EXPECT_EQ(c.read.bsp[(size_t)first].end - c.read.bsp[(size_t)first].start, 2);
    // The second face lies on 2·9 = 18, the west edge of tile 9.
    EXPECT_EQ(c.read.bsp[(size_t)second].plane, 18);
    /* Its texture is painted where it slides. */
    EXPECT_EQ(c.read.wall_rows[64 + 9][2], 1);
    EXPECT_EQ(c.read.wall_rows[64 + 10][2], 1);
}

struct BadMap {
    const char *text;
    const char *message;
};

static const BadMap BAD_MAPS[] = {
    {"map:\n####\n#Nq#\n####\n", "m.txt:3: column 3: no tile 'q' in the legend"},
    {"map:\n#N..\n####\n", "m.txt:2: column 2: the outermost tiles"},
    {"map:\n#####\n#N+.#\n#...#\n#####\n", "m.txt:3: column 3: a door needs open tiles"},
    {"map:\n######\n#N++.#\n######\n", "m.txt:3: column 3: a door must open onto floor"},
    {"map:\n######\n#N.>.#\n######\n", "m.txt:3: column 4: a pushwall moving east needs two tiles"},
    {"map:\n#######\n#N.>a.#\n#######\n", "m.txt:3: column 4: a pushwall moving east needs two tiles"},
    {"map:\n#######\n#N.>..#\n#####.#\n", "m.txt:3: column 4: a pushwall comes to rest"},
    {"map:\n######\n#N.<##\n######\n", "m.txt:3: column 4: a pushwall moving west is pushed"},
    {"map:\n#######\n#N.>..#\n#...###\n#######\n", "m.txt:3: column 4: a pushwall stands in a wall"},
    {"tile p: pushwall east wood\nmap:\n#######\n#N.p..#\n#######\n", "m.txt:4: column 4: no wall of the map uses"},
    {"map:\n#####\n#N.#X\n#####\n", "m.txt:3: column 5: a switch must face a floor tile"},
    {"map:\n#####\n#N.N#\n#####\n", "m.txt:3: column 4: a second player start (the first is on line 3)"},
    {"map:\n####\n#..#\n####\n", "m.txt:1: the map has no player start"},
    {"tile d: double\nmap:\n#####\n#N.d#\n#####\n", "m.txt:2: a double shows a zealot's pictures"},
};

static void PrintTo(const BadMap &c, std::ostream *os) { *os << '"' << c.message << '"'; }

class LevelErrors : public ::testing::TestWithParam<BadMap> {};

TEST_P(LevelErrors, NameFileLineAndColumn)
{
    const Compiled c = compile(GetParam().text);
    EXPECT_FALSE(c.ok);
    ASSERT_FALSE(c.diagnostics.lines.empty());
    // rfind with position 0 can only match at the start, so this is a prefix test; a refused map
    // must also leave no bytes.
    EXPECT_EQ(c.diagnostics.lines[0].rfind(GetParam().message, 0), 0u) << joined(c.diagnostics);
    EXPECT_TRUE(c.level.map.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelErrors, ::testing::ValuesIn(BAD_MAPS));

// Header and map errors come from a single run, in source order; no error stops the others from
// being found.
TEST(LevelCompiler, ReportsHeaderAndMapMistakesInOneRun)
{
    struct Case {
        const char *text;
        std::vector<std::string> messages;  /* in this order */
    };
    const Case cases[] = {
        {"par: soon\nmap:\n####\n#Nq#\n####\n",
         {"m.txt:1: par is minutes:seconds", "m.txt:4: column 3: no tile 'q' in the legend"}},
        {"floor: x\nbogus: 1\nmap:\n#####\n#N+.#\n#...#\n#####\n",
         {"m.txt:1: floor is one or two digits", "m.txt:2: unknown key 'bogus'",
          "m.txt:5: column 3: a door needs open tiles"}},
        {"fill: cardboard\nmap:\n#####\n#N.N#\n#####\n",
         {"m.txt:1: unknown wall texture", "m.txt:4: column 4: a second player start"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const Compiled compiled = compile(c.text);
        EXPECT_FALSE(compiled.ok);
        EXPECT_TRUE(compiled.level.map.empty()) << "nothing to write";
        ASSERT_EQ(compiled.diagnostics.lines.size(), c.messages.size()) << joined(compiled.diagnostics);
        for (size_t i = 0; i < c.messages.size(); i++) {
            EXPECT_EQ(compiled.diagnostics.lines[i].rfind(c.messages[i], 0), 0u) << joined(compiled.diagnostics);
        }
    }
}

TEST(LevelCompiler, RefusesMoreRegionsThanAreaCodes)
{
    /* 65 one-tile cells walled apart. */
    std::string text = "map:\n" + std::string(63, '#') + "\n";
    // Each of the five rows gets 13 one-tile cells between walls, the first holding N. That makes
    // 5 × 13 = 65 regions, which must be refused with that count in the message.
    for (int row = 0; row < 5; row++) {
        std::string line = "#";
        for (int i = 0; i < 13 && line.size() < 60; i++) {
            line += row == 0 && i == 0 ? "N#" : ".#";
        }
        text += line + "\n" + std::string(63, '#') + "\n";
    }
    const Compiled c = compile(text);
    EXPECT_FALSE(c.ok);
    EXPECT_NE(joined(c.diagnostics).find("the map has 65 separate regions of floor"), std::string::npos)
        << joined(c.diagnostics);
}

TEST(LevelCompiler, WarnsAboutMissingKeysExitsAndOpenSecrets)
{
    // The pushwall is at column 7 of row 2. The floor at column 8 behind it leads down to row 4,
    // where the door at column 7 opens onto the start room, hence the warning about reachable
    // floor.
    const Compiled c = compile("map:\n"
                               "##########\n"
                               "#N..1.>..#\n"
                               "#..####.##\n"
                               "#.....+..#\n"
                               "##########\n");
    ASSERT_TRUE(c.ok) << joined(c.diagnostics);
    const std::string all = joined(c.diagnostics);
    EXPECT_NE(all.find("m.txt:3: warning: column 5: no gold key on the level opens this door"), std::string::npos) << all;
    EXPECT_NE(all.find("m.txt:3: warning: column 7: the floor behind this pushwall can be reached"), std::string::npos)
        << all;
    EXPECT_NE(all.find("m.txt:1: warning: the level has no exit switch"), std::string::npos) << all;
    // Warnings leave the error count at zero and the compile still succeeds.
    EXPECT_EQ(c.diagnostics.errors, 0);
}

/* The checks must catch a wrong tree, or they prove nothing. */
TEST(LevelCheck, CatchesDamagedTrees)
{
    const Compiled c = compile(TWO_ROOMS);
    ASSERT_TRUE(c.ok);
    // Header bytes 6 and 7 give, little-endian, where the tree starts; records are six bytes each,
    // with byte 1 holding the flags.
    const size_t bsp_at = c.level.map[MAP_HEADER_AT + 6] | c.level.map[MAP_HEADER_AT + 7] << 8;
    const size_t count = c.read.bsp.size();

    Bytes swapped = c.level.map;  /* the root's children exchanged: far side first */
    // The root must be an inner node, so that bytes 2–3 and 4–5 hold its two children.
    ASSERT_FALSE(swapped[bsp_at + 1] & REC_SEGMENT);
    std::swap(swapped[bsp_at + 2], swapped[bsp_at + 4]);
    std::swap(swapped[bsp_at + 3], swapped[bsp_at + 5]);
    std::vector<std::string> problems;
    EXPECT_FALSE(check_level_ordering(swapped, problems));

    Bytes unended = c.level.map;  /* the last list runs off the end */
    // Clearing SEG_LAST on the final record leaves its list without an end.
    unended[bsp_at + 6 * (count - 1) + 1] &= (uint8_t)~SEG_LAST;
    problems.clear();
    EXPECT_FALSE(check_level_structure(unended, problems));

    Bytes retextured = c.level.map;
    // Raises byte 4 of the first segment record whose byte 4 is under 64, a change the structure
    // check must notice.
    for (size_t i = 0; i < count; i++) {
        uint8_t *r = &retextured[bsp_at + 6 * i];
        if ((r[1] & REC_SEGMENT) && r[4] < 64) {
            r[4] = (uint8_t)(r[4] + 1);
            break;
        }
    }
    problems.clear();
    EXPECT_FALSE(check_level_structure(retextured, problems));

    // One byte short of the minimum map length.
    Bytes short_map(c.level.map.begin(), c.level.map.begin() + MAP_MIN_LENGTH - 1);
    problems.clear();
    EXPECT_FALSE(check_level_structure(short_map, problems));
}

/* A map with pushwalls of every direction beside doors and pillars, seen
 * sliding from all around. */
TEST(LevelCheck, OrdersPushwallsOfEveryDirection)
{
    const Compiled c = compile("map:\n"
                               "##########################\n"
                               "#############.....########\n"
                               "####.########.#.#.########\n"
                               "##...########.....####.###\n"
                               "####^#########+#######.###\n"
                               "#..<..N....+.........>..##\n"
                               "##.#####v#################\n"
                               "##.#####...###############\n"
                               "########.#################\n"
                               "##########################\n");
    ASSERT_TRUE(c.ok) << joined(c.diagnostics);
    const std::vector<std::string> problems = check(c.level.map);
    // The streamed problems[0] is evaluated only when the expectation fails, so the list is never
    // empty at that point.
    EXPECT_TRUE(problems.empty()) << problems[0];
}

/* Random rooms, pillars and doors: whatever the shape, the tree holds. */
TEST(LevelCheck, RandomMapsCompileIntoOrderedTrees)
{
    // A fixed seed keeps the eight maps the same on every run.
    std::mt19937 rng(7);
    int compiled = 0;
    for (int round = 0; round < 8; round++) {
        // Sizes range from 10 to 33 tiles each way; the border and about a quarter of the inside
        // get one of four wall characters.
        const int w = 10 + (int)(rng() % 24), h = 10 + (int)(rng() % 24);
        std::vector<std::string> grid((size_t)h, std::string((size_t)w, '.'));
        for (int y = 0; y < h; y++) {
            for (int x = 0; x < w; x++) {
                if (x == 0 || y == 0 || x == w - 1 || y == h - 1 || rng() % 100 < 25) {
                    grid[(size_t)y][(size_t)x] = "#%=@"[rng() % 4];
                }
            }
        }
        for (int y = 1; y < h - 1; y++) {
            for (int x = 1; x < w - 1; x++) {
                auto at = [&](int dx, int dy) { return grid[(size_t)(y + dy)][(size_t)(x + dx)]; };
                // A door goes only on floor that has floor on both sides along one axis and
                // non-floor along the other. Looking left and up is enough to keep doors from
                // touching, because the scan runs in reading order and each later door looks back.
                const bool we = at(-1, 0) == '.' && at(1, 0) == '.' && at(0, -1) != '.' && at(0, 1) != '.';
                const bool ns = at(0, -1) == '.' && at(0, 1) == '.' && at(-1, 0) != '.' && at(1, 0) != '.';
                const bool beside_door = at(-1, 0) == '+' || at(0, -1) == '+';
                if (at(0, 0) == '.' && (we || ns) && !beside_door && rng() % 3 == 0) {
                    grid[(size_t)y][(size_t)x] = '+';
                }
            }
        }
        // N is placed after the doors, replacing whatever (1,1) held.
        grid[1][1] = 'N';
        std::string text = "map:\n";
        for (const std::string &row : grid) {
            text += row + "\n";
        }
        const Compiled c = compile(text);
        if (!c.ok) {
            continue;  /* doors side by side, too many regions: the map is refused, not mis-built */
        }
        compiled++;
        const std::vector<std::string> problems = check(c.level.map);
        EXPECT_TRUE(problems.empty()) << problems[0] << "\n" << text;
    }
    // At least half of the maps must compile and reach the checks.
    EXPECT_GE(compiled, 4);
}

/* Whatever bytes a player's map holds, the compiler reports and returns. */
TEST(LevelCompiler, SurvivesArbitraryText)
{
    // Each round joins up to 399 random fragments, among them a control byte, 0xFF, CRLF and an
    // out-of-range par.
    std::mt19937 rng(11);
    const std::string pieces[] = {"map:\n", "tile x: guard\n", "#", ".", "N", "+", ">", "<", "^", "v", "\n",
                                  "par: 9:99\n", "X", "?", "tile \x01: wall 3\n", "\r\n", "\xff", " "};
    for (int round = 0; round < 300; round++) {
        std::string text;
        const int length = (int)(rng() % 400);
        for (int i = 0; i < length; i++) {
            text += pieces[rng() % (sizeof pieces / sizeof pieces[0])];
        }
        CompiledLevel level;
        Diagnostics diagnostics;
        // Success demands a map that passes the structure check; refusal demands at least one
        // counted error.
        if (compile_level_text("fuzz.txt", text, level, diagnostics)) {
            std::vector<std::string> problems;
            EXPECT_TRUE(check_level_structure(level.map, problems)) << problems[0] << "\n" << text;
        } else {
            EXPECT_GT(diagnostics.errors, 0);
        }
    }
}
