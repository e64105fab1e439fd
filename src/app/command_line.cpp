/*
 * Turns argv into the startup request before SDL starts. scan_arguments collects switch values,
 * the positional argument and the --import range without judging them. demo_option_error and
 * record_target_error then refuse combinations and targets that cannot work, and
 * parse_command_line stores what remains in command_line, the resource search, the savegame paths
 * and the game state. A refused switch or combination prints a message and the usage, then exits
 * with status 1; a main resource file that will not open only logs an error.
 */
#include "app/command_line.h"

#include "app/app.h"
#include "base/fatal.h"
#include "base/strings.h"
#include "persist/demo_file.h"
#include "persist/savegame_paths.h"
#include "resources/file_io.h"
#include "resources/file_replace.h"
#include "resources/game_data.h"
#include "state/game_state.h"

#include <SDL3/SDL.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

CommandLine command_line;

static const char USAGE[] =
    "Usage:\n"
    "  %s [OPTIONS] [SCENARIO|SAVEGAME]\n"
    "\n"
    "Supported Options:\n"
    "  -h, --help                    Show this help\n"
    "  -r, --rsrc <FILE>             Use <FILE> as main resources\n"
    "  -s, --scenario <FILE>         Load scenario from <FILE>\n"
    "  -g, --loadgame <FILE>         Load saved game from <FILE>\n"
    "  -d, --difficulty <NUM>        Start game with difficulty <NUM> [1-4]\n"
    "      --record <FILE>           Record the game started with a scenario and a\n"
    "                                difficulty as a demo in <FILE>\n"
    "      --demo <FILE>             Play the demo in <FILE>, then show the title;\n"
    "                                -s gives its scenario when no Levels folder has it\n"
    "      --import <PATH>...        Import the game's application and scenarios from\n"
    "                                disk images, archives, folders or files\n";

// Order must match OPTION_NAMES, which option_for indexes by slot; the slots before OPT_HELP are
// also indices into ParsedArguments::values.
enum OptionSlot {
    OPT_RSRC,
    OPT_SCENARIO,
    OPT_LOADGAME,
    OPT_DIFFICULTY,
    OPT_RECORD,
    OPT_DEMO,
    OPT_HELP,
    OPT_IMPORT,
    OPT_NONE
};

struct OptionName {
    char short_name;
    const char *long_name;
};
static const OptionName OPTION_NAMES[] = {
    {'r', "rsrc"}, {'s', "scenario"}, {'g', "loadgame"}, {'d', "difficulty"}, {0, "record"}, {0, "demo"}, {'h', "help"},
    {0, "import"},
};

struct ParsedArguments {
    // Only switches taking one value land here: --help exits, and --import and unknown switches
    // continue before values[slot] is written, so slots OPT_HELP and above never index it.
    const char *values[OPT_HELP];  /* by OptionSlot; pointers into argv */
    const char *positional;
    char **import_paths;
    int import_count;
    bool error;
};

static OptionSlot option_for(const char *arg)
{
    for (int slot = 0; slot < OPT_NONE; slot++) {
        const OptionName &name = OPTION_NAMES[slot];
        // Two dashes compare the whole rest with the long name; one dash needs a short name and
        // exactly one letter, so "-r" matches but "-rfile" and the long-only switches written with
        // one dash do not.
        if (arg[1] == '-' ? SDL_strcmp(arg + 2, name.long_name) == 0
                          : name.short_name && arg[1] == name.short_name && arg[2] == '\0') {
            return (OptionSlot)slot;
        }
    }
    return OPT_NONE;
}

[[noreturn]] static void print_usage_and_exit(FILE *stream, const char *program, int status)
{
    std::fprintf(stream, USAGE, program);
    std::fflush(stream);
    std::exit(status);
}

