/*
 * Compiles every scenario folder of the shipped maps, links the levels and reads each compiled map
 * back, then checks the results against rules of play. load builds a ShippedScenario whose three
 * vectors run in parallel, one element per level in compile order, so an index n names the same
 * level in levels, entries and read. The reachability tests flood-fill the read maps with explore.
 * The feature tests sort each object by its type range: starts below OBJECT_STATIC_FIRST, then
 * statics, doors up to OBJECT_PUSHWALL, actors and ambush actors. Door kinds come in pairs: the
 * kind shifted right by one gives the lock, and its low bit picks whether the door joins the tiles
 * above and below it or those to its left and right.
 */
#include "dataset/levels/dataset.h"
#include "dataset/levels/level_check.h"
#include "dataset/levels/level_reader.h"
#include "dataset/media.h"
#include "state/world.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <set>

// STAHL_SOURCE_DIR comes from the build; each subfolder that scenario_folders finds under this
// root is one scenario.
static const std::string MAPS_ROOT = std::string(STAHL_SOURCE_DIR) + "/tools/dataset/maps";
static const std::string MAIN_EPISODE = MAPS_ROOT + "/Stahlgard Keep";

struct ShippedScenario {
    std::vector<CompiledLevel> levels;
    std::vector<LevelTableEntry> entries;
    std::vector<ReadLevel> read;
};

static ShippedScenario load(const std::string &folder)
{
    ShippedScenario s;
    Diagnostics diagnostics;
    // EXPECT rather than ASSERT, so a failing compile still links and reads whatever levels it
    // produced, and each folder reports all of its faults.
    EXPECT_TRUE(compile_scenario_folder(folder, s.levels, diagnostics));
    EXPECT_TRUE(link_levels(s.levels, media_level_songs(), s.entries, diagnostics));
    std::string all;
    for (const std::string &line : diagnostics.lines) {
        all += line + "\n";
    }
    // Any diagnostic line at all fails the folder, warnings included; the lines are joined into
    // one message so they all show at once.
    EXPECT_TRUE(diagnostics.lines.empty()) << "shipped maps compile without a word:\n" << all;
    for (const CompiledLevel &level : s.levels) {
        ReadLevel read;
        std::string error;
        EXPECT_TRUE(read_level_map(level.map, read, error)) << level.file << ": " << error;
        // Pushed even when reading failed, which keeps s.read index-aligned with s.levels for the
        // tests that report s.levels[n].file.
        s.read.push_back(read);
    }
    return s;
}

// Linear search by file stem; returns -1 when no level has that stem.
static int level_index(const ShippedScenario &s, const std::string &stem)
{
    for (size_t i = 0; i < s.levels.size(); i++) {
        if (s.levels[i].stem == stem) {
            return (int)i;
        }
    }
    return -1;
}

TEST(ShippedMaps, EveryLevelPassesTheStructuralAndOrderingChecks)
{
    const std::vector<std::string> folders = scenario_folders(MAPS_ROOT);
    ASSERT_GE(folders.size(), 2u);
    for (const std::string &folder : folders) {
        const ShippedScenario s = load(folder);
        for (const CompiledLevel &level : s.levels) {
            std::vector<std::string> problems;
            check_level_structure(level.map, problems);
            check_level_ordering(level.map, problems);
            // The streamed message, and so problems[0], is only evaluated when the expectation
            // fails, that is when problems holds at least one entry.
            EXPECT_TRUE(problems.empty()) << level.file << ": " << problems.size() << " problems, first: " << problems[0];
        }
    }
}

/* Walks the level as a player could: through floor and doors, locked ones
 * once their key is in reach (lying there or carried by a boss that drops
 * it), and through pushwalls. */
struct Reach {
    // One flag per tile, indexed y * MAP_SIZE + x, set once the walk has stood on that tile.
    std::vector<bool> reached = std::vector<bool>(MAP_SIZE * MAP_SIZE, false);
    // Once set, these stay set for the later passes of explore.
    bool gold = false, silver = false;
};

