/*
 * Reads a text map in one pass, line by line: header lines until a line that reads exactly "map:"
 * once trimmed, then every following line as a map row. Each header line loses its comment and
 * surrounding blanks. parse_header_line then sends "tile" lines to parse_tile_line and splits the
 * rest at the first colon for a key handler. HeaderState records which keys and tile characters
 * were already given. Problems go into Diagnostics and reading continues, and success is judged by
 * comparing error counts, so one Diagnostics can collect messages for many files.
 */
#include "dataset/levels/map_text.h"

#include <cstdlib>

// A line of 0 drops the number, giving "a.txt: msg" rather than "a.txt:12: msg"; only errors raise
// the count, and warning below adds a line without it.
void Diagnostics::error(const std::string &file, int line, const std::string &message)
{
    lines.push_back(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + message);
    errors++;
}

void Diagnostics::warning(const std::string &file, int line, const std::string &message)
{
    lines.push_back(file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": warning: " + message);
}

// Removes spaces and tabs only, from both ends.
static std::string trim(const std::string &text)
{
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) {
        first++;
    }
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) {
        last--;
    }
    return text.substr(first, last - first);
}

/* A header line without its comment: from a '#' that starts the line or
 * follows a space. The character of a "tile" line may itself be '#'. */
static std::string without_comment(const std::string &line)
{
    const size_t first = line.find_first_not_of(" \t");
    // A blank line, or one whose first non-blank is '#', is all comment.
    if (first == std::string::npos || line[first] == '#') {
        return "";
    }
    // For "tile C:" the search starts after the colon, 7 characters on, so "tile #: wall steel"
    // keeps its '#' even though a space precedes it.
    const size_t from = line.compare(first, 5, "tile ") == 0 ? first + 7 : first;
    for (size_t i = from; i < line.size(); i++) {
        // A '#' joined to a word, as in "wall#2", is not a comment; line[i - 1] is read only after
        // line[i] is '#', and a '#' at the first non-blank has already returned above.
        if (line[i] == '#' && (line[i - 1] == ' ' || line[i - 1] == '\t')) {
            return line.substr(0, i);
        }
    }
    return line;
}