static ParsedArguments scan_arguments(int argc, char **argv, const char *program)
{
    ParsedArguments parsed = {};
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        // Each bare argument replaces the previous one and drops any -s or -g given before it; a
        // -s or -g given later is kept beside it.
        if (arg[0] != '-') {
            parsed.positional = arg;
            parsed.values[OPT_SCENARIO] = parsed.values[OPT_LOADGAME] = nullptr;
            continue;
        }
        if (SDL_strcmp(arg, "--") == 0) {
            /* Only the last argument counts after "--"; a trailing "--"
             * with nothing after it names nothing. */
            if (i + 1 < argc) {
                // Everything between "--" and the last argument is skipped, switches included: "a
                // -- b c" leaves "c" as the positional.
                parsed.positional = argv[argc - 1];
                parsed.values[OPT_SCENARIO] = parsed.values[OPT_LOADGAME] = nullptr;
            }
            break;
        }
        // A lone "-" has no letter to match and is reported as unknown; errors only set the flag,
        // so every bad switch is reported before the usage, though a later --help still exits with
        // status 0.
        const OptionSlot slot = arg[1] ? option_for(arg) : OPT_NONE;
        if (slot == OPT_HELP) {
            print_usage_and_exit(stdout, program, 0);
        }
        if (slot == OPT_NONE) {
            std::fprintf(stderr, "Error: unknown switch '%s'", arg);
            parsed.error = true;
            continue;
        }
        if (slot == OPT_IMPORT) {
            // The paths stay in argv: "--import x y -d 2" gives count 2 and leaves i on "y", so
            // "-d" is scanned next; a second --import replaces the first range.
            parsed.import_paths = argv + i + 1;
            parsed.import_count = 0;
            while (i + 1 < argc && argv[i + 1][0] != '-') {
                parsed.import_count++;
                i++;
            }
            if (parsed.import_count == 0) {
                std::fprintf(stderr, "Error: switch '%s' requires at least one path", arg);
                parsed.error = true;
            }
            continue;
        }
        // -s and -g exclude each other; the later one wins.
        if (slot == OPT_SCENARIO) {
            parsed.values[OPT_LOADGAME] = nullptr;
        } else if (slot == OPT_LOADGAME) {
            parsed.values[OPT_SCENARIO] = nullptr;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "Error: switch '%s' requires an argument", arg);
            parsed.error = true;
            continue;
        }
        // The next argument is taken whatever it looks like, so "-s -d" makes "-d" the scenario.
        parsed.values[slot] = argv[++i];
    }
    return parsed;
}

static uint16_t difficulty_from_text(const char *text)
{
    const uint16_t v = (uint16_t)SDL_atoi(text);
    // Maps 1..4 to 0..3 and clamps larger numbers to 3; "0" and text that is no number give 0, as
    // "1" does.
    return v == 0 ? 0 : (uint16_t)(SDL_min(v, 4) - 1);
}

/* A saved game is told from a scenario by its first four bytes only. */
static bool has_savegame_signature(const char *path)
{
    FILE *file = file_open_read(path);
    if (!file) {
        return false;
    }
    char signature[4];
    const size_t got = std::fread(signature, 1, sizeof signature, file);
    std::fclose(file);
    // A file shorter than four bytes, or one that will not open, counts as a scenario.
    return got == 4 && SDL_memcmp(signature, "SDL3", 4) == 0;
}

/* A demo is recorded from a new game named here, and played alone, from a
 * scenario given with -s when it is in no Levels folder. */
static const char *demo_option_error(const ParsedArguments &parsed)
{
    // Mirrors the choice parse_command_line makes later: a positional is a saved game only when
    // its signature says so, otherwise a scenario.
    const bool savegame = parsed.values[OPT_LOADGAME] || (parsed.positional && has_savegame_signature(parsed.positional));
    const bool scenario = parsed.values[OPT_SCENARIO] || (parsed.positional && !savegame);
    if (parsed.values[OPT_DEMO] &&
        (parsed.values[OPT_RECORD] || parsed.positional || savegame || parsed.values[OPT_DIFFICULTY])) {
        return "switch '--demo' plays a demo alone, without a saved game, a difficulty or '--record', and takes its "
               "scenario only with '-s'";
    }
    if (parsed.values[OPT_RECORD] && savegame) {
        return "switch '--record' records a new game; a game started from a saved game cannot be recorded";
    }
    if (parsed.values[OPT_RECORD] && (!scenario || !parsed.values[OPT_DIFFICULTY])) {
        return "switch '--record' needs a scenario and a difficulty to start the game with";
    }
    return nullptr;
}