// Floods out from the start tile with an explicit stack, and repeats the whole flood until a pass
// reaches no new tile, because a key found late in one pass can open doors that the same pass
// already turned away from.
static Reach explore(const ReadLevel &level)
{
    // lock holds each tile's door lock number (-1 where there is no door); thing holds the last
    // object type placed on each tile.
    std::vector<int> lock(MAP_SIZE * MAP_SIZE, -1), thing(MAP_SIZE * MAP_SIZE, -1);
    int start = -1;
    for (const MapObjectRecord &o : level.objects) {
        const int at = o.y * MAP_SIZE + o.x;
        if (o.type >= OBJECT_DOOR_FIRST && o.type < OBJECT_PUSHWALL) {
            // Kinds pair up, so kinds 4 and 5 both give lock 2; the low bit only sets the
            // orientation.
            lock[(size_t)at] = (o.type - OBJECT_DOOR_FIRST) >> 1;
        } else if (o.type < OBJECT_STATIC_FIRST) {
            // Any type below OBJECT_STATIC_FIRST is taken as the start, and if there are several
            // the last one listed wins. With none, start stays -1, the walk never runs and nothing
            // is reached.
            start = at;
        }
        thing[(size_t)at] = o.type;
    }
    Reach reach;
    bool grew = true;
    // This ends because grew is set only when a tile changes from unreached to reached, and there
    // are MAP_SIZE * MAP_SIZE tiles in all.
    while (grew && start >= 0) {
        grew = false;
        std::vector<int> stack{start};
        // seen starts fresh on each pass, so tiles turned away as locked in an earlier pass are
        // tried again.
        std::vector<bool> seen(MAP_SIZE * MAP_SIZE, false);
        seen[(size_t)start] = true;
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            if (!reach.reached[(size_t)at]) {
                reach.reached[(size_t)at] = true;
                grew = true;
            }
            const int type = thing[(size_t)at];
            // Standing on the static kind at offset 16, or on an actor of kinds 5 through 8, opens
            // gold locks from then on, later in this same pass included.
            reach.gold = reach.gold || type == OBJECT_STATIC_FIRST + 16 ||
                         (type >= OBJECT_ACTOR_FIRST + 5 && type <= OBJECT_ACTOR_FIRST + 8);
            reach.silver = reach.silver || type == OBJECT_STATIC_FIRST + 17 || type == OBJECT_ACTOR_FIRST + 9;
            static const int STEPS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
            for (const auto &step : STEPS) {
                const int x = at % MAP_SIZE + step[0], y = at / MAP_SIZE + step[1], next = y * MAP_SIZE + x;
                if (x < 0 || y < 0 || x >= MAP_SIZE || y >= MAP_SIZE || seen[(size_t)next] ||
                    tile_is_wall(level.tile(x, y))) {
                    continue;
                }
                const int t = thing[(size_t)next];
                // A static object blocks only if its kind's tile_bits include TILE_SOLID; any
                // other static is walked over.
                const bool blocked = t >= OBJECT_STATIC_FIRST && t < OBJECT_DOOR_FIRST &&
                                     (STATIC_KINDS[t - OBJECT_STATIC_FIRST].tile_bits & TILE_SOLID);
                const int l = lock[(size_t)next];
                // A lock number that is neither gold nor silver never blocks, so doors without
                // such a lock are always passable.
                const bool locked = (l == MAP_LOCK_GOLD && !reach.gold) || (l == MAP_LOCK_SILVER && !reach.silver);
                if (!blocked && !locked) {
                    seen[(size_t)next] = true;
                    stack.push_back(next);
                }
            }
        }
    }
    return reach;
}

