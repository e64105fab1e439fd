/*
 * Tests the map text parser and its tile legend. parse_map_text takes a file name and text, fills
 * a MapText and appends "file:line:" messages to Diagnostics, returning false when any error is
 * found. The tests cover header values and their defaults, the prefix of each error message
 * through a parameterized suite, the row and width limits, and that every error in a file is
 * counted in one pass. The legend tests check default tile characters and that each static kind,
 * actor kind and wall texture parses back from its name.
 */
#include "dataset/levels/map_text.h"

#include <gtest/gtest.h>

// Joins the messages one per line so a failing assertion can show all of them.
static std::string joined(const Diagnostics &diagnostics)
{
    std::string all;
    for (const std::string &line : diagnostics.lines) {
        all += line + "\n";
    }
    return all;
}

TEST(MapText, ReadsHeaderValuesAndRows)
{
    MapText map;
    Diagnostics diagnostics;
    // The input mixes CRLF endings, trailing and indented comments and blank trailing rows. A tile
    // line's own character may be '#' without starting a comment, while the comment after its
    // meaning is still stripped.
    const char *text = "# a comment\r\n"
                       "name: The Yard # by the gate\r\n"
                       "floor: 1 2\r\n"
                       "par: 1:35\r\n"
                       "music: 3\r\n"
                       "next: 2-hall\r\n"
                       "secret: end\r\n"
                       "fill: red-brick\r\n"
                       "tile #: wall wood   # the panelling\r\n"
                       "tile :: guard ambush\r\n"
                       "   # indented comment\r\n"
                       "map:\r\n"
                       "####\r\n"
                       "#N:#\r\n"
                       "####\r\n"
                       "\r\n"
                       "   \r\n";
    ASSERT_TRUE(parse_map_text("yard.txt", text, map, diagnostics)) << joined(diagnostics);
    EXPECT_EQ(map.name, "The Yard");
    EXPECT_EQ(map.floor_digits[0], 1);
    EXPECT_EQ(map.floor_digits[1], 2);
    // 1:35 is 60 + 35 = 95 seconds.
    EXPECT_EQ(map.par_seconds, 95);
    EXPECT_EQ(map.music, 3);
    EXPECT_EQ(map.next.text, "2-hall");
    EXPECT_EQ(map.next.line, 6);
    EXPECT_EQ(map.secret.text, "end");
    // Texture names map to pair numbers: red-brick gives 3 and wood gives 5.
    EXPECT_EQ(map.fill_pair, 3);
    EXPECT_EQ(map.legend.meanings[(int)'#'].pair, 5);
    EXPECT_TRUE(map.legend.meanings[(int)':'].ambush);
    EXPECT_EQ(map.legend_line[(int)':'], 10);
    EXPECT_EQ(map.map_line, 12);
    ASSERT_EQ(map.rows.size(), 3u);  /* trailing blank rows dropped, CR removed */
    EXPECT_EQ(map.rows[1].text, "#N:#");
    EXPECT_EQ(map.rows[1].line, 14);
}

TEST(MapText, DefaultsApplyWhenHeaderLinesAreMissing)
{
    MapText map;
    Diagnostics diagnostics;
    ASSERT_TRUE(parse_map_text("a.txt", "map:\n###\n#N#\n###", map, diagnostics));
    EXPECT_EQ(map.par_seconds, PAR_DEFAULT_SECONDS);
    EXPECT_EQ(map.floor_digits[0], VALUE_UNSET);
    EXPECT_EQ(map.music, VALUE_UNSET);
    EXPECT_TRUE(map.next.text.empty());
    EXPECT_EQ(map.fill_pair, 0);
    /* A single floor digit is the ones digit. */
    ASSERT_TRUE(parse_map_text("a.txt", "floor: 7\npar: 95\nmap:\n#", map, diagnostics));
    EXPECT_EQ(map.floor_digits[0], 0);
    EXPECT_EQ(map.floor_digits[1], 7);
    EXPECT_EQ(map.par_seconds, 95);
}

// Each case pairs an input with the prefix its first diagnostic must start with.
struct BadText {
    const char *text;
    const char *message;  /* the whole "file:line: ..." start of the first message */
};