static bool all_digits(const std::string &text, size_t most)
{
    // `most` caps the digit count, which bounds the number and keeps atoi from overflowing.
    if (text.empty() || text.size() > most) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// Printable ASCII, space included.
static bool printable(char c) { return c >= 32 && c <= 126; }

static std::string describe_char(char c)
{
    if (printable(c)) {
        return std::string("'") + c + "'";
    }
    static const char HEX[] = "0123456789ABCDEF";
    const uint8_t b = (uint8_t)c;
    // Other bytes are shown in hex, e.g. a tab becomes "byte 0x09".
    return std::string("byte 0x") + HEX[b >> 4] + HEX[b & 15];
}

/* "7" is floor 0 7; "12" and "1 2" are floor 1 2. */
static bool parse_floor(const std::string &value, int digits[2])
{
    // The spaced form must be exactly digit, space, digit: "1 2" gives {1, 2}.
    if (value.size() == 3 && value[1] == ' ' && all_digits(value.substr(0, 1), 1) && all_digits(value.substr(2), 1)) {
        digits[0] = value[0] - '0';
        digits[1] = value[2] - '0';
        return true;
    }
    if (!all_digits(value, 2)) {
        return false;
    }
    // A single digit is the units with a tens digit of zero: "7" gives {0, 7}, "12" gives {1, 2}.
    digits[0] = value.size() == 2 ? value[0] - '0' : 0;
    digits[1] = value.back() - '0';
    return true;
}

/* "95" or "1:35". */
static bool parse_par(const std::string &value, int &seconds)
{
    // Seconds only: up to five digits, so "95" stays 95.
    const size_t colon = value.find(':');
    if (colon == std::string::npos) {
        if (!all_digits(value, 5)) {
            return false;
        }
        seconds = std::atoi(value.c_str());
    } else {
        const std::string minutes = value.substr(0, colon), rest = value.substr(colon + 1);
        // Minutes of up to three digits, then exactly two second digits no greater than 59: "1:35"
        // gives 60 + 35 = 95, while "1:5" and "1:75" fail.
        if (!all_digits(minutes, 3) || rest.size() != 2 || !all_digits(rest, 2) || std::atoi(rest.c_str()) > 59) {
            return false;
        }
        seconds = std::atoi(minutes.c_str()) * 60 + std::atoi(rest.c_str());
    }
    // The result must fit the 16-bit par word that link_levels stores; "99999" passes the digit
    // check but fails here.
    return seconds <= 0xFFFF;
}

static bool valid_reference(const std::string &value)
{
    if (value.empty()) {
        return false;
    }
    for (char c : value) {
        // The value was trimmed, so this only rejects spaces inside it.
        if (!printable(c) || c == ' ') {
            return false;
        }
    }
    return true;
}

struct HeaderState {
    bool seen_name = false, seen_floor = false, seen_par = false, seen_music = false, seen_fill = false;
    // Kept apart from the legend's defined flags, which the defaults already set, so a map may
    // redefine a default character once but no character twice.
    bool seen_tile[128] = {};
};

// True only the first time a key appears; later ones are reported and their value ignored, so the
// first value stands.
static bool once(bool &seen, MapText &map, int line, const std::string &key, Diagnostics &diagnostics)
{
    if (seen) {
        diagnostics.error(map.file, line, "'" + key + "' given twice");
        return false;
    }
    seen = true;
    return true;
}

static void parse_tile_line(const std::string &line_text, int line, MapText &map, HeaderState &state,
                            Diagnostics &diagnostics)
{
    /* "tile C: meaning", C any printable character, ':' included. */
    if (line_text.size() < 7 || line_text[6] != ':' || !printable(line_text[5])) {
        diagnostics.error(map.file, line, "a tile line reads 'tile C: meaning', with one character C");
        return;
    }
    const char c = line_text[5];
    // Both the seen flag and legend_line are set only after a meaning parses, so a failed first
    // attempt does not block a second.
    if (state.seen_tile[(int)c]) {
        diagnostics.error(map.file, line,
                          "tile " + describe_char(c) + " is already defined on line " +
                              std::to_string(map.legend_line[(int)c]));
        return;
    }
    TileMeaning meaning;
    std::string error;
    // On failure the character keeps its earlier meaning, the default one or none.
    if (!parse_tile_meaning(trim(line_text.substr(7)), meaning, error)) {
        diagnostics.error(map.file, line, "tile " + describe_char(c) + ": " + error);
        return;
    }
    state.seen_tile[(int)c] = true;
    map.legend.meanings[(int)c] = meaning;
    map.legend.defined[(int)c] = true;
    map.legend_line[(int)c] = line;
}

static void parse_header_line(const std::string &text, int line, MapText &map, HeaderState &state,
                              Diagnostics &diagnostics)
{
    if (text.compare(0, 5, "tile ") == 0) {
        parse_tile_line(text, line, map, state, diagnostics);
        return;
    }
    // Split at the first colon only, so a value may contain colons, as in "par: 1:30".
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        diagnostics.error(map.file, line, "expected 'key: value' or 'map:'");
        return;
    }
    const std::string key = trim(text.substr(0, colon)), value = trim(text.substr(colon + 1));
    if (key == "name") {
        if (once(state.seen_name, map, line, key, diagnostics)) {
            map.name = value;
        }
    } else if (key == "floor") {
        if (once(state.seen_floor, map, line, key, diagnostics) && !parse_floor(value, map.floor_digits)) {
            diagnostics.error(map.file, line, "floor is one or two digits, as in 'floor: 3' or 'floor: 1 2'");
        }
    } else if (key == "par") {
        if (once(state.seen_par, map, line, key, diagnostics) && !parse_par(value, map.par_seconds)) {
            diagnostics.error(map.file, line, "par is minutes:seconds or seconds, as in 'par: 1:30'");
        }
    } else if (key == "music") {
        if (once(state.seen_music, map, line, key, diagnostics)) {
            // Only the digit form is checked here; link_levels checks the number against the data
            // set's song list.
            if (all_digits(value, 3)) {
                map.music = std::atoi(value.c_str());
            } else {
                diagnostics.error(map.file, line, "music is the number of a level song, as in 'music: 2'");
            }
        }
    } else if (key == "next" || key == "secret") {
        LevelReference &reference = key == "next" ? map.next : map.secret;
        // These keys use the stored text as their seen flag, which works because valid_reference
        // rejects an empty value.
        if (!reference.text.empty()) {
            diagnostics.error(map.file, line, "'" + key + "' given twice");
        } else if (!valid_reference(value)) {
            diagnostics.error(map.file, line,
                              key + " names a level: 'end', a map file name without '.txt', or a level number");
        } else {
            reference.text = value;
            reference.line = line;
        }
    } else if (key == "fill") {
        /* A bad name leaves the default, which the rows are then checked with. */
        int pair = 0;
        // On a bad name fill_pair stays 0, and the rows are still checked with that.
        if (once(state.seen_fill, map, line, key, diagnostics)) {
            if (parse_wall_pair(value, pair)) {
                map.fill_pair = pair;
            } else {
                diagnostics.error(map.file, line, "unknown wall texture '" + value + "'");
            }
        }
    } else {
        diagnostics.error(map.file, line, "unknown key '" + key + "'");
    }
}

