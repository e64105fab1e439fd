/*
 * Turns a folder of text maps into a scenario's resources in three steps, each feeding the next.
 * compile_scenario_folder compiles every .txt file in file-name order. link_levels resolves each
 * level's next and secret references to level indices and fills one table entry per level.
 * scenario_resources encodes those tables as lists of 16-bit words and adds one map resource per
 * level. The order set by the file sort is shared by all three steps: it decides the default next
 * level, floor number, song and map resource id. Each step reports through Diagnostics and
 * measures success against the error count it started with.
 */
#include "dataset/levels/scenario.h"

#include "assets/game_tables.h"
#include "base/catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

static const uint32_t KDAT = fourcc("KDAT");
/* Far more than any map; a larger file is not one. */
constexpr std::uintmax_t MAP_FILE_LIMIT = 1 << 20;

static bool read_text_file(const std::filesystem::path &path, std::string &text)
{
    // Binary mode leaves the bytes as they are; parse_map_text strips the '\r' of CRLF lines
    // itself.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream stream;
    stream << file.rdbuf();
    text = stream.str();
    return true;
}

bool compile_scenario_folder(const std::string &folder, std::vector<CompiledLevel> &levels,
                             Diagnostics &diagnostics)
{
    levels.clear();
    const int errors_before = diagnostics.errors;
    std::error_code error;
    std::vector<std::filesystem::path> files;
    // Iteration errors go into `error` instead of throwing, and it is checked once after the loop.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path &path = entry.path();
        if (entry.is_regular_file(error) && path.extension() == ".txt") {
            files.push_back(path);
        }
    }
    if (error) {
        diagnostics.error(folder, 0, "cannot read the folder: " + error.message());
        return false;
    }
    // Sorting by file name fixes the level order: the first file is level 1, and position
    // references, default next levels, floor numbers and songs all follow this order.
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a.filename() < b.filename(); });
    if (files.empty()) {
        diagnostics.error(folder, 0, "no map files (*.txt) in the folder");
        return false;
    }
    // The count is checked before anything is compiled, so a folder with too many files compiles
    // none.
    if (files.size() > SCENARIO_MAX_LEVELS) {
        diagnostics.error(folder, 0, "more than " + std::to_string(SCENARIO_MAX_LEVELS) + " map files");
        return false;
    }
    for (const std::filesystem::path &path : files) {
        const std::string shown = path.string();
        std::string text;
        const std::uintmax_t size = std::filesystem::file_size(path, error);
        // A file that is too large or unreadable is reported and skipped, which leaves levels
        // shorter than files, so the levels after it move up a position.
        if (!error && size > MAP_FILE_LIMIT) {
            diagnostics.error(shown, 0, "too large to be a map");
            continue;
        }
        if (error || !read_text_file(path, text)) {
            diagnostics.error(shown, 0, "cannot be read");
            continue;
        }
        CompiledLevel level;
        // Every readable file is kept even if it fails to compile, and the loop goes on so that
        // every file's problems are reported.
        compile_level_text(shown, text, level, diagnostics);
        levels.push_back(std::move(level));
    }
    return diagnostics.errors == errors_before;
}

/* "end", a stem, or a 1-based position; -1 when it names nothing. */
static int resolve_reference(const std::vector<CompiledLevel> &levels, const std::string &text)
{
    // LEVEL_NONE marks the end of the scenario, the same value the last level gets by default.
    if (text == "end") {
        return LEVEL_NONE;
    }
    // Stems are tried before positions, so a file named "2.txt" answers "2" even when it is not
    // the second level.
    for (size_t i = 0; i < levels.size(); i++) {
        if (levels[i].stem == text) {
            return (int)i;
        }
    }
    // Up to three digits, counted from 1: with levels a, b and c, "3" gives index 2 and "4" gives
    // -1.
    if (text.find_first_not_of("0123456789") == std::string::npos && text.size() <= 3) {
        const int position = std::stoi(text);
        if (position >= 1 && position <= (int)levels.size()) {
            return position - 1;
        }
    }
    return -1;
}

