/* Demo files: a game's first level, difficulty and screen mode and then the
 * commands of each pass, as text, so that the same game can be played again
 * pass for pass, in the window or by the headless runner.
 *
 * Version 1 has a fixed number of ticks per pass in its header; version 2,
 * which the game records, gives each pass its own ticks and whatever else
 * changed the world between two passes outside the commands: a weapon key,
 * a cheat word, the screen mode (the guns aim through the view's middle),
 * the Always Run option, and a level clock that ran on while the pass
 * waited (a slow frame, the menu). Both are read; version 2 is written. */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr char DEMO_SIGNATURE_V1[] = "stahlport demo 1";
constexpr char DEMO_SIGNATURE_V2[] = "stahlport demo 2";
/* Limits that keep a damaged or hostile file from costing more than a
 * long game would: about 19 hours of passes at 60 a second. */
constexpr size_t DEMO_MAX_PASSES = 1u << 22;
constexpr size_t DEMO_MAX_SCENARIO_NAME = 255;
constexpr int DEMO_MAX_TICS = 4;
constexpr int DEMO_SCREEN_MODES = 4;
constexpr int DEMO_WEAPONS = 6;
constexpr int DEMO_CHEAT_WORDS = 8;
/* Cheat words a pass holds. One pass may last long (the automap is one),
 * so the game applies no more than this many in a pass it records. */
constexpr int DEMO_MAX_CHEATS_PER_PASS = 4;
/* The longest line: the scenario's, with the longest name. */
constexpr size_t DEMO_MAX_LINE = sizeof "scenario " - 1 + DEMO_MAX_SCENARIO_NAME;
/* The longest pass line the writer makes, without its end: every field
 * there and at its widest. */
constexpr size_t DEMO_MAX_PASS_LINE = sizeof "ffff -2147483648 -2147483648 -2147483648 t4 e65535 w5 m3 r1" - 1 +
                                      DEMO_MAX_CHEATS_PER_PASS * (sizeof " c7" - 1);
static_assert(DEMO_MAX_PASS_LINE <= DEMO_MAX_LINE);
/* A file larger than the longest demo the writer makes, its lines ended
 * by "\r\n" (a header of at most seven lines), is refused unread. */
constexpr size_t DEMO_MAX_BYTES = 7 * (DEMO_MAX_LINE + 2) + DEMO_MAX_PASSES * (DEMO_MAX_PASS_LINE + 2);
/* A pass field that holds no change. */
constexpr int8_t DEMO_UNCHANGED = -1;

struct DemoPass {
    uint16_t command;      /* the PlayerCommand bits */
    int32_t turn, strafe, forward;
    uint8_t tics;          /* ticks of world the pass ran */
    uint16_t elapsed;      /* ticks the level clock advanced: tics unless the pass waited longer */
    int8_t weapon;         /* weapon key chosen before the pass (0..5), or DEMO_UNCHANGED */
    int8_t screen_mode;    /* screen mode from this pass on, or DEMO_UNCHANGED */
    int8_t always_run;     /* Always Run from this pass on (0 or 1), or DEMO_UNCHANGED */
    uint8_t cheat_count;
    int8_t cheats[DEMO_MAX_CHEATS_PER_PASS];  /* cheat words applied before the pass, in order */
};

struct DemoFile {
    int version;                /* 1 or 2, as read; written as 2 */
    std::string scenario_name;  /* the scenario file's name, without a folder */
    int level;                  /* 0..0xFFFE */
    int difficulty;             /* 1..4 */
    bool god;
    int tics;                   /* version 1: ticks of every pass */
    int screen_mode;            /* 0..3, at the first pass */
    std::vector<DemoPass> passes;
};

/* What ends a folder in a path on this system. */
#ifdef _WIN32
constexpr char DEMO_PATH_SEPARATORS[] = "/\\";
#else
constexpr char DEMO_PATH_SEPARATORS[] = "/";
#endif

/* The name a demo records for the scenario at `path`: what follows the
 * last of `separators` in it. */
std::string demo_scenario_name_of(const char *path, const char *separators = DEMO_PATH_SEPARATORS);

/* Whether a demo can hold `name` as its scenario and read it back: 1 to
 * DEMO_MAX_SCENARIO_NAME bytes, no folder separator of any system, no
 * control character (a line's end could not be told from the name's),
 * neither "." nor "..". */
bool demo_scenario_name_fits(const std::string &name);

/* A pass with these motions and nothing else changed. */
DemoPass demo_pass(uint16_t command, int32_t turn, int32_t strafe, int32_t forward, uint8_t tics);

/* Reads a demo from `length` bytes of text. False for anything that is not
 * a whole, well-formed demo, with `error` ("line N: what is wrong") saying
 * why; any bytes at all are safe to give it. */
bool demo_parse(const char *text, size_t length, DemoFile &demo, std::string &error);

/* Reads the demo file at `path`; `error` names the file when it fails. */
bool demo_read(const char *path, DemoFile &demo, std::string &error);

/* The version 2 text of a demo. */
std::string demo_text(const DemoFile &demo);

/* Writes the demo as version 2 through a crash-safe replacement, so a
 * write cut short leaves any earlier file at `path` whole. */
bool demo_write(const char *path, const DemoFile &demo, std::string &error);
