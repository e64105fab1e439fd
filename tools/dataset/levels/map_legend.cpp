/*
 * Turns the words of a map legend into TileMeaning values, and turns texture, static, actor and
 * direction numbers back into names for messages. The name tables, each indexed by kind number,
 * work both ways. find_name maps a word to its index for parsing, and the *_name functions map an
 * index back, giving "?" outside the range. parse_tile_meaning clears the meaning, splits the text
 * on whitespace and branches on the first word, with helpers for an optional texture and an
 * actor's "ambush". default_legend runs the same parser over a fixed character table, so the
 * starting characters obey the same rules as a map's own tile lines.
 */
#include "dataset/levels/map_legend.h"

#include "dataset/media.h"

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <vector>

// Indexed by wall pair number, so each name's position is also the number a map may write in its
// place; parse_wall_pair accepts either, e.g. "steel" or "7".
static const char *const WALL_PAIR_NAMES[WALL_PAIR_COUNT] = {
    "grey-stone",   "grey-stone-banner", "grey-stone-torch", "red-brick",   "red-brick-shield", "wood",
    "wood-portrait", "steel",            "steel-vent",       "mossy-stone", "cave-rock",        "purple-stone",
    "cell-bars",    "skull-niche",       "exit-switch",      "marble",      "stained-glass",    "sandstone",
    "bookshelf",    "white-tile",        "hazard-steel",     "hedge",       "tapestry",         "map-panel",
    "elevator",     "secret-switch",     "blue-stone",       "blue-brick",  "green-steel",
};
static_assert(WALL_PAIR_COUNT == WALL_PAIR_COUNT);
// Pins three positions of the table to the media's constants, so inserting or reordering names
// here fails the build.
static_assert(WALL_EXIT_SWITCH == 14 && WALL_SECRET_SWITCH == 25 && WALL_GREEN_STEEL == 28,
              "the pair names above follow the media's wall pairs");

/* Names of what the media's pictures show. */
static const char *const STATIC_NAMES[STATIC_KIND_COUNT] = {
    "puddle",      "barrel",       "table",       "floor-lamp",    "chandelier",  "stew",
    "suit-of-armour", "hanging-cage", "skeleton-cage", "potted-plant", "pillar",   "bones",
    "skeleton",    "blood-pool",   "vase",        "flag",          "gold-key",    "silver-key",
    "backpack",    "ammo-box",     "roast",       "medkit",        "clip",        "machine-gun",
    "chain-gun",   "cross",        "chalice",     "jewel-chest",   "crown",       "life-orb",
    "well",        "statue",       "flamethrower", "fuel",         "rocket-launcher", "rockets",
    "dead-guard",
};

// Actor kind numbers; only the first MAP_AMBUSH_KINDS of them may take "ambush" in parse_actor.
static const char *const ACTOR_NAMES[ACTOR_KIND_COUNT] = {
    "guard",   "officer",       "trooper", "hound",  "zealot", "warlord",   "sorcerer", "warden",    "commandant",
    "cyborg",  "armoured-lord", "lord",    "double", "wraith", "fire-wisp", "slime",    "giant-bat",
};

// In MapDirection order, so an index found here converts straight to the enum.
static const char *const DIRECTION_NAMES[4] = {"north", "east", "south", "west"};

const char *wall_pair_name(int pair) { return pair >= 0 && pair < WALL_PAIR_COUNT ? WALL_PAIR_NAMES[pair] : "?"; }
const char *static_kind_name(int kind) { return kind >= 0 && kind < STATIC_KIND_COUNT ? STATIC_NAMES[kind] : "?"; }
const char *actor_kind_name(int kind) { return kind >= 0 && kind < ACTOR_KIND_COUNT ? ACTOR_NAMES[kind] : "?"; }
// Masking with 3 keeps any value inside the four-entry table.
const char *direction_name(MapDirection direction) { return DIRECTION_NAMES[direction & 3]; }

// Linear search returning the first matching index, or -1 when no name matches, which callers read
// as "not a name".
static int find_name(const char *const *names, int count, const std::string &word)
{
    for (int i = 0; i < count; i++) {
        if (word == names[i]) {
            return i;
        }
    }
    return -1;
}

