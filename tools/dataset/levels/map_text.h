/* Reading a text map: header lines ("par: 1:30", "tile g: guard", '#'
 * comments at the start of a line or after a space), then "map:" and up
 * to 64 rows of up to 64 characters. Nothing here knows
 * about the level's geometry; the compiler checks that.
 *
 * Every problem is reported as "file:line: message" (or "file:line:
 * warning: message"); the reader never stops at the first one, so a
 * player sees all of them at once. */
#pragma once

#include "dataset/levels/map_legend.h"

#include <string>
#include <vector>

struct Diagnostics {
    std::vector<std::string> lines;
    int errors = 0;
    /* line 0: the file as a whole. */
    void error(const std::string &file, int line, const std::string &message);
    void warning(const std::string &file, int line, const std::string &message);
};

constexpr int PAR_DEFAULT_SECONDS = 90;
constexpr int VALUE_UNSET = -1;

struct MapRow {
    int line;          /* 1-based line number in the file */
    std::string text;  /* one character per tile, column 0 first */
};

/* A reference to another level of the scenario: "end", a file name
 * without its extension, or a 1-based position. Empty when not given. */
struct LevelReference {
    std::string text;
    int line = 0;
};

struct MapText {
    std::string file;          /* as shown in messages */
    Legend legend;
    int legend_line[128] = {}; /* where a character was (re)defined; 0 for the defaults */
    std::string name;
    int floor_digits[2] = {VALUE_UNSET, VALUE_UNSET};
    int par_seconds = PAR_DEFAULT_SECONDS;
    int music = VALUE_UNSET;   /* index into the level songs */
    LevelReference next;
    LevelReference secret;
    int fill_pair = 0;         /* the wall used for rock and outside the rows */
    std::vector<MapRow> rows;
    int map_line = 0;          /* the "map:" line */
    /* The rows were read without a fault, so the compiler can check them
     * even when the header lines above have mistakes of their own. */
    bool rows_readable = false;
};

bool parse_map_text(const std::string &file, const std::string &text, MapText &map, Diagnostics &diagnostics);