// Messages carry a line number where one applies, but empty text has none. Seconds above 59, as in
// 1:75, are refused. Map bytes are reported with a 1-based column, so the tab in "#\t#" is column
// 2, and a repeated tile names the line that first defined it.
static const BadText BAD_TEXTS[] = {
    {"", "m.txt: no 'map:' line"},
    {"par: 1:30\n", "m.txt:1: no 'map:' line"},
    {"map:\n\n  \n", "m.txt:1: the map has no rows"},
    {"par: 1:75\nmap:\n#", "m.txt:1: par is minutes:seconds"},
    {"par: soon\nmap:\n#", "m.txt:1: par is minutes:seconds"},
    {"\n\nfloor: 123\nmap:\n#", "m.txt:3: floor is one or two digits"},
    {"music: loud\nmap:\n#", "m.txt:1: music is the number"},
    {"next: two words\nmap:\n#", "m.txt:1: next names a level"},
    {"name: a\nname: b\nmap:\n#", "m.txt:2: 'name' given twice"},
    {"secret: a\nsecret: b\nmap:\n#", "m.txt:2: 'secret' given twice"},
    {"colour: red\nmap:\n#", "m.txt:1: unknown key 'colour'"},
    {"just words\nmap:\n#", "m.txt:1: expected 'key: value'"},
    {"fill: lava\nmap:\n#", "m.txt:1: unknown wall texture 'lava'"},
    {"tile g guard\nmap:\n#", "m.txt:1: a tile line reads"},
    {"tile g: dragon\nmap:\n#", "m.txt:1: tile 'g': unknown meaning 'dragon'"},
    {"tile g: guard\ntile g: officer\nmap:\n#", "m.txt:2: tile 'g' is already defined on line 1"},
    {"tile q: fire-wisp ambush\nmap:\n#", "m.txt:1: tile 'q': a fire-wisp cannot lie in ambush"},
    {"tile q: guard asleep\nmap:\n#", "m.txt:1: tile 'q': an actor takes only the word 'ambush'"},
    {"tile q: wall lava\nmap:\n#", "m.txt:1: tile 'q': unknown wall texture 'lava'"},
    {"tile q: wall\nmap:\n#", "m.txt:1: tile 'q': a wall needs one texture"},
    {"tile q: pushwall up\nmap:\n#", "m.txt:1: tile 'q': a pushwall needs the way it moves"},
    {"tile q: door bronze\nmap:\n#", "m.txt:1: tile 'q': a door is 'door'"},
    {"tile q: start\nmap:\n#", "m.txt:1: tile 'q': the start needs the way the player faces"},
    {"tile q: static 37\nmap:\n#", "m.txt:1: tile 'q': static needs a kind number 0..36"},
    {"tile q: actor 17\nmap:\n#", "m.txt:1: tile 'q': actor needs a kind number 0..16"},
    {"tile q: medkit large\nmap:\n#", "m.txt:1: tile 'q': 'medkit' takes nothing after it"},
    {"map:\n#\t#", "m.txt:2: column 2: unexpected byte 0x09"},
    {"map:\n#\xc3\xa9#", "m.txt:2: column 2: unexpected byte 0xC3"},
};

// gtest calls this to print a case, so a failure shows the expected message rather than raw struct
// bytes.
static void PrintTo(const BadText &c, std::ostream *os) { *os << '"' << c.message << '"'; }

class MapTextErrors : public ::testing::TestWithParam<BadText> {};

TEST_P(MapTextErrors, NameFileAndLine)
{
    MapText map;
    Diagnostics diagnostics;
    EXPECT_FALSE(parse_map_text("m.txt", GetParam().text, map, diagnostics));
    ASSERT_FALSE(diagnostics.lines.empty());
    // The first message need only start with the expected prefix; the text after it may vary.
    EXPECT_EQ(diagnostics.lines[0].rfind(GetParam().message, 0), 0u) << joined(diagnostics);
}

INSTANTIATE_TEST_SUITE_P(Cases, MapTextErrors, ::testing::ValuesIn(BAD_TEXTS));

