/*
 * Imports the game's files found under given paths. For each Mac file the walk offers, consider
 * (which import_paths hands to the walk) reads the resource fork, or a data fork that is a bare
 * resource fork, to tell the application from a scenario. It then copies the file as MacBinary
 * into the preferences folder, scenarios under LEVELS_FOLDER, under a numbered name unless an
 * identical copy is already there. Each outcome becomes a report row of owned strings, kept in a
 * doubling array that import_report_free releases. import_report_table renders the rows as an
 * aligned text table with a summary line.
 */
#include "persist/game_import.h"

#include "base/byte_order.h"
#include "base/catalogue.h"
#include "base/fatal.h"
#include "persist/import_sources.h"
#include "persist/locations.h"
#include "resources/file_replace.h"
#include "resources/hfs_volume.h"
#include "resources/resource_file.h"

#include <SDL3/SDL.h>
#include <cstdio>

constexpr char APPLICATION_NAME[] = "Stahlgard Keep";
constexpr char IMPORT_EXTENSION[] = ".bin";
/* "NAME.bin", then "NAME 2.bin" up to this number. */
constexpr int MAX_NUMBERED_NAME = 99;

// A file that matches one of these types, or has the creator "STHL", earns a skipped row when it
// is not recognised; any other file passes silently.
static const uint32_t GAME_TYPES[] = {fourcc("APPL"), fourcc("MAPS"), fourcc("SkpL"), fourcc("SkL2"), fourcc("SCEN")};

void import_report_add(ImportReport *report, const char *found, ImportKind kind, ImportOutcome outcome,
                       const char *detail)
{
    if (report->count == report->capacity) {
        // Capacity starts at 16 and doubles, so n rows cost about log2(n) reallocations; running
        // out of memory ends the program rather than losing rows.
        report->capacity = report->capacity ? report->capacity * 2 : 16;
        report->rows = (ImportRow *)SDL_realloc(report->rows, sizeof(ImportRow) * (size_t)report->capacity);
        if (!report->rows) {
            fatal_error("Out of memory");
        }
    }
    // Both strings are copied, so callers may free found and detail right after the call.
    report->rows[report->count++] = ImportRow{format_alloc("%s", found), kind, outcome, format_alloc("%s", detail)};
}

void import_report_free(ImportReport *report)
{
    for (int i = 0; i < report->count; i++) {
        SDL_free(report->rows[i].found);
        SDL_free(report->rows[i].detail);
    }
    SDL_free(report->rows);
    *report = ImportReport{};
}

int import_count(const ImportReport *report, ImportKind kind, ImportOutcome outcome)
{
    int count = 0;
    for (int i = 0; i < report->count; i++) {
        // Each row adds 1 only when both its kind and its outcome match.
        count += report->rows[i].kind == kind && report->rows[i].outcome == outcome;
    }
    return count;
}

static bool hints_at_the_game(const MacFile *file)
{
    for (uint32_t type : GAME_TYPES) {
        if (file->type == type) {
            return true;
        }
    }
    return file->creator == fourcc("STHL");
}

/* What the resource fork holds, read by the game's own map reader: the
 * application carries the title picture, a scenario its level table. */
static bool classify(const uint8_t *fork, uint32_t length, ImportKind *kind)
{
    // An empty fork is never parsed and gives false with *kind untouched. The bytes go through a
    // temporary file because resource_map_parse reads from a stream.
    FILE *stream = length ? tmpfile() : nullptr;
    if (!stream) {
        return false;
    }
    // A short write leaves resources null, and the else branch then closes the stream.
    ResourceFile *resources = fwrite(fork, 1, length, stream) == length ? resource_map_parse(stream, 0) : nullptr;
    bool known = false;
    if (resources) {
        known = true;
        // The title picture is checked first, so a fork holding both resources counts as the
        // application.
        if (resource_find(resources, fourcc("KDAT"), TITLE_PICTURE_ID)) {
            *kind = IMPORT_APPLICATION;
        } else if (resource_find(resources, fourcc("KDAT"), LEVEL_TABLE_ID)) {
            *kind = IMPORT_SCENARIO;
        } else {
            known = false;
        }
        resource_file_close(resources);
    } else {
        fclose(stream);
    }
    return known;
}

/* A name the file systems the game runs on all take: no separators,
 * reserved characters or control characters, nothing hidden, no trailing
 * dots or spaces, and none of the device names Windows keeps. */