// Exits are tested by their four neighbours rather than by their own tile, so an exit on a tile
// the walk never enters still counts as in reach.
static bool next_to_reached(const Reach &reach, int x, int y)
{
    static const int STEPS[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    for (const auto &step : STEPS) {
        const int nx = x + step[0], ny = y + step[1];
        if (nx >= 0 && ny >= 0 && nx < MAP_SIZE && ny < MAP_SIZE && reach.reached[(size_t)(ny * MAP_SIZE + nx)]) {
            return true;
        }
    }
    return false;
}

TEST(ShippedMaps, EveryLevelCanBeFinishedAndEveryPickupReached)
{
    for (const std::string &folder : scenario_folders(MAPS_ROOT)) {
        const ShippedScenario s = load(folder);
        for (size_t n = 0; n < s.read.size(); n++) {
            const ReadLevel &level = s.read[n];
            const Reach reach = explore(level);
            bool finishable = false;
            for (const MapObjectRecord &o : level.objects) {
                const bool on_reach = reach.reached[(size_t)(o.y * MAP_SIZE + o.x)];
                if (o.type == OBJECT_EXIT && next_to_reached(reach, o.x, o.y)) {
                    finishable = true;
                }
                // A reached boss of either kind is accepted in place of a reachable exit.
                if ((o.type == OBJECT_ACTOR_FIRST + ACTOR_ARMOURED_BOSS || o.type == OBJECT_ACTOR_FIRST + ACTOR_BOSS) &&
                    on_reach) {
                    finishable = true;
                }
                if (o.type == OBJECT_SECRET_EXIT) {
                    EXPECT_TRUE(next_to_reached(reach, o.x, o.y)) << s.levels[n].file << ": secret exit out of reach";
                }
                // Pickups are statics whose tile_bits include TILE_ITEMS; each must stand on a
                // tile the walk stood on, not merely beside one.
                const bool pickup = o.type >= OBJECT_STATIC_FIRST && o.type < OBJECT_DOOR_FIRST &&
                                    (STATIC_KINDS[o.type - OBJECT_STATIC_FIRST].tile_bits & TILE_ITEMS);
                if (pickup) {
                    EXPECT_TRUE(on_reach) << s.levels[n].file << ": pickup at " << (int)o.x << "," << (int)o.y
                                          << " out of reach";
                }
            }
            EXPECT_TRUE(finishable) << s.levels[n].file;
        }
    }
}

/* The main episode shows off every feature of the map format. */
TEST(ShippedMaps, MainEpisodeUsesEveryMapFeature)
{
    // The counts below are taken over all of the episode's levels together.
    const ShippedScenario s = load(MAIN_EPISODE);
    ASSERT_GE(s.levels.size(), 6u);
    std::set<int> door_kinds, static_kinds, actor_kinds, ambushers, push_directions;
    int exits = 0, secret_exits = 0, treasures = 0, doors_between_areas = 0;
    for (size_t n = 0; n < s.read.size(); n++) {
        const ReadLevel &level = s.read[n];
        for (const MapObjectRecord &o : level.objects) {
            if (o.type >= OBJECT_STATIC_FIRST && o.type < OBJECT_STATIC_FIRST + STATIC_KIND_COUNT) {
                static_kinds.insert(o.type - OBJECT_STATIC_FIRST);
                treasures += static_is_treasure(o.type - OBJECT_STATIC_FIRST);
            } else if (o.type >= OBJECT_DOOR_FIRST && o.type < OBJECT_PUSHWALL) {
                const int kind = o.type - OBJECT_DOOR_FIRST;
                door_kinds.insert(kind);
                // Odd kinds take the tiles below and above the door, even kinds those to its left
                // and right; an even kind at (10,4) compares (9,4) with (11,4). Areas come from
                // the low six bits of those tiles.
                const int ax = kind & 1 ? o.x : o.x - 1, ay = kind & 1 ? o.y + 1 : o.y;
                const int bx = kind & 1 ? o.x : o.x + 1, by = kind & 1 ? o.y - 1 : o.y;
                // The bool adds 1 only when the two sides lie in different areas.
                doors_between_areas += level.area_numbers[level.tile(ax, ay) & 63] !=
                                       level.area_numbers[level.tile(bx, by) & 63];
            } else if (o.type == OBJECT_PUSHWALL) {
                for (int d = 0; d < 4; d++) {
                    static const int DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
                    // A direction counts only when the pushwall has a record for it both at its
                    // own tile and one step on, with d 0 to 3 stepping y-1, x+1, y+1 and x-1.
                    if (find_pushwall_record(level.bsp, o.x, o.y, d) >= 0 &&
                        find_pushwall_record(level.bsp, o.x + DX[d], o.y + DY[d], d) >= 0) {
                        push_directions.insert(d);
                    }
                }
            } else if (o.type >= OBJECT_ACTOR_FIRST && o.type < OBJECT_ACTOR_FIRST + ACTOR_KIND_COUNT) {
                actor_kinds.insert(o.type - OBJECT_ACTOR_FIRST);
            } else if (o.type >= OBJECT_AMBUSH_FIRST && o.type < OBJECT_AMBUSH_FIRST + MAP_AMBUSH_KINDS) {
                // Ambush kinds are numbered as actor kinds, so they count toward actor_kinds too;
                // ambushers holds only the kinds placed as ambushes.
                actor_kinds.insert(o.type - OBJECT_AMBUSH_FIRST);
                ambushers.insert(o.type - OBJECT_AMBUSH_FIRST);
            }
            exits += o.type == OBJECT_EXIT;
            secret_exits += o.type == OBJECT_SECRET_EXIT;
        }
    }
    // Eight door kinds means four lock numbers, each in both orientations.
    EXPECT_EQ(door_kinds.size(), 8u);
    EXPECT_EQ(static_kinds.size(), (size_t)STATIC_KIND_COUNT);
    EXPECT_EQ(actor_kinds.size(), (size_t)ACTOR_KIND_COUNT);
    EXPECT_GE(ambushers.size(), 4u);
    EXPECT_EQ(push_directions.size(), 4u);
    EXPECT_GE(exits, 1);
    EXPECT_GE(secret_exits, 1);
    EXPECT_GE(treasures, 20);
    EXPECT_GE(doors_between_areas, 10);
}

/* A start that leads on through a single door, perhaps along corridors
 * between two doors, is a dead end: whatever hunts the hall it opens onto
 * comes down to it and corners the player there. The wandering hazards
 * cannot be shot with the guns a player starts with and touch through
 * walls, so none of them starts in such a dead end or in the hall it
 * opens onto. */
TEST(ShippedMaps, NoWanderingHazardWaitsAtTheMouthOfADeadEndStart)
{
    for (const std::string &folder : scenario_folders(MAPS_ROOT)) {
        const ShippedScenario s = load(folder);
        for (size_t n = 0; n < s.read.size(); n++) {
            const ReadLevel &level = s.read[n];
            /* The doors as pairs of area numbers, and where each kind of
             * thing starts. */
            std::vector<std::pair<int, int>> doors;
            std::set<int> hazard_areas;
            int start_area = -1;
            for (const MapObjectRecord &o : level.objects) {
                // Each object's area is read from the low six bits of the tile it stands on.
                const int area = level.area_numbers[level.tile(o.x, o.y) & 63];
                if (o.type >= OBJECT_DOOR_FIRST && o.type < OBJECT_PUSHWALL) {
                    const int kind = o.type - OBJECT_DOOR_FIRST;
                    const int ax = kind & 1 ? o.x : o.x - 1, ay = kind & 1 ? o.y + 1 : o.y;
                    const int bx = kind & 1 ? o.x : o.x + 1, by = kind & 1 ? o.y - 1 : o.y;
                    // Each door is kept as the pair of areas on its two sides, chosen by
                    // orientation as in the feature test.
                    doors.emplace_back(level.area_numbers[level.tile(ax, ay) & 63],
                                       level.area_numbers[level.tile(bx, by) & 63]);
                } else if (o.type < OBJECT_STATIC_FIRST) {
                    start_area = area;
                } else if ((o.type >= OBJECT_ACTOR_FIRST + LAST_ENEMY_KIND + 1 &&
                            o.type < OBJECT_ACTOR_FIRST + ACTOR_KIND_COUNT) ||
                           (o.type >= OBJECT_AMBUSH_FIRST + LAST_ENEMY_KIND + 1 &&
                            o.type < OBJECT_AMBUSH_FIRST + MAP_AMBUSH_KINDS)) {
                    // Hazards are actor kinds past LAST_ENEMY_KIND, whether placed plainly or as
                    // ambushes.
                    hazard_areas.insert(area);
                }
            }
            // Without a start the walk below has nowhere to begin, so the level fails outright.
            ASSERT_GE(start_area, 0) << s.levels[n].file;
            /* Walk out of a start with one door, on along areas with two
             * (the way in and the way on); the first area with more is the
             * hall the dead end opens onto. */
            std::set<int> walked{start_area};
            int area = start_area;
            size_t way_count = 0;
            for (;;) {
                int onward = -1;
                way_count = 0;
                // Counts every door that touches the current area; onward keeps the last of them
                // that leads to an area not yet walked.
                for (const auto &door : doors) {
                    if (door.first == area || door.second == area) {
                        const int next = door.first == area ? door.second : door.first;
                        way_count++;
                        onward = walked.count(next) ? onward : next;
                    }
                }
                // The start may have one door and each corridor two. More than that ends the walk
                // at a hall, and no unwalked neighbour ends it at a closed end. For a start 3 with
                // one door to 5, an area 5 with doors to 3 and 8, and an area 8 with four doors,
                // the walk visits 3, 5 and 8 and stops with way_count 4.
                if (way_count > (area == start_area ? 1u : 2u) || onward < 0) {
                    break;
                }
                walked.insert(onward);
                area = onward;
            }
            // Stopping in the start means it has several doors or none; a way_count of two or less
            // means the walk ran out of new areas instead of meeting a hall.
            if (area == start_area || way_count <= 2) {
                continue; /* no dead end, or one with no hall at its mouth */
            }
            // walked includes the hall itself, inserted before the loop counted its doors, so the
            // hall is checked along with the corridor and the start.
            for (int walked_area : walked) {
                EXPECT_FALSE(hazard_areas.count(walked_area))
                    << s.levels[n].file << ": a wandering hazard starts in area " << walked_area
                    << ", on the way out of a dead-end start";
            }
        }
    }
}

/* Level order: the secret exit leads to a level the normal exits never
 * reach, which returns to the main line; the last level ends the game
 * with the armoured lord. */
TEST(ShippedMaps, MainEpisodeLinksItsSecretLevelAndEndsWithTheLord)
{
    const ShippedScenario s = load(MAIN_EPISODE);
    std::set<int> main_line;
    int last = 0;
    // Follows next from level 0. A failed insert on a level already seen stops the loop, so a
    // cycle cannot spin forever, and last is the final level visited.
    for (int n = 0; n != LEVEL_NONE && main_line.insert(n).second; n = s.entries[(size_t)n].next) {
        last = n;
    }
    // The main line must end by reaching LEVEL_NONE, not by looping back.
    EXPECT_EQ(s.entries[(size_t)last].next, LEVEL_NONE);
    bool lord = false;
    for (const MapObjectRecord &o : s.read[(size_t)last].objects) {
        lord = lord || o.type == OBJECT_ACTOR_FIRST + ACTOR_ARMOURED_BOSS;
    }
    EXPECT_TRUE(lord);

    const int vault = level_index(s, "07-vault");
    ASSERT_GE(vault, 0);
    EXPECT_EQ(main_line.count(vault), 0u);
    EXPECT_EQ(s.entries[(size_t)level_index(s, "02-barracks")].secret, vault);
    EXPECT_EQ(s.entries[(size_t)vault].next, level_index(s, "03-cellars"));
    EXPECT_TRUE(s.levels[(size_t)level_index(s, "02-barracks")].has_secret_exit);
    for (size_t n = 0; n < s.entries.size(); n++) {
        // Each entry's song must be the one media_level_songs lists at that level's music index.
        EXPECT_EQ(s.entries[n].song, media_level_songs()[(size_t)(s.levels[n].music)]) << s.levels[n].file;
    }
}

/* Every picture an actor shows or drops is one the loader marks for its
 * level, so no actor or dropped item is ever invisible. */
TEST(ShippedMaps, ActorsFindTheirPicturesLoaded)
{
    for (const std::string &folder : scenario_folders(MAPS_ROOT)) {
        const ShippedScenario s = load(folder);
        for (size_t n = 0; n < s.read.size(); n++) {
            // One zero-initialised flag per shape number below 175.
            std::array<bool, 175> needed{};
            std::set<int> kinds;
            for (const MapObjectRecord &o : s.read[n].objects) {
                if (o.type >= OBJECT_STATIC_FIRST && o.type < OBJECT_STATIC_FIRST + STATIC_KIND_COUNT) {
                    needed[STATIC_KINDS[o.type - OBJECT_STATIC_FIRST].shape] = true;
                } else if (o.type >= OBJECT_ACTOR_FIRST && o.type < OBJECT_ACTOR_FIRST + ACTOR_KIND_COUNT) {
                    kinds.insert(o.type - OBJECT_ACTOR_FIRST);
                } else if (o.type >= OBJECT_AMBUSH_FIRST && o.type < OBJECT_AMBUSH_FIRST + MAP_AMBUSH_KINDS) {
                    kinds.insert(o.type - OBJECT_AMBUSH_FIRST);
                }
            }
            for (int kind : kinds) {
                for (int shape = 1; shape < (int)needed.size(); shape++) {
                    // For each kind present, every shape that actor_kind_shows_shape reports is
                    // marked; shape 0 is never marked or checked.
                    needed[(size_t)shape] = needed[(size_t)shape] || actor_kind_shows_shape(kind, shape);
                }
            }
            for (int kind : kinds) {
                for (const ShapeRange &range : ACTOR_KIND_STATE_SHAPES[kind]) {
                    // A range starting at 0 or below ends at once, because the loop also requires
                    // shape > 0.
                    for (int shape = range.first; shape <= range.last && shape > 0; shape++) {
                        EXPECT_TRUE(needed[(size_t)shape]) << s.levels[n].file << ": kind " << kind << " shape " << shape;
                    }
                }
                // A drop of 0 means the kind drops nothing, and it is not checked.
                if (ACTOR_KIND_DROP[kind]) {
                    EXPECT_TRUE(needed[ACTOR_KIND_DROP[kind]]) << s.levels[n].file << ": drop of kind " << kind;
                }
            }
        }
    }
}
