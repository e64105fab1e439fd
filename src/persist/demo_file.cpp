/*
 * Reads and writes demo recordings as line-based text. demo_read loads a whole file of at most
 * DEMO_MAX_BYTES and gives it to demo_parse, which runs a Parser over a LineReader. The Parser
 * expects, in this order, a signature line choosing version 1 or 2; the scenario, level,
 * difficulty, god, tics (version 1 only) and mode header lines; then one pass per remaining line.
 * Any failure stops parsing and leaves a message carrying the line number in the shared error
 * string, to which the callers add the path. demo_text writes only version 2, and demo_write hands
 * that text to file_replace.
 */
#include "persist/demo_file.h"

#include "resources/file_io.h"
#include "resources/file_replace.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

std::string demo_scenario_name_of(const char *path, const char *separators)
{
    const char *name = path;
    // Keeps what follows the last separator. With "/\\", "a/b\\c.scn" gives "c.scn", a path ending
    // in a separator gives an empty name, and a path without separators is returned whole.
    for (const char *at = path; *at; at++) {
        if (std::strchr(separators, *at)) {
            name = at + 1;
        }
    }
    return name;
}

bool demo_scenario_name_fits(const std::string &name)
{
    const bool controls =
        std::any_of(name.begin(), name.end(), [](char c) { return (unsigned char)c < 0x20 || c == 0x7F; });
    // Refuses empty names, control characters, names longer than DEMO_MAX_SCENARIO_NAME, any slash
    // or backslash, and "." or "..", so the name stays a single file name.
    return !name.empty() && !controls && name.size() <= DEMO_MAX_SCENARIO_NAME &&
           name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

DemoPass demo_pass(uint16_t command, int32_t turn, int32_t strafe, int32_t forward, uint8_t tics)
{
    // Zero-initialised, so cheat_count starts at 0. elapsed starts equal to tics, and the three
    // optional changes start as DEMO_UNCHANGED.
    DemoPass pass = {};
    pass.command = command;
    pass.turn = turn;
    pass.strafe = strafe;
    pass.forward = forward;
    pass.tics = tics;
    pass.elapsed = tics;
    pass.weapon = pass.screen_mode = pass.always_run = DEMO_UNCHANGED;
    return pass;
}

namespace {

/* The text cut into lines, each checked for its length. */
struct LineReader {
    const char *text;
    size_t length;
    // at is the offset where the next line starts; number counts the lines handed out so far and
    // appears in messages.
    size_t at = 0;
    int number = 0;

    /* The next line without its end ("\n" or "\r\n"); false at the end of
     * the text or for a line too long or holding a NUL. */
    bool next(std::string &line, std::string &error)
    {
        if (at >= length) {
            return false;
        }
        // The count rises before the checks, so an error names the line that failed.
        number++;
        size_t end = at;
        while (end < length && text[end] != '\n') {
            end++;
        }
        size_t stop = end;
        // Only a CR directly before the LF is dropped, so "abc\r\n" gives "abc".
        if (stop > at && text[stop - 1] == '\r') {
            stop--;
        }
        if (stop - at > DEMO_MAX_LINE || std::memchr(text + at, 0, stop - at)) {
            error = "line " + std::to_string(number) + ": not a line of text";
            // Jumping to the end makes every later call return false without reading another line.
            at = length;
            return false;
        }
        line.assign(text + at, stop - at);
        // Skips past the LF. A text ending in "\n" therefore yields no empty last line, because at
        // then equals length.
        at = end + 1;
        return true;
    }
};

/* A decimal number, optionally signed, that fills `word` and lies in
 * low..high. */
bool decimal(const std::string &word, int64_t low, int64_t high, int64_t &value)
{
    size_t i = word[0] == '-' || word[0] == '+' ? 1 : 0;
    // A sign, then one to twelve digits. Twelve digits stay far below the int64_t limit, so v
    // cannot overflow. For example, "-12" gives -12, and "+5" gives 5.
    if (i == word.size() || word.size() - i > 12) {
        return false;
    }
    int64_t v = 0;
    for (; i < word.size(); i++) {
        if (word[i] < '0' || word[i] > '9') {
            return false;
        }
        v = v * 10 + (word[i] - '0');
    }
    value = word[0] == '-' ? -v : v;
    return value >= low && value <= high;
}

bool command_word(const std::string &word, uint16_t &command)
{
    // One to four hexadecimal digits in either case, with no sign or prefix. For example, "00ff"
    // gives 255, and "FFFF" gives 65535.
    if (word.empty() || word.size() > 4) {
        return false;
    }
    unsigned v = 0;
    for (char c : word) {
        const int digit = c >= '0' && c <= '9' ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) {
            return false;
        }
        v = v * 16 + (unsigned)digit;
    }
    command = (uint16_t)v;
    return true;
}

std::vector<std::string> words_of(const std::string &line)
{
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        // Splits at single spaces only; runs of spaces give no empty words, and a tab stays inside
        // its word. For example, "a  b" gives "a" and "b".
        const size_t end = line.find(' ', at);
        const size_t stop = end == std::string::npos ? line.size() : end;
        if (stop > at) {
            words.push_back(line.substr(at, stop - at));
        }
        at = stop + 1;
    }
    return words;
}

