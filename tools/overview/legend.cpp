/*
 * Writes the legend beside the overview map: a title, a line of level totals, then Map, Items and
 * Actors sections, each entry a sample tile drawn with the symbol routines next to its label. A
 * LegendPen carries the canvas and a pen position that each text, heading and entry call moves
 * down, so sections stack in the order they are called. Item and actor counts are taken from world
 * and the totals from game_state, so the level must already be loaded when draw_overview_legend
 * runs.
 */
#include "overview/legend.h"

#include "assets/map_objects.h"
#include "dataset/levels/map_legend.h"
#include "overview/overview.h"
#include "overview/symbols.h"
#include "state/game_state.h"
#include "state/world.h"

#include <string>

constexpr int T = OVERVIEW_TILE;
// One tile plus 3 pixels between entries.
constexpr int LINE = T + 3;
constexpr int SECTION_GAP = 10;
constexpr int LABEL_INDENT = T + 8;
constexpr Rgb SAMPLE_WALL = {104, 104, 110};

namespace {

struct LegendPen {
    RgbCanvas &canvas;
    int x, y;

    void text(const std::string &line, Rgb colour = OVERVIEW_TEXT)
    {
        draw_text(canvas, x, y, line, colour);
        // Each text line moves the pen 16 pixels down.
        y += TEXT_LINE_HEIGHT + 2;
    }
    void heading(const std::string &line)
    {
        // Leaves a gap, writes the dim heading, then draws a one-pixel rule just under its text
        // that stops 12 pixels short of OVERVIEW_WIDTH.
        y += SECTION_GAP;
        text(line, OVERVIEW_DIM_TEXT);
        canvas.fill(x, y - 3, OVERVIEW_WIDTH - x - 12, 1, OVERVIEW_GRID);
        y += 2;
    }
    /* A mark drawn on its own tile at the start of the line, then its
     * label, centred on the tile. */
    template <typename Draw>
    void entry(Draw draw, const std::string &label)
    {
        draw(x, y);
        // Offsetting by (T - 12) / 2 - 1 centres a roughly 12-pixel line of text on the tile.
        draw_text(canvas, x + LABEL_INDENT, y + (T - 12) / 2 - 1, label, OVERVIEW_TEXT);
        y += LINE;
    }
};

std::string plural(int n, const char *one, const char *many)
{
    // Count and word: 1 gives "1 enemy", while 0 and 3 give "0 enemies" and "3 enemies".
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

static void describe_map(LegendPen &legend)
{
    RgbCanvas &c = legend.canvas;
    legend.heading("Map");
    legend.entry([&](int x, int y) { draw_floor(c, x, y); }, "floor");
    legend.entry([&](int x, int y) { c.fill(x, y, T, T, SAMPLE_WALL); },
                 "wall: a miniature of its texture;");
    legend.text("        darker where it touches no floor", OVERVIEW_DIM_TEXT);
    static const char *const LOCKS[4] = {"door", "gold door (needs the gold key)", "silver door (needs the silver key)",
                                         "iron door"};
    // Each lock index is passed to draw_door along with lock & 1, so the four samples alternate
    // that last argument.
    for (int lock = 0; lock < 4; lock++) {
        legend.entry(
            [&](int x, int y) {
                draw_floor(c, x, y);
                draw_door(c, x, y, lock, lock & 1);
            },
            LOCKS[lock]);
    }
    // The inner lambda captures colour by value because marked's parameter is gone once marked
    // returns.
    auto marked = [&](Rgb colour) {
        return [&c, colour](int x, int y) {
            c.fill(x, y, T, T, SAMPLE_WALL);
            draw_wall_mark(c, x, y, colour);
        };
    };
    legend.entry(marked(OVERVIEW_PUSHWALL), "pushwall (secret wall)");
    legend.entry(marked(OVERVIEW_EXIT), "exit switch");
    legend.entry(marked(OVERVIEW_SECRET_EXIT), "secret exit switch");
    legend.entry(
        [&](int x, int y) {
            draw_floor(c, x, y);
            draw_start(c, x, y, 128);
        },
        "player's start, facing the way it points");
}

static void describe_items(LegendPen &legend)
{
    // Counts placed items per kind; shapes with no kind, a negative result, are left out.
    int counts[STATIC_KIND_COUNT] = {};
    for (int i = 0; i < world.static_count; i++) {
        const int kind = static_kind_of_shape(world.statics[i].type);
        if (kind >= 0) {
            counts[kind]++;
        }
    }
    legend.heading("Items");
    bool any = false;
    // Walking uses in the outer loop keeps kinds of the same use together; only kinds present on
    // the level get a line.
    for (int use = 0; use < ITEM_USE_COUNT; use++) {
        for (int kind = 0; kind < STATIC_KIND_COUNT; kind++) {
            if (counts[kind] == 0 || item_use(kind) != use) {
                continue;
            }
            any = true;
            legend.entry(
                [&](int x, int y) {
                    draw_floor(legend.canvas, x, y);
                    draw_item(legend.canvas, x, y, (ItemUse)use);
                },
                std::to_string(counts[kind]) + "  " + static_kind_name(kind) + "  (" + item_use_name((ItemUse)use) +
                    ")");
        }
    }
    if (!any) {
        legend.text("none", OVERVIEW_DIM_TEXT);
    }
}

static void describe_actors(LegendPen &legend)
{
    int counts[ACTOR_KIND_COUNT] = {}, ambushing[ACTOR_KIND_COUNT] = {};
    // Entry 0 is not counted, and actors whose kind is out of range are ignored.
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &a = world.actors[i];
        if (a.kind >= 0 && a.kind < ACTOR_KIND_COUNT) {
            counts[a.kind]++;
            ambushing[a.kind] += (a.flags & ACTOR_AMBUSH) ? 1 : 0;
        }
    }
    legend.heading("Actors");
    bool any = false;
    for (int kind = 0; kind < ACTOR_KIND_COUNT; kind++) {
        if (counts[kind] == 0) {
            continue;
        }
        any = true;
        std::string label = std::to_string(counts[kind]) + "  " + actor_kind_name(kind);
        if (ambushing[kind]) {
            label += "  (" + std::to_string(ambushing[kind]) + " in ambush)";
        }
        legend.entry(
            [&](int x, int y) {
                draw_floor(legend.canvas, x, y);
                // The sample shows the ambush mark only when every actor of that kind waits in
                // ambush.
                draw_actor(legend.canvas, x, y, kind, ambushing[kind] == counts[kind]);
            },
            label);
    }
    if (!any) {
        legend.text("none", OVERVIEW_DIM_TEXT);
    }
    legend.text("A white ring: waits in ambush until it sees you.", OVERVIEW_DIM_TEXT);
    legend.text("Every actor is there at every difficulty; none", OVERVIEW_DIM_TEXT);
    legend.text("faces a way until it wakes and turns to you.", OVERVIEW_DIM_TEXT);
}

void draw_overview_legend(RgbCanvas &canvas, const std::string &title, int level)
{
    // The pen starts at the legend column, 2 pixels above the map's top.
    LegendPen legend = {canvas, OVERVIEW_LEGEND_LEFT, OVERVIEW_MAP_TOP - 2};
    legend.text(title);
    const GameState &g = game_state;
    legend.text("Level " + std::to_string(level) + ":  " + plural(g.kills_total, "enemy", "enemies") + ",  " +
                    plural(g.treasures_total, "treasure", "treasures") + ",  " +
                    plural(g.secrets_total, "secret", "secrets"),
                OVERVIEW_DIM_TEXT);
    // The call order is the sections' order down the legend.
    describe_map(legend);
    describe_items(legend);
    describe_actors(legend);
}