static char *safe_file_name(const char *name)
{
    char *safe = format_alloc("%s", name);
    for (char *c = safe; *c; c++) {
        // Example: "A:B?" becomes "A_B_".
        if ((unsigned char)*c < 0x20 || *c == 0x7F || SDL_strchr("/\\:*?\"<>|", *c)) {
            *c = '_';
        }
    }
    char *start = safe;
    // Leading dots and spaces are skipped, so ".hidden " ends up as "hidden".
    while (*start == '.' || *start == ' ') {
        start++;
    }
    size_t length = SDL_strlen(start);
    while (length > 0 && (start[length - 1] == '.' || start[length - 1] == ' ')) {
        start[--length] = '\0';
    }
    static const char *const DEVICES[] = {"CON", "PRN", "AUX", "NUL", "COM", "LPT"};
    bool device = false;
    for (const char *d : DEVICES) {
        const size_t n = SDL_strlen(d);
        // Matches a device name exactly, or one followed by a single digit: "com1" and "LPT9"
        // match, while "CONSOLE" and "COM12" do not.
        device |= SDL_strncasecmp(start, d, n) == 0 &&
                  (start[n] == '\0' || (n == 3 && SDL_isdigit((unsigned char)start[n]) && start[n + 1] == '\0'));
    }
    // A name left empty becomes "Scenario", and a device name gets "_" appended, so "nul" becomes
    // "nul_".
    char *result = format_alloc("%s%s", *start ? start : "Scenario", device ? "_" : "");
    SDL_free(safe);
    return result;
}

static bool same_bytes(const char *path, const uint8_t *bytes, size_t length)
{
    size_t existing_length = 0;
    void *existing = SDL_LoadFile(path, &existing_length);
    const bool same = existing && existing_length == length && SDL_memcmp(existing, bytes, length) == 0;
    SDL_free(existing);
    return same;
}

/* Writes the bytes under the first free one of the numbered names in
 * folder, unless one of them already holds the same bytes. */
static void copy_in(ImportReport *report, const char *found, ImportKind kind, const char *folder, const char *stem,
                    const uint8_t *bytes, size_t length)
{
    // Scenario rows name the levels folder so the player sees where the copy went; application
    // rows show the bare name.
    const char *shown_folder = kind == IMPORT_SCENARIO ? LEVELS_FOLDER : "";
    // Tries "stem.bin", then "stem 2.bin", and so on up to "stem 99.bin".
    for (int number = 1; number <= MAX_NUMBERED_NAME; number++) {
        char *name = number == 1 ? format_alloc("%s%s", stem, IMPORT_EXTENSION)
                                 : format_alloc("%s %d%s", stem, number, IMPORT_EXTENSION);
        char *path = format_alloc("%s%s", folder, name);
        char *detail = nullptr;
        ImportOutcome outcome = IMPORT_SKIPPED;
        // An existing file with other bytes leaves detail null, so the loop moves on to the next
        // number.
        if (SDL_GetPathInfo(path, nullptr)) {
            if (same_bytes(path, bytes, length)) {
                outcome = IMPORT_ALREADY_THERE;
                detail = format_alloc("already imported as %s%s", shown_folder, name);
            }
        } else if (file_replace(path, bytes, length) == FILE_REPLACED) {
            outcome = number == 1 ? IMPORT_COPIED : IMPORT_COPIED_RENAMED;
            detail = number == 1 ? format_alloc("copied as %s%s", shown_folder, name)
                                 : format_alloc("copied as %s%s (%s%s%s holds another file)", shown_folder, name,
                                                shown_folder, stem, IMPORT_EXTENSION);
        } else {
            // A failed write ends the search at this name rather than trying the next one.
            detail = format_alloc("not copied: %s%s could not be written", shown_folder, name);
        }
        SDL_free(path);
        SDL_free(name);
        if (detail) {
            import_report_add(report, found, kind, outcome, detail);
            SDL_free(detail);
            return;
        }
    }
    // Reached only when all 99 names exist and none of them holds the same bytes.
    import_report_add(report, found, kind, IMPORT_SKIPPED, "not copied: every numbered name is taken");
}

/* The display name a scenario file is listed under: its Mac name, without
 * an extension the file search would add again. */
static char *scenario_stem(const MacFile *file)
{
    char name[MAC_NAME_MAX * 3 + 1];
    // Byte 0 of the Mac name is its length. The buffer allows three UTF-8 bytes for each Mac Roman
    // character.
    mac_roman_to_utf8(file->name + 1, file->name[0], name, sizeof name);
    size_t length = SDL_strlen(name);
    // "Levels.BIN" loses its extension regardless of case, but a name that is exactly ".bin" keeps
    // it, because the length must exceed 4.
    if (length > 4 && SDL_strcasecmp(name + length - 4, IMPORT_EXTENSION) == 0) {
        name[length - 4] = '\0';
    }
    return safe_file_name(name);
}