static void parse_row(const std::string &text, int line, MapText &map, Diagnostics &diagnostics)
{
    // Every row past the 64th is reported and dropped.
    if (map.rows.size() == MAP_SIZE) {
        diagnostics.error(map.file, line, "a map has at most 64 rows");
        return;
    }
    // An over-long row is reported but still kept, cut to 64 characters, so the rows after it are
    // still read.
    if (text.size() > MAP_SIZE) {
        diagnostics.error(map.file, line, "a row has at most 64 tiles, this one " + std::to_string(text.size()));
    }
    for (size_t i = 0; i < text.size() && i < MAP_SIZE; i++) {
        if (!printable(text[i])) {
            diagnostics.error(map.file, line,
                              "column " + std::to_string(i + 1) + ": unexpected " + describe_char(text[i]));
        }
    }
    // Rows are neither trimmed nor stripped of comments: '#' and leading spaces are tiles here.
    map.rows.push_back({line, text.substr(0, MAP_SIZE)});
}

bool parse_map_text(const std::string &file, const std::string &text, MapText &map, Diagnostics &diagnostics)
{
    // Start from a clean map whose legend holds the defaults, so tile lines override them.
    map = MapText{};
    map.file = file;
    map.legend = default_legend();
    const int errors_before = diagnostics.errors;
    HeaderState state;
    int errors_before_rows = 0;

    size_t at = 0;
    int line = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string content = text.substr(at, end - at);
        at = end + 1;
        line++;
        // Drops the '\r' of CRLF line endings.
        if (!content.empty() && content.back() == '\r') {
            content.pop_back();
        }
        // After "map:" every line is a row, blank ones included, so an empty line inside the map
        // keeps its place as an empty row.
        if (map.map_line > 0) {
            parse_row(content, line, map, diagnostics);
            continue;
        }
        const std::string trimmed = trim(without_comment(content));
        if (trimmed.empty()) {
            continue;
        }
        if (trimmed == "map:") {
            map.map_line = line;
            errors_before_rows = diagnostics.errors;
            continue;
        }
        parse_header_line(trimmed, line, map, state, diagnostics);
    }
    // Trailing rows that are empty or all spaces are dropped, so blank lines at the end of the
    // file add nothing; blank rows between others stay.
    while (!map.rows.empty() && map.rows.back().text.find_first_not_of(' ') == std::string::npos) {
        map.rows.pop_back();
    }
    if (map.map_line == 0) {
        // Reported at the last line read, or against the whole file when the text is empty and
        // line is still 0.
        diagnostics.error(file, line, "no 'map:' line: the rows of the map follow it");
    } else if (map.rows.empty()) {
        diagnostics.error(file, map.map_line, "the map has no rows");
    } else {
        // Judged only by errors raised after "map:", that is in the rows, so mistakes in the
        // header still let the compiler check the geometry.
        map.rows_readable = diagnostics.errors == errors_before_rows;
    }
    return diagnostics.errors == errors_before;
}