bool link_levels(const std::vector<CompiledLevel> &levels, const std::vector<uint16_t> &level_songs,
                 std::vector<LevelTableEntry> &entries, Diagnostics &diagnostics)
{
    const int errors_before = diagnostics.errors;
    entries.assign(levels.size(), LevelTableEntry{});
    for (size_t i = 0; i < levels.size(); i++) {
        const CompiledLevel &level = levels[i];
        LevelTableEntry &entry = entries[i];
        // Without a 'next', a level leads to the one after it, and the last level leads to
        // LEVEL_NONE.
        const int following = i + 1 < levels.size() ? (int)i + 1 : LEVEL_NONE;
        // A secret of -2 means none was given, and the entry's secret then copies next.
        int next = following, secret = -2;
        if (!level.next.text.empty() && (next = resolve_reference(levels, level.next.text)) < 0) {
            diagnostics.error(level.file, level.next.line, "no level '" + level.next.text + "' in this scenario");
        }
        if (!level.secret.text.empty() && (secret = resolve_reference(levels, level.secret.text)) < 0) {
            diagnostics.error(level.file, level.secret.line, "no level '" + level.secret.text + "' in this scenario");
        }
        // This is only a warning, because the level still works: its secret exit follows next.
        if (level.has_secret_exit && level.secret.text.empty()) {
            diagnostics.warning(level.file, 0, "the secret exit leads where the exit does: give it a 'secret:' level");
        }
        entry.next = (uint16_t)next;
        entry.secret = (uint16_t)(secret == -2 ? next : secret);
        entry.par = (uint16_t)level.par_seconds;
        // Missing floor digits come from the 1-based position: level 12 gives 1 and 2, and level 5
        // gives 0 and 5.
        const int floor = (int)i + 1;
        entry.floor_digits[0] = (uint16_t)(level.floor_digits[0] != VALUE_UNSET ? level.floor_digits[0] : floor / 10 % 10);
        entry.floor_digits[1] = (uint16_t)(level.floor_digits[1] != VALUE_UNSET ? level.floor_digits[1] : floor % 10);
        if (level_songs.empty()) {
            diagnostics.error(level.file, 0, "the data set has no level songs");
        } else if (level.music != VALUE_UNSET && level.music >= (int)level_songs.size()) {
            diagnostics.error(level.file, 0,
                              "music " + std::to_string(level.music) + ": the level songs are numbered 0.." +
                                  std::to_string(level_songs.size() - 1));
        } else {
            // Without 'music', the level's index picks a song, wrapping round the list: with 3
            // songs, the fifth level (index 4) gets song 1.
            entry.song = level_songs[(size_t)(level.music != VALUE_UNSET ? level.music : (int)i) % level_songs.size()];
        }
    }
    return diagnostics.errors == errors_before;
}

Bytes word_list_resource(const std::vector<uint16_t> &words)
{
    Bytes bytes;
    for (uint16_t w : words) {
        put_be16(bytes, w);
    }
    return bytes;
}

Bytes level_table_resource(const std::vector<LevelTableEntry> &entries, uint16_t first_map_id)
{
    // Two header words, the level count and the first map id, then five words per level, 2 + 5n
    // words in all.
    std::vector<uint16_t> words = {(uint16_t)entries.size(), first_map_id};
    for (const LevelTableEntry &e : entries) {
        words.insert(words.end(), {e.next, e.secret, e.par, e.floor_digits[0], e.floor_digits[1]});
    }
    return word_list_resource(words);
}

Bytes song_list_resource(uint16_t title_song, uint16_t intermission_song, const std::vector<LevelTableEntry> &entries)
{
    // The title and intermission songs come first, then one song per level in level order.
    std::vector<uint16_t> words = {title_song, intermission_song};
    for (const LevelTableEntry &e : entries) {
        words.push_back(e.song);
    }
    return word_list_resource(words);
}

Bytes sound_list_resource(std::vector<uint16_t> ids)
{
    // Sorted and deduplicated, with any end marker among the ids removed, so the one appended last
    // ends the list exactly once.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove(ids.begin(), ids.end(), SOUND_LIST_END), ids.end());
    ids.push_back(SOUND_LIST_END);
    return word_list_resource(ids);
}

std::vector<ForkResource> scenario_resources(const std::vector<CompiledLevel> &levels,
                                             const std::vector<LevelTableEntry> &entries,
                                             const ScenarioMedia &media)
{
    // Media resources go in first, so after the stable sort any of them sharing a type and id with
    // a resource added here stays ahead of it.
    std::vector<ForkResource> out = media.resources;
    out.push_back({KDAT, SOUND_LIST_ID, sound_list_resource(media.sound_ids)});
    out.push_back({KDAT, WALL_TEXTURE_LIST_ID, word_list_resource(media.wall_texture_list)});
    out.push_back({KDAT, LEVEL_TABLE_ID, level_table_resource(entries, SCENARIO_FIRST_MAP_ID)});
    out.push_back({KDAT, SONG_LIST_ID, song_list_resource(media.title_song, media.intermission_song, entries)});
    for (size_t n = 0; n < levels.size(); n++) {
        // Map ids count up from SCENARIO_FIRST_MAP_ID, the same first id the level table records,
        // so level n is resource SCENARIO_FIRST_MAP_ID + n.
        out.push_back({KDAT, (uint16_t)(SCENARIO_FIRST_MAP_ID + n), levels[n].map});
    }
    // Ordered by type, then by id within a type.
    std::stable_sort(out.begin(), out.end(), [](const ForkResource &a, const ForkResource &b) {
        return a.type != b.type ? a.type < b.type : a.id < b.id;
    });
    return out;
}

std::string scenario_file_title(const std::string &name, size_t level_count)
{
    // Gives "Name (1 Level)" or "Name (12 Levels)".
    return name + " (" + std::to_string(level_count) + (level_count == 1 ? " Level)" : " Levels)");
}