static void consider(ImportWalk *walk, const char *found, MacFile *file)
{
    ImportKind kind = IMPORT_SOURCE;
    bool known = classify(file->resource, file->resource_length, &kind);
    // The data fork is tried only for a file that has no resource fork.
    if (!known && file->resource_length == 0 && classify(file->data, file->data_length, &kind)) {
        /* A bare resource fork saved as a file of its own. */
        file->resource = file->data;
        file->resource_length = file->data_length;
        file->data = nullptr;
        file->data_length = 0;
        known = true;
    }
    if (!known) {
        if (hints_at_the_game(file)) {
            import_report_add(walk->report, found, IMPORT_SOURCE, IMPORT_SKIPPED,
                              file->resource_length ? "skipped: its resource fork holds none of the game's data"
                                                    : "skipped: it has no resource fork (lost in copying?)");
        }
        return;
    }
    size_t length = 0;
    // The buffer is released at the end whichever kind was copied.
    uint8_t *macbinary = mac_file_to_macbinary(file, &length);
    if (kind == IMPORT_APPLICATION) {
        copy_in(walk->report, found, kind, walk->pref_folder, APPLICATION_NAME, macbinary, length);
    } else {
        char *levels = format_alloc("%s%s", walk->pref_folder, LEVELS_FOLDER);
        // The result is ignored: if the folder is missing, the write inside it fails and copy_in
        // reports that.
        SDL_CreateDirectory(levels);
        char *stem = scenario_stem(file);
        copy_in(walk->report, found, kind, levels, stem, macbinary, length);
        SDL_free(stem);
        SDL_free(levels);
    }
    SDL_free(macbinary);
}

void import_paths(const char *const *paths, int count, const char *pref_folder, ImportReport *report)
{
    ImportWalk walk = {report, consider, pref_folder};
    for (int i = 0; i < count; i++) {
        const int rows_before = report->count;
        import_source(&walk, paths[i], paths[i], 0);
        // A path that added no row, not even a skipped one, still gets a row, so every given path
        // appears in the report.
        if (report->count == rows_before) {
            import_report_add(report, paths[i], IMPORT_SOURCE, IMPORT_SKIPPED, "none of the game's files found");
        }
    }
}

static const char *kind_label(ImportKind kind)
{
    switch (kind) {
    case IMPORT_APPLICATION: return "application";
    case IMPORT_SCENARIO: return "scenario";
    default: return "";
    }
}

static size_t text_width(const char *utf8)
{
    size_t width = 0;
    for (const char *c = utf8; *c; c++) {
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "Zürich" is 6
        // wide though it is 7 bytes.
        width += ((unsigned char)*c & 0xC0) != 0x80;
    }
    return width;
}

static void append(char **text, const char *format, const char *a, int pad, const char *b, const char *c)
{
    // The arguments fill text, a, then "%*s" pads the empty string to width pad, then b and c.
    char *longer = format_alloc(format, *text, a, pad, "", b, c);
    SDL_free(*text);
    *text = longer;
}

char *import_report_table(const ImportReport *report)
{
    size_t found_width = 5;
    for (int i = 0; i < report->count; i++) {
        found_width = SDL_max(found_width, text_width(report->rows[i].found));
    }
    char *text = format_alloc("%s", "");
    // The header "Found" is 5 wide, which is why found_width starts at 5 and the header's padding
    // is found_width - 5.
    append(&text, "%s%s%*s  %-11s  %s\n", "Found", (int)(found_width - 5), "As", "Result");
    for (int i = 0; i < report->count; i++) {
        const ImportRow &row = report->rows[i];
        // Example: with found_width 10, a 6-character found gets 4 spaces before the two-space
        // gap.
        append(&text, "%s%s%*s  %-11s  %s\n", row.found, (int)(found_width - text_width(row.found)),
               kind_label(row.kind), row.detail);
    }
    // Copies under either kind of name are counted for both kinds; IMPORT_SOURCE rows only ever
    // hold skips, so they add nothing.
    const int copied = import_count(report, IMPORT_APPLICATION, IMPORT_COPIED) +
                       import_count(report, IMPORT_APPLICATION, IMPORT_COPIED_RENAMED) +
                       import_count(report, IMPORT_SCENARIO, IMPORT_COPIED) +
                       import_count(report, IMPORT_SCENARIO, IMPORT_COPIED_RENAMED);
    const int already = import_count(report, IMPORT_APPLICATION, IMPORT_ALREADY_THERE) +
                        import_count(report, IMPORT_SCENARIO, IMPORT_ALREADY_THERE);
    char *summary = format_alloc("%d copied, %d already imported, %d files looked at\n", copied, already,
                                 report->files_looked_at);
    char *longer = format_alloc("%s%s", text, summary);
    SDL_free(summary);
    SDL_free(text);
    return longer;
}