struct Parser {
    LineReader lines;
    std::string &error;

    bool fail(const char *what)
    {
        // The number is that of the line read last, the one being checked.
        error = "line " + std::to_string(lines.number) + ": " + what;
        return false;
    }

    /* "KEY VALUE"; the value is the rest of the line. */
    bool header(const char *key, std::string &value)
    {
        std::string line;
        if (!lines.next(line, error)) {
            // At the end of the text with no error set, the header is missing and the message
            // names the line that would follow. An error already set by LineReader is kept.
            if (error.empty()) {
                error = "line " + std::to_string(lines.number + 1) + ": no " + key + " line";
            }
            return false;
        }
        const size_t length = std::strlen(key);
        // The key must be followed by one space and at least one more character, so "level",
        // "level " and "levelx 3" are all refused.
        if (line.compare(0, length, key) != 0 || line.size() <= length + 1 || line[length] != ' ') {
            return fail((std::string("expected \"") + key + " ...\"").c_str());
        }
        value = line.substr(length + 1);
        return true;
    }

    bool header_number(const char *key, int64_t low, int64_t high, int64_t &value)
    {
        std::string text;
        if (!header(key, text)) {
            return false;
        }
        return decimal(text, low, high, value) || fail((std::string(key) + " out of range").c_str());
    }

    /* One version 2 suffix: a letter and a number. */
    bool suffix(const std::string &word, DemoPass &pass, bool &has_tics, bool &has_elapsed)
    {
        int64_t v = 0;
        const std::string number = word.substr(1);
        // Every letter may appear once per pass except c, which may repeat up to
        // DEMO_MAX_CHEATS_PER_PASS times. For w, m and r, a repeat is caught because the field no
        // longer holds DEMO_UNCHANGED. For example, "t3 e10 w2 c1 c4" sets ticks 3, clock 10,
        // weapon 2 and cheats 1 and 4.
        switch (word[0]) {
        case 't':
            if (has_tics || !decimal(number, 0, DEMO_MAX_TICS, v)) {
                return fail("bad ticks");
            }
            has_tics = true;
            pass.tics = (uint8_t)v;
            return true;
        case 'e':
            if (has_elapsed || !decimal(number, 0, UINT16_MAX, v)) {
                return fail("bad level clock");
            }
            has_elapsed = true;
            pass.elapsed = (uint16_t)v;
            return true;
        case 'w':
            if (pass.weapon != DEMO_UNCHANGED || !decimal(number, 0, DEMO_WEAPONS - 1, v)) {
                return fail("bad weapon");
            }
            pass.weapon = (int8_t)v;
            return true;
        case 'c':
            if (pass.cheat_count == DEMO_MAX_CHEATS_PER_PASS || !decimal(number, 0, DEMO_CHEAT_WORDS - 1, v)) {
                return fail("bad cheat word");
            }
            pass.cheats[pass.cheat_count++] = (int8_t)v;
            return true;
        case 'm':
            if (pass.screen_mode != DEMO_UNCHANGED || !decimal(number, 0, DEMO_SCREEN_MODES - 1, v)) {
                return fail("bad screen mode");
            }
            pass.screen_mode = (int8_t)v;
            return true;
        case 'r':
            if (pass.always_run != DEMO_UNCHANGED || !decimal(number, 0, 1, v)) {
                return fail("bad Always Run");
            }
            pass.always_run = (int8_t)v;
            return true;
        default:
            return fail("unknown pass field");
        }
    }