TEST(MapText, LimitsRowsToTheMapSize)
{
    // The first row is 65 tiles wide and 64 more rows follow, making 65 rows: one too wide and one
    // too many.
    std::string text = "map:\n" + std::string(65, '#') + "\n";
    for (int i = 0; i < 64; i++) {
        text += "#\n";
    }
    MapText map;
    Diagnostics diagnostics;
    EXPECT_FALSE(parse_map_text("m.txt", text, map, diagnostics));
    ASSERT_EQ(diagnostics.lines.size(), 2u) << joined(diagnostics);
    EXPECT_EQ(diagnostics.lines[0], "m.txt:2: a row has at most 64 tiles, this one 65");
    EXPECT_EQ(diagnostics.lines[1], "m.txt:66: a map has at most 64 rows");
    EXPECT_EQ(map.rows.size(), 64u);
    EXPECT_EQ(map.rows[0].text.size(), 64u);
}

TEST(MapText, ReportsEveryProblemAtOnce)
{
    MapText map;
    Diagnostics diagnostics;
    // Three bad header lines each count as an error, so parsing goes on past the first one.
    EXPECT_FALSE(parse_map_text("m.txt", "par: x\nfloor: y\nbogus: z\nmap:\n#", map, diagnostics));
    EXPECT_EQ(diagnostics.errors, 3);
}

TEST(MapLegend, DefaultsCoverTheCommonTiles)
{
    // default_legend is the starting table indexed by character. A sample of it is checked: floor,
    // rock, a gold lock, a facing, both exits, a start, and actors with their kinds.
    const Legend legend = default_legend();
    EXPECT_EQ(legend.meanings[(int)'.'].cell, CELL_FLOOR);
    EXPECT_EQ(legend.meanings[(int)' '].cell, CELL_ROCK);
    EXPECT_EQ(legend.meanings[(int)'1'].lock, MAP_LOCK_GOLD);
    EXPECT_EQ(legend.meanings[(int)'>'].direction, MAP_EAST);
    EXPECT_EQ(legend.meanings[(int)'X'].cell, CELL_EXIT);
    EXPECT_EQ(legend.meanings[(int)'?'].cell, CELL_SECRET_EXIT);
    EXPECT_EQ(legend.meanings[(int)'W'].thing, THING_START);
    EXPECT_EQ(legend.meanings[(int)'W'].direction, MAP_WEST);
    EXPECT_TRUE(legend.meanings[(int)'H'].ambush);
    EXPECT_EQ(legend.meanings[(int)'H'].thing_kind, 3);
    EXPECT_EQ(legend.meanings[(int)'K'].thing_kind, 17);
    EXPECT_FALSE(legend.defined[(int)'q']);
}

TEST(MapLegend, NamesEveryKindAndTexture)
{
    // Each static kind must parse both from its name and from "static" followed by its number.
    for (int kind = 0; kind < STATIC_KIND_COUNT; kind++) {
        TileMeaning meaning;
        std::string error;
        ASSERT_TRUE(parse_tile_meaning(static_kind_name(kind), meaning, error)) << kind;
        EXPECT_EQ(meaning.thing, THING_STATIC);
        EXPECT_EQ(meaning.thing_kind, kind);
        ASSERT_TRUE(parse_tile_meaning("static " + std::to_string(kind), meaning, error));
        EXPECT_EQ(meaning.thing_kind, kind);
    }
    for (int kind = 0; kind < ACTOR_KIND_COUNT; kind++) {
        TileMeaning meaning;
        std::string error;
        ASSERT_TRUE(parse_tile_meaning(actor_kind_name(kind), meaning, error)) << kind;
        EXPECT_EQ(meaning.thing, THING_ACTOR);
        EXPECT_EQ(meaning.thing_kind, kind);
    }
    // Wall textures must round-trip by name and by number, and the number 29 is refused.
    for (int pair = 0; pair < WALL_PAIR_COUNT; pair++) {
        int parsed = -1;
        EXPECT_TRUE(parse_wall_pair(wall_pair_name(pair), parsed));
        EXPECT_EQ(parsed, pair);
        EXPECT_TRUE(parse_wall_pair(std::to_string(pair), parsed));
        EXPECT_EQ(parsed, pair);
    }
    int pair = 0;
    EXPECT_FALSE(parse_wall_pair("29", pair));
}