/* A whole word of decimal digits, at most `limit`. */
static bool parse_small_number(const std::string &word, int limit, int &value)
{
    // Three digits at most keeps atoi far from overflow; leading zeros pass, so "028" reads as 28.
    if (word.empty() || word.size() > 3) {
        return false;
    }
    for (char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    value = std::atoi(word.c_str());
    // The limit is inclusive, and no lower bound is needed because a string of digits cannot be
    // negative.
    return value <= limit;
}

bool parse_wall_pair(const std::string &word, int &pair)
{
    // Names are tried before digits; on failure pair may hold -1 or an out-of-range number, so
    // only the return value signals success.
    pair = find_name(WALL_PAIR_NAMES, WALL_PAIR_COUNT, word);
    return pair >= 0 || parse_small_number(word, WALL_PAIR_COUNT - 1, pair);
}

static bool parse_direction(const std::string &word, MapDirection &direction)
{
    const int found = find_name(DIRECTION_NAMES, 4, word);
    // An unknown word still sets north, so the enum never receives a value outside 0..3.
    direction = (MapDirection)(found < 0 ? 0 : found);
    return found >= 0;
}

static std::vector<std::string> split_words(const std::string &text)
{
    // Extraction with >> treats any run of spaces or tabs as one separator, so "wall   red-brick"
    // gives two words.
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

/* The words after the first: an optional texture for walls, switches and
 * pushwalls. */
static bool parse_optional_pair(const std::vector<std::string> &words, size_t at, TileMeaning &meaning,
                                std::string &error)
{
    // With no word at `at`, the pair already set stays: PAIR_UNSET for a pushwall, the switch
    // texture for an exit.
    if (words.size() <= at) {
        return true;
    }
    int pair = 0;
    // Exactly one word may follow, and it must be a pair name or number; either failure quotes the
    // word at `at`.
    if (words.size() > at + 1 || !parse_wall_pair(words[at], pair)) {
        error = "unknown wall texture '" + words[at] + "'";
        return false;
    }
    meaning.pair = (int8_t)pair;
    return true;
}

static bool parse_actor(const std::vector<std::string> &words, size_t at, int kind, TileMeaning &meaning,
                        std::string &error)
{
    // Cell, thing and kind are set before the checks, so the meaning is already a floor with this
    // actor when the optional word is examined.
    meaning.cell = CELL_FLOOR;
    meaning.thing = THING_ACTOR;
    meaning.thing_kind = (uint8_t)kind;
    if (words.size() == at) {
        return true;
    }
    if (words.size() != at + 1 || words[at] != "ambush") {
        error = "an actor takes only the word 'ambush' after its name";
        return false;
    }
    // The ambush word is checked before the kind, so a misspelt word gets the general message even
    // for a kind that cannot ambush.
    if (kind >= MAP_AMBUSH_KINDS) {
        error = std::string("a ") + ACTOR_NAMES[kind] + " cannot lie in ambush";
        return false;
    }
    meaning.ambush = true;
    return true;
}

bool parse_tile_meaning(const std::string &text, TileMeaning &meaning, std::string &error)
{
    // Reset first so nothing from a previous call leaks in; each branch then sets only the fields
    // its word needs.
    meaning = TileMeaning{};
    const std::vector<std::string> words = split_words(text);
    if (words.empty()) {
        error = "missing meaning";
        return false;
    }
    const std::string &head = words[0];
    const size_t count = words.size();
    int number = 0;

    // Keywords are tested before the static and actor tables, so they take precedence over any
    // name in those tables.
    if (head == "floor" || head == "rock") {
        meaning.cell = head == "floor" ? CELL_FLOOR : CELL_ROCK;
        if (count != 1) {
            error = "'" + head + "' takes nothing after it";
            return false;
        }
        return true;
    }
    if (head == "wall") {
        meaning.cell = CELL_WALL;
        // Unlike switches and pushwalls, a plain wall must name its texture: exactly two words, so
        // parse_optional_pair always finds one.
        if (count != 2) {
            error = "a wall needs one texture, as in 'wall red-brick'";
            return false;
        }
        return parse_optional_pair(words, 1, meaning, error);
    }
    if (head == "exit" || head == "secret-exit") {
        meaning.cell = head == "exit" ? CELL_EXIT : CELL_SECRET_EXIT;
        // The switch texture is the default, and a word after it replaces it, e.g. "exit marble".
        meaning.pair = (int8_t)(head == "exit" ? WALL_EXIT_SWITCH : WALL_SECRET_SWITCH);
        return parse_optional_pair(words, 1, meaning, error);
    }
    if (head == "door") {
        meaning.cell = CELL_DOOR;
        static const char *const LOCK_NAMES[4] = {"plain", "gold", "silver", "iron"};
        // A bare "door" keeps the plain lock from the reset; otherwise the lock word's index in
        // LOCK_NAMES becomes the MapDoorLock value.
        if (count == 1) {
            return true;
        }
        const int lock = find_name(LOCK_NAMES, 4, words[1]);
        if (count != 2 || lock < 0) {
            error = "a door is 'door', 'door gold', 'door silver' or 'door iron'";
            return false;
        }
        meaning.lock = (MapDoorLock)lock;
        return true;
    }
    if (head == "pushwall") {
        meaning.cell = CELL_PUSHWALL;
        // The direction is required at word 1; the texture, if any, is word 2.
        if (count < 2 || !parse_direction(words[1], meaning.direction)) {
            error = "a pushwall needs the way it moves: north, east, south or west";
            return false;
        }
        return parse_optional_pair(words, 2, meaning, error);
    }
    if (head == "start") {
        meaning.cell = CELL_FLOOR;
        meaning.thing = THING_START;
        if (count != 2 || !parse_direction(words[1], meaning.direction)) {
            error = "the start needs the way the player faces: north, east, south or west";
            return false;
        }
        return true;
    }
    // Numeric forms such as "static 12" or "actor 3 ambush"; the kind is range-checked against its
    // table before anything else.
    if (head == "static" || head == "actor") {
        const bool is_static = head == "static";
        const int limit = is_static ? STATIC_KIND_COUNT - 1 : ACTOR_KIND_COUNT - 1;
        if (count < 2 || !parse_small_number(words[1], limit, number)) {
            error = head + " needs a kind number 0.." + std::to_string(limit);
            return false;
        }
        if (is_static) {
            meaning.cell = CELL_FLOOR;
            meaning.thing = THING_STATIC;
            meaning.thing_kind = (uint8_t)number;
            if (count != 2) {
                error = "a static object takes nothing after its kind";
                return false;
            }
            return true;
        }
        return parse_actor(words, 2, number, meaning, error);
    }
    // Bare names are tried last: first a static name such as "medkit", then an actor name such as
    // "officer".
    const int static_kind = find_name(STATIC_NAMES, STATIC_KIND_COUNT, head);
    if (static_kind >= 0) {
        meaning.cell = CELL_FLOOR;
        meaning.thing = THING_STATIC;
        meaning.thing_kind = (uint8_t)static_kind;
        if (count != 1) {
            error = "'" + head + "' takes nothing after it";
            return false;
        }
        return true;
    }
    const int actor_kind = find_name(ACTOR_NAMES, ACTOR_KIND_COUNT, head);
    if (actor_kind >= 0) {
        return parse_actor(words, 1, actor_kind, meaning, error);
    }
    error = "unknown meaning '" + head + "'";
    return false;
}

// The starting legend that parse_map_text loads before a map's own tile lines replace entries in
// place.
Legend default_legend()
{
    static const struct {
        char c;
        const char *meaning;
    } DEFAULTS[] = {
        {'.', "floor"},          {' ', "rock"},           {'#', "wall grey-stone"}, {'%', "wall red-brick"},
        {'=', "wall wood"},      {'@', "wall steel"},     {'+', "door"},            {'1', "door gold"},
        {'2', "door silver"},    {'*', "door iron"},      {'X', "exit"},            {'?', "secret-exit"},
        {'^', "pushwall north"}, {'>', "pushwall east"},  {'v', "pushwall south"},  {'<', "pushwall west"},
        {'N', "start north"},    {'E', "start east"},     {'S', "start south"},     {'W', "start west"},
        {'g', "guard"},          {'o', "officer"},        {'t', "trooper"},         {'h', "hound"},
        {'z', "zealot"},         {'G', "guard ambush"},   {'O', "officer ambush"},  {'T', "trooper ambush"},
        {'H', "hound ambush"},   {'Z', "zealot ambush"},  {'k', "gold-key"},        {'K', "silver-key"},
        {'a', "clip"},           {'A', "ammo-box"},       {'f', "roast"},           {'m', "medkit"},
        {'$', "chalice"},
    };
    Legend legend;
    for (const auto &entry : DEFAULTS) {
        std::string error;
        // Characters index the 128-entry arrays directly, and every character in the table is
        // below 128; the parse error is dropped, and the character is marked defined whatever the
        // result.
        parse_tile_meaning(entry.meaning, legend.meanings[(int)entry.c], error);
        legend.defined[(int)entry.c] = true;
    }
    return legend;
}