    bool pass_line(const std::string &line, int version, int header_tics, DemoPass &pass)
    {
        const std::vector<std::string> words = words_of(line);
        // Version 1 takes exactly the command and three motions; version 2 may follow them with
        // suffix words.
        if (words.size() < 4 || (version == 1 && words.size() != 4)) {
            return fail("a pass needs a command and three motions");
        }
        int64_t turn = 0, strafe = 0, forward = 0;
        uint16_t command = 0;
        if (!command_word(words[0], command)) {
            return fail("bad command word");
        }
        if (!decimal(words[1], INT32_MIN, INT32_MAX, turn) || !decimal(words[2], INT32_MIN, INT32_MAX, strafe) ||
            !decimal(words[3], INT32_MIN, INT32_MAX, forward)) {
            return fail("bad motion");
        }
        // header_tics is demo.tics, which stays 1 for version 2, where the t suffix then overrides
        // it.
        pass = demo_pass(command, (int32_t)turn, (int32_t)strafe, (int32_t)forward, (uint8_t)header_tics);
        if (version == 1) {
            return true;
        }
        bool has_tics = false, has_elapsed = false;
        for (size_t i = 4; i < words.size(); i++) {
            if (words[i].size() < 2 || !suffix(words[i], pass, has_tics, has_elapsed)) {
                // A one-character word gets the generic message; a failing suffix has already set
                // its own message, which is kept.
                return error.empty() ? fail("bad pass field") : false;
            }
        }
        // Without e, elapsed follows the t value, because demo_pass set it to the header ticks
        // before t changed them.
        if (!has_elapsed) {
            pass.elapsed = pass.tics;
        }
        // In version 2 every pass must carry t.
        return has_tics || fail("a pass needs its ticks");
    }

    bool demo(DemoFile &demo)
    {
        std::string line;
        if (!lines.next(line, error)) {
            if (error.empty()) {
                error = "empty file";
            }
            return false;
        }
        if (line == DEMO_SIGNATURE_V1) {
            demo.version = 1;
        } else if (line == DEMO_SIGNATURE_V2) {
            demo.version = 2;
        } else {
            return fail("not a demo file");
        }
        // tics starts at 1 and is read only for version 1, so a version 2 demo keeps demo.tics at
        // 1.
        int64_t level = 0, difficulty = 0, god = 0, tics = 1, mode = 0;
        if (!header("scenario", demo.scenario_name)) {
            return false;
        }
        if (!demo_scenario_name_fits(demo.scenario_name)) {
            return fail("the scenario must be a file name");
        }
        if (!header_number("level", 0, 0xFFFE, level) || !header_number("difficulty", 1, 4, difficulty) ||
            !header_number("god", 0, 1, god) ||
            (demo.version == 1 && !header_number("tics", 1, DEMO_MAX_TICS, tics)) ||
            !header_number("mode", 0, DEMO_SCREEN_MODES - 1, mode)) {
            return false;
        }
        demo.level = (int)level;
        demo.difficulty = (int)difficulty;
        demo.god = god != 0;
        demo.tics = (int)tics;
        demo.screen_mode = (int)mode;
        // Old passes are dropped only once every header line has been accepted.
        demo.passes.clear();
        while (lines.next(line, error)) {
            // Checked before parsing, so one line beyond DEMO_MAX_PASSES fails even if it is
            // blank.
            if (demo.passes.size() == DEMO_MAX_PASSES) {
                return fail("too many passes");
            }
            DemoPass pass;
            if (!pass_line(line, demo.version, demo.tics, pass)) {
                return false;
            }
            demo.passes.push_back(pass);
        }
        // The loop ends at the end of the text, with error empty and success, or when LineReader
        // refused a line and set error.
        return error.empty();
    }
};

}  // namespace