/* What would make a recording fail only when the game ends, found out now:
 * a scenario name the demo cannot hold, a file that cannot be written. An
 * owned message, or none. */
static char *record_target_error(const char *record_path, const char *scenario)
{
    // scenario is non-null here, since demo_option_error already refused --record without one.
    // Both checks run before any play because the demo file is written only when the recording
    // finishes; the caller frees the message with SDL_free.
    if (!demo_scenario_name_fits(demo_scenario_name_of(scenario))) {
        return format_alloc("switch '--record' cannot record the scenario's file name: a demo holds names of at "
                            "most %d bytes, without control characters or '\\'",
                            (int)DEMO_MAX_SCENARIO_NAME);
    }
    const int reason = file_replace_check(record_path);
    return reason ? format_alloc("switch '--record' cannot write '%s': %s", record_path, std::strerror(reason))
                  : nullptr;
}

void parse_command_line(int argc, char **argv)
{
    // argv[0] may be absent; the fixed name is then printed in the usage line.
    const char *program = argc > 0 && argv[0] ? argv[0] : "stahlport";
    ParsedArguments parsed = scan_arguments(argc, argv, program);
    if (parsed.error) {
        print_usage_and_exit(stderr, program, 1);
    }

    const char *error = demo_option_error(parsed);
    if (error) {
        std::fprintf(stderr, "Error: %s", error);
        print_usage_and_exit(stderr, program, 1);
    }
    command_line.record_path = parsed.values[OPT_RECORD];
    command_line.demo_path = parsed.values[OPT_DEMO];
    // The demo's -s is moved aside so it starts no game of its own; with --demo no positional or
    // -g can remain, so neither branch below runs.
    if (command_line.demo_path) {
        command_line.demo_scenario_path = parsed.values[OPT_SCENARIO];
        parsed.values[OPT_SCENARIO] = nullptr;
    }
    command_line.import_paths = parsed.import_paths;
    command_line.import_count = parsed.import_count;
    if (parsed.values[OPT_DIFFICULTY]) {
        command_line.has_difficulty = true;
        command_line.difficulty = difficulty_from_text(parsed.values[OPT_DIFFICULTY]);
    }
    /* One that does not open leaves the main file to the search, as if it
     * had not been named; the player is told. */
    if (parsed.values[OPT_RSRC]) {
        resources.main_file = resource_file_open(parsed.values[OPT_RSRC], nullptr);
        if (!resources.main_file) {
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Main resource file not opened: %s: %s", parsed.values[OPT_RSRC],
                         errno ? std::strerror(errno) : "not a resource file");
        }
    }
    // A positional overrides the -s or -g before it; when -g follows it, as in "scen -g save",
    // both remain set and the scenario branch below wins.
    const char *scenario = parsed.values[OPT_SCENARIO];
    const char *savegame = parsed.values[OPT_LOADGAME];
    if (parsed.positional) {
        if (has_savegame_signature(parsed.positional)) {
            savegame = parsed.positional;
        } else {
            scenario = parsed.positional;
        }
    }
    if (command_line.record_path) {
        if (char *record_error = record_target_error(command_line.record_path, scenario)) {
            std::fprintf(stderr, "Error: %s", record_error);
            SDL_free(record_error);
            print_usage_and_exit(stderr, program, 1);
        }
    }
    if (scenario) {
        replace_string(&savegame_paths.requested_scenario_path, scenario);
        // With a difficulty the new game starts at once, which is always the case under --record;
        // without one only the title is skipped.
        if (command_line.has_difficulty) {
            game_state.outcome = OUTCOME_NEW_GAME;
        } else {
            app.skip_title = true;
        }
    } else if (savegame) {
        replace_string(&savegame_paths.savegame_path, savegame);
        game_state.outcome = OUTCOME_LOAD_GAME;
    }
}