bool demo_parse(const char *text, size_t length, DemoFile &demo, std::string &error)
{
    // Cleared because the Parser uses an empty error to tell the end of the text from a refused
    // line.
    error.clear();
    Parser parser{{text, length}, error};
    return parser.demo(demo);
}

bool demo_read(const char *path, DemoFile &demo, std::string &error)
{
    FILE *file = file_open_read(path);
    if (!file) {
        error = std::string(path) + ": " + std::strerror(errno);
        return false;
    }
    const int64_t length = file_length(file);
    std::string text;
    // A negative length, meaning file_length failed, or one above DEMO_MAX_BYTES skips the read.
    bool ok = length >= 0 && length <= (int64_t)DEMO_MAX_BYTES;
    if (ok) {
        text.resize((size_t)length);
        ok = file_read_at(file, 0, text.data(), text.size());
    }
    std::fclose(file);
    if (!ok) {
        // The message tells an oversized file apart from a failed read.
        error = std::string(path) + ": " + (length > (int64_t)DEMO_MAX_BYTES ? "too large for a demo" : "cannot be read");
        return false;
    }
    if (!demo_parse(text.data(), text.size(), demo, error)) {
        error = std::string(path) + ": " + error;
        return false;
    }
    return true;
}

static void append_format(std::string &text, const char *format, long long value)
{
    // Every value is widened to long long so one %lld format serves all fields; snprintf cuts a
    // piece longer than 31 characters.
    char part[32];
    std::snprintf(part, sizeof part, format, value);
    text += part;
}

std::string demo_text(const DemoFile &demo)
{
    // Always version 2, with no tics header line. A version 1 file read and then written comes out
    // as version 2, with its header ticks carried as t on every pass.
    std::string text = std::string(DEMO_SIGNATURE_V2) + "\nscenario " + demo.scenario_name + "\n";
    append_format(text, "level %lld\n", demo.level);
    append_format(text, "difficulty %lld\n", demo.difficulty);
    append_format(text, "god %lld\n", demo.god ? 1 : 0);
    append_format(text, "mode %lld\n", demo.screen_mode);
    for (const DemoPass &p : demo.passes) {
        // Four lowercase hexadecimal digits, for example 255 as "00ff", which command_word reads
        // back.
        append_format(text, "%04llx", p.command);
        append_format(text, " %lld", p.turn);
        append_format(text, " %lld", p.strafe);
        append_format(text, " %lld", p.forward);
        append_format(text, " t%lld", p.tics);
        // e is written only when it differs, since the parser sets elapsed to the t value when e
        // is absent.
        if (p.elapsed != p.tics) {
            append_format(text, " e%lld", p.elapsed);
        }
        if (p.weapon != DEMO_UNCHANGED) {
            append_format(text, " w%lld", p.weapon);
        }
        for (int i = 0; i < p.cheat_count; i++) {
            append_format(text, " c%lld", p.cheats[i]);
        }
        if (p.screen_mode != DEMO_UNCHANGED) {
            append_format(text, " m%lld", p.screen_mode);
        }
        if (p.always_run != DEMO_UNCHANGED) {
            append_format(text, " r%lld", p.always_run);
        }
        text += '\n';
    }
    return text;
}

bool demo_write(const char *path, const DemoFile &demo, std::string &error)
{
    const std::string text = demo_text(demo);
    // Cleared first, so the message names a reason only when file_replace left one in errno.
    errno = 0;
    if (file_replace(path, text.data(), text.size()) != FILE_REPLACED) {
        const int reason = errno;
        error = std::string("cannot write the demo to ") + path + (reason ? ": " + std::string(std::strerror(reason)) : "");
        return false;
    }
    return true;
}
