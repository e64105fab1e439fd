/*
 * Turns one parsed text map into the game's map resource bytes. compile_level runs its passes in a
 * fixed order over one shared Compilation. First it turns characters into tile meanings and layout
 * cells, numbers the doors, places the pushwalls and counts the things. Only while no error has
 * been raised does it go on to assign area codes, give the warnings, build the partition tree from
 * the wall faces and write tiles, objects and records. Errors name the file, the line and the
 * column; a level passes when the error count has not grown. compile_level_text parses the text
 * first and clears the map bytes on any error.
 */
#include "dataset/levels/level_compiler.h"

#include "dataset/levels/bsp_builder.h"
#include "dataset/levels/level_layout.h"
#include "dataset/levels/level_reader.h"
#include "dataset/levels/wall_faces.h"

#include <memory>
#include <numeric>

// State shared by every pass. meanings keeps each tile's legend entry; layout holds the cells the
// later passes change; code_count and area_numbers are set by assign_areas.
struct Compilation {
    const MapText &text;
    Diagnostics &diagnostics;
    LevelLayout layout;
    TileMeaning meanings[MAP_SIZE * MAP_SIZE];
    int code_count = 0;
    uint8_t area_numbers[AREA_COUNT] = {};

    const TileMeaning &meaning(int x, int y) const { return meanings[y * MAP_SIZE + x]; }
    int line_of(int y) const { return y < (int)text.rows.size() ? text.rows[(size_t)y].line : 0; }
    void error_at(int x, int y, const std::string &message)
    {
        diagnostics.error(text.file, line_of(y), "column " + std::to_string(x + 1) + ": " + message);
    }
    void warning_at(int x, int y, const std::string &message)
    {
        diagnostics.warning(text.file, line_of(y), "column " + std::to_string(x + 1) + ": " + message);
    }
    // floor is false outside the map; solid leaves the bounds to LevelLayout::open.
    bool floor(int x, int y) const { return LevelLayout::inside(x, y) && layout.at(x, y).kind == CELL_FLOOR; }
    bool solid(int x, int y) const { return !layout.open(x, y); }
};

/* Every tile from its character; outside the rows, rock. */
static void resolve_tiles(Compilation &c)
{
    const MapText &text = c.text;
    TileMeaning rock;
    rock.cell = CELL_WALL;
    rock.pair = (int8_t)text.fill_pair;
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            TileMeaning meaning = rock;
            // Characters past the end of a row, and rows past the end of the text, stay rock.
            if (y < (int)text.rows.size() && x < (int)text.rows[(size_t)y].text.size()) {
                const char ch = text.rows[(size_t)y].text[(size_t)x];
                // A negative char is refused before it is used as an index; the tile stays rock
                // after the error.
                if (ch < 0 || !text.legend.defined[(int)ch]) {
                    c.error_at(x, y, std::string("no tile '") + ch + "' in the legend");
                } else {
                    meaning = text.legend.meanings[(int)ch];
                }
            }
            // Rock from the legend becomes wall with the map's fill pair, the same as tiles
            // outside the rows.
            if (meaning.cell == CELL_ROCK) {
                meaning.cell = CELL_WALL;
                meaning.pair = (int8_t)text.fill_pair;
            }
            c.meanings[y * MAP_SIZE + x] = meaning;
            LayoutCell &cell = c.layout.at(x, y);
            cell.kind = meaning.cell;
            cell.pair = meaning.pair;
        }
    }
    // Runs after the whole grid is filled. The door and pushwall passes scan only tiles 1 to 62
    // and read their neighbours.
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            if (c.layout.open(x, y) && (x == 0 || y == 0 || x == MAP_SIZE - 1 || y == MAP_SIZE - 1)) {
                c.error_at(x, y, "the outermost tiles of the 64 x 64 map must be walls");
            }
        }
    }
}

static void number_doors(Compilation &c)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        for (int x = 1; x < MAP_SIZE - 1; x++) {
            LayoutCell &cell = c.layout.at(x, y);
            if (cell.kind != CELL_DOOR) {
                continue;
            }
            // A west-east door needs open tiles left and right and solid tiles above and below; a
            // south-north door needs the reverse.
            const bool west_east = c.layout.open(x - 1, y) && c.layout.open(x + 1, y) && c.solid(x, y - 1) &&
                                   c.solid(x, y + 1);
            const bool south_north = c.layout.open(x, y - 1) && c.layout.open(x, y + 1) && c.solid(x - 1, y) &&
                                     c.solid(x + 1, y);
            if (!west_east && !south_north) {
                c.error_at(x, y, "a door needs open tiles on two opposite sides and walls on the other two");
                continue;
            }
            // Both sides must be floor proper; a door or pushwall counts as open but fails here.
            const bool onto_floor = south_north ? c.floor(x, y + 1) && c.floor(x, y - 1)
                                                : c.floor(x - 1, y) && c.floor(x + 1, y);
            if (!onto_floor) {
                c.error_at(x, y, "a door must open onto floor on both sides, not onto a door or a pushwall");
                continue;
            }
            // At most MAX_DOORS doors; every door past the limit gets its own error.
            if (c.layout.doors.size() == MAX_DOORS) {
                c.error_at(x, y, "more than 64 doors");
                continue;
            }
            // Doors are numbered in reading order, the same order write_objects emits them in.
            cell.door = (int8_t)c.layout.doors.size();
            // The side codes stay 0 until assign_areas fills them in.
            c.layout.doors.push_back({x, y, door_kind(c.meaning(x, y).lock, south_north), 0, 0});
        }
    }
}

static void place_pushwalls(Compilation &c)
{
    for (int y = 1; y < MAP_SIZE - 1; y++) {
        for (int x = 1; x < MAP_SIZE - 1; x++) {
            LayoutCell &cell = c.layout.at(x, y);
            if (cell.kind != CELL_PUSHWALL) {
                continue;
            }
            const MapDirection d = c.meaning(x, y).direction;
            const int dx = MAP_STEP_DX[d], dy = MAP_STEP_DY[d];
            const std::string way = direction_name(d);
            // The block is pushed from the tile opposite its direction; for east that is (x-1, y).
            if (!c.floor(x - dx, y - dy)) {
                c.error_at(x, y, "a pushwall moving " + way + " is pushed from the tile on its other side, which must be floor");
                continue;
            }
            bool clear = true;
            // The block slides two tiles, so both tiles ahead must be floor with nothing on them.
            for (int step = 1; step <= 2; step++) {
                const int tx = x + dx * step, ty = y + dy * step;
                clear = clear && c.floor(tx, ty) && c.meaning(tx, ty).thing == THING_NONE;
            }
            if (!clear) {
                c.error_at(x, y, "a pushwall moving " + way + " needs two tiles of bare floor " + way + " of it");
                continue;
            }
            /* The block shows only the face it was pushed by. */
            const int rx = x + 2 * dx, ry = y + 2 * dy;
            // Swapping dx and dy gives the crosswise step: for east (1,0) the rest tile's sides
            // are (rx, ry+1) and (rx, ry-1).
            if (!c.solid(rx + dx, ry + dy) || !c.solid(rx + dy, ry + dx) || !c.solid(rx - dy, ry - dx)) {
                c.error_at(x, y, "a pushwall comes to rest two tiles " + way +
                                     " of its place, which must have walls on its three other sides");
                continue;
            }
            /* Its sides are never drawn: it must stand in a wall. */
            if (!c.solid(x - dy, y - dx) || !c.solid(x + dy, y + dx)) {
                c.error_at(x, y, "a pushwall stands in a wall: the tiles beside it, across the way it moves, must be walls");
                continue;
            }
            // An unset pair is taken from the wall beside it; moving east that is the tile at (x,
            // y-1).
            if (cell.pair == PAIR_UNSET) {
                cell.pair = (int8_t)c.layout.at(x - dy, y - dx).pair;
            }
            c.layout.pushwalls.push_back({x, y, d, cell.pair, 0});
        }
    }
}

/* The game loads only the textures of pairs that wall tiles use. */
static void check_pushwall_textures_loaded(Compilation &c)
{
    bool used[WALL_PAIR_COUNT] = {};
    for (const LayoutCell &cell : c.layout.cells) {
        // Pushwall cells are not counted, so a pushwall cannot load its own texture.
        if (cell.kind == CELL_WALL || cell.kind == CELL_EXIT || cell.kind == CELL_SECRET_EXIT) {
            used[cell.pair] = true;
        }
    }
    for (const LayoutPushwall &pushwall : c.layout.pushwalls) {
        if (!used[pushwall.pair]) {
            c.error_at(pushwall.x, pushwall.y,
                       std::string("no wall of the map uses the pushwall's texture '") + wall_pair_name(pushwall.pair) +
                           "', so the game would not load it");
        }
    }
}

static void flood_code(Compilation &c, int x0, int y0, uint8_t code, std::vector<bool> &done)
{
    // Iterative fill with an explicit stack. Tiles are marked when pushed, so each tile is pushed
    // once. Only floor spreads the fill, so doors and pushwalls bound a region.
    std::vector<int> stack{y0 * MAP_SIZE + x0};
    done[(size_t)stack.back()] = true;
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        c.layout.cells[at].code = code;
        for (int d = 0; d < 4; d++) {
            const int x = at % MAP_SIZE + MAP_STEP_DX[d], y = at / MAP_SIZE + MAP_STEP_DY[d];
            if (c.floor(x, y) && !done[(size_t)(y * MAP_SIZE + x)]) {
                done[(size_t)(y * MAP_SIZE + x)] = true;
                stack.push_back(y * MAP_SIZE + x);
            }
        }
    }
}

static int find_root(std::vector<int> &parent, int i)
{
    // Path halving: each step points a node at its grandparent, which shortens later searches.
    while (parent[(size_t)i] != i) {
        parent[(size_t)i] = parent[(size_t)parent[(size_t)i]];
        i = parent[(size_t)i];
    }
    return i;
}

static void assign_areas(Compilation &c)
{
    std::vector<bool> done(MAP_SIZE * MAP_SIZE, false);
    int count = 0;
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            if (c.floor(x, y) && !done[(size_t)(y * MAP_SIZE + x)]) {
                // Codes are given in reading order of each region's first tile. Masking keeps the
                // byte in range; a count past AREA_COUNT is refused below anyway.
                flood_code(c, x, y, (uint8_t)(count & 63), done);
                count++;
            }
        }
    }
    if (count > (int)AREA_COUNT) {
        c.diagnostics.error(c.text.file, c.text.map_line,
                            "the map has " + std::to_string(count) +
                                " separate regions of floor; the game tells 64 apart (doors and pushwalls "
                                "separate regions)");
        // On this error code_count stays 0 and area_numbers stays all zero.
        return;
    }
    c.code_count = count;
    for (LayoutDoor &door : c.layout.doors) {
        /* Side a is west (or south), side b east (or north). */
        const bool south_north = door.kind & 1;
        // South-north doors have side a at y+1 and side b at y-1; west-east doors have a at x-1
        // and b at x+1. The door tile itself takes side a's code.
        door.side_a = south_north ? c.layout.at(door.x, door.y + 1).code : c.layout.at(door.x - 1, door.y).code;
        door.side_b = south_north ? c.layout.at(door.x, door.y - 1).code : c.layout.at(door.x + 1, door.y).code;
        c.layout.at(door.x, door.y).code = door.side_a;
    }
    std::vector<int> parent((size_t)count);
    std::iota(parent.begin(), parent.end(), 0);
    for (LayoutPushwall &pushwall : c.layout.pushwalls) {
        const int dx = MAP_STEP_DX[pushwall.direction], dy = MAP_STEP_DY[pushwall.direction];
        pushwall.approach_code = c.layout.at(pushwall.x - dx, pushwall.y - dy).code;
        const uint8_t beyond = c.layout.at(pushwall.x + dx, pushwall.y + dy).code;
        c.layout.at(pushwall.x, pushwall.y).code = beyond;
        // The pushwall tile takes the code beyond it, and the regions before and behind it are
        // joined, so both get one area number.
        parent[(size_t)find_root(parent, beyond)] = find_root(parent, pushwall.approach_code);
    }
    std::vector<int> number_of_root((size_t)count, -1);
    int numbers = 0;
    // Area numbers are packed in order of first code: codes 0, 1, 2 with 2 joined to 0 become 0,
    // 1, 0.
    for (int code = 0; code < count; code++) {
        const int root = find_root(parent, code);
        if (number_of_root[(size_t)root] < 0) {
            number_of_root[(size_t)root] = numbers++;
        }
        c.area_numbers[code] = (uint8_t)number_of_root[(size_t)root];
    }
}

/* The sliding block is drawn from the side it is pushed from only; from
 * behind it would be invisible. */
static void check_pushwalls_hide_their_secret(Compilation &c)
{
    // Only doors join regions here. If the floor behind a pushwall is already joined to its
    // approach, it can be reached without passing the block.
    std::vector<int> parent((size_t)c.code_count);
    std::iota(parent.begin(), parent.end(), 0);
    for (const LayoutDoor &door : c.layout.doors) {
        parent[(size_t)find_root(parent, door.side_a)] = find_root(parent, door.side_b);
    }
    for (const LayoutPushwall &pushwall : c.layout.pushwalls) {
        // assign_areas gave the pushwall tile the code of the floor beyond it.
        const uint8_t beyond = c.layout.at(pushwall.x, pushwall.y).code;
        if (find_root(parent, beyond) == find_root(parent, pushwall.approach_code)) {
            c.warning_at(pushwall.x, pushwall.y,
                         "the floor behind this pushwall can be reached another way, from where the sliding "
                         "block cannot be seen");
        }
    }
}

static void check_switches(Compilation &c)
{
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const CellKind kind = c.layout.at(x, y).kind;
            if (kind != CELL_EXIT && kind != CELL_SECRET_EXIT) {
                continue;
            }
            bool reachable = false;
            for (int d = 0; d < 4; d++) {
                // A switch must have floor on at least one of its four sides.
                reachable = reachable || c.floor(x + MAP_STEP_DX[d], y + MAP_STEP_DY[d]);
            }
            if (!reachable) {
                c.error_at(x, y, "a switch must face a floor tile to be used from");
            }
        }
    }
}

struct ThingCounts {
    int starts = 0, statics = 0, actors = 0;
    int start_line = 0;
    bool kind_present[ACTOR_KIND_COUNT] = {};
    bool static_present[STATIC_KIND_COUNT] = {};
    bool exit = false, secret_exit = false;
};

static void count_things(Compilation &c, ThingCounts &counts)
{
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const TileMeaning &m = c.meaning(x, y);
            // Exits are noted from every tile, before floor tiles are singled out.
            counts.exit = counts.exit || m.cell == CELL_EXIT;
            counts.secret_exit = counts.secret_exit || m.cell == CELL_SECRET_EXIT;
            if (m.cell != CELL_FLOOR) {
                continue;
            }
            switch (m.thing) {
            case THING_START:
                // The second start names the first start's line. start_line then moves to the
                // newest start, so a third start names the second's line.
                if (counts.starts++ > 0) {
                    c.error_at(x, y, "a second player start (the first is on line " +
                                         std::to_string(counts.start_line) + ")");
                }
                counts.start_line = c.line_of(y);
                break;
            case THING_STATIC:
                // Only the object that passes the limit is reported: the (MAX_STATICS + 1)th
                // static.
                if (counts.statics++ == MAX_STATICS) {
                    c.error_at(x, y, "more than 400 static objects");
                }
                counts.static_present[m.thing_kind] = true;
                break;
            case THING_ACTOR:
                // The error comes when the count reaches MAX_ACTORS, so at most MAX_ACTORS - 1
                // actors are allowed.
                if (counts.actors++ == (MAX_ACTORS - 1)) {
                    c.error_at(x, y, "more than 127 actors");
                }
                counts.kind_present[m.thing_kind] = true;
                break;
            case THING_NONE:
                break;
            }
        }
    }
    if (counts.starts == 0) {
        c.diagnostics.error(c.text.file, c.text.map_line, "the map has no player start");
    }
}

static void check_pictures_and_keys(Compilation &c, const ThingCounts &counts)
{
    const std::string file = c.text.file;
    const int line = c.text.map_line;
    if (counts.kind_present[12] && !counts.kind_present[4]) {
        c.diagnostics.error(file, line,
                            "a double shows a zealot's pictures, which the game loads only when a zealot is on the "
                            "level too");
    }
    // A key counts as present when a static object or an actor kind that supplies it is on the
    // level.
    bool gold_source = counts.static_present[16], silver_source = counts.static_present[17] || counts.kind_present[9];
    for (int kind = 5; kind <= 8; kind++) {
        gold_source = gold_source || counts.kind_present[kind];
    }
    for (const LayoutDoor &door : c.layout.doors) {
        // A door's kind keeps the lock above its low orientation bit.
        const int lock = door.kind >> 1;
        if ((lock == MAP_LOCK_GOLD && !gold_source) || (lock == MAP_LOCK_SILVER && !silver_source)) {
            c.warning_at(door.x, door.y,
                         std::string("no ") + (lock == MAP_LOCK_GOLD ? "gold" : "silver") +
                             " key on the level opens this door");
        }
    }
    if (!counts.exit && !counts.kind_present[ACTOR_ARMOURED_BOSS] && !counts.kind_present[ACTOR_BOSS]) {
        c.diagnostics.warning(file, line, "the level has no exit switch and no lord whose death ends it");
    }
}

/* The tile bytes and area table of the map resource. */
static void write_tiles(const Compilation &c, Bytes &map)
{
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const LayoutCell &cell = c.layout.at(x, y);
            // Open tiles hold their area code; walls hold TILE_WALL_FIRST plus their pair.
            map.push_back(c.layout.open(x, y) ? cell.code : (uint8_t)(TILE_WALL_FIRST + cell.pair));
        }
    }
    // The area table of AREA_COUNT bytes follows the MAP_SIZE × MAP_SIZE tile bytes.
    for (size_t code = 0; code < AREA_COUNT; code++) {
        map.push_back(c.area_numbers[code]);
    }
}

/* Objects in reading order, so door numbers follow the rows. */
static uint32_t write_objects(const Compilation &c, Bytes &map)
{
    uint32_t count = 0;
    for (int y = 0; y < MAP_SIZE; y++) {
        for (int x = 0; x < MAP_SIZE; x++) {
            const LayoutCell &cell = c.layout.at(x, y);
            const TileMeaning &m = c.meaning(x, y);
            int type = -1;
            if (cell.kind == CELL_DOOR) {
                type = OBJECT_DOOR_FIRST + c.layout.doors[(size_t)cell.door].kind;
            } else if (cell.kind == CELL_PUSHWALL) {
                type = OBJECT_PUSHWALL;
            } else if (cell.kind == CELL_EXIT || cell.kind == CELL_SECRET_EXIT) {
                type = cell.kind == CELL_EXIT ? OBJECT_EXIT : OBJECT_SECRET_EXIT;
            } else if (cell.kind == CELL_FLOOR && m.thing == THING_START) {
                type = OBJECT_START_FIRST + (int)m.direction;
            } else if (cell.kind == CELL_FLOOR && m.thing == THING_STATIC) {
                type = OBJECT_STATIC_FIRST + m.thing_kind;
            } else if (cell.kind == CELL_FLOOR && m.thing == THING_ACTOR) {
                type = (m.ambush ? OBJECT_AMBUSH_FIRST : OBJECT_ACTOR_FIRST) + m.thing_kind;
            }
            if (type < 0) {
                continue;
            }
            // Each object is x, y and type bytes; a pushwall adds its pair plus one.
            put_u8(map, (uint32_t)x);
            put_u8(map, (uint32_t)y);
            put_u8(map, (uint32_t)type);
            if (type == OBJECT_PUSHWALL) {
                put_u8(map, (uint32_t)(cell.pair + 1));
            }
            count++;
        }
    }
    return count;
}

static Bytes write_map(const Compilation &c, const std::vector<BspRecord> &records)
{
    Bytes map;
    write_tiles(c, map);
    // Zero padding up to MAP_MIN_LENGTH places the objects at a fixed offset and leaves room for
    // the header.
    map.resize(MAP_MIN_LENGTH, 0);
    const uint32_t object_count = write_objects(c, map);
    // Padding to an even length puts the records at an even offset.
    pad_to(map, 2);
    const size_t bsp_offset = map.size();
    for (const BspRecord &r : records) {
        // Six bytes per record, in this field order.
        for (uint8_t b : {r.plane, r.flags, r.start, r.end, r.row, r.area}) {
            map.push_back(b);
        }
    }
    // The header is written last, because the object count and the record offset are known only
    // now: object count, object offset, record count, record offset.
    patch_le16(map, MAP_HEADER_AT, object_count);
    patch_le16(map, MAP_HEADER_AT + 2, MAP_MIN_LENGTH);
    patch_le16(map, MAP_HEADER_AT + 4, (uint32_t)records.size());
    patch_le16(map, MAP_HEADER_AT + 6, (uint32_t)bsp_offset);
    return map;
}

/* Pushwalls paint their texture on the tiles around them unless another
 * got there first; each must find its own texture where its faces are. */
static void check_pushwall_paint(Compilation &c, const Bytes &map)
{
    ReadLevel read;
    std::string error;
    // Reads the bytes back the way the checks do; if they cannot be read, the paint check is
    // skipped.
    if (!read_level_map(map, read, error)) {
        return;
    }
    for (const LayoutPushwall &pushwall : c.layout.pushwalls) {
        const bool vertical = pushwall.direction == MAP_EAST || pushwall.direction == MAP_WEST;
        // The starting tile and the two tiles the block slides across.
        for (int step = 0; step < 3; step++) {
            const int x = pushwall.x + MAP_STEP_DX[pushwall.direction] * step;
            const int y = pushwall.y + MAP_STEP_DY[pushwall.direction] * step;
            const uint8_t shown = vertical ? read.wall_rows[64 + x][y] : read.wall_rows[y][x];
            // A vertical face shows texture 2 × pair + 1 and a horizontal one 2 × pair: pair 5
            // moving east wants 11.
            const uint8_t wanted = (uint8_t)(2 * pushwall.pair + (vertical ? 1 : 0));
            if (shown != wanted) {
                c.error_at(pushwall.x, pushwall.y,
                           "another pushwall within two tiles paints its own texture where this one slides; "
                           "give them the same texture or move them apart");
                break;
            }
        }
    }
}

static std::string stem_of(const std::string &file)
{
    // Cuts at the last '/' or '\\'. ".txt" is removed only if something is left, so "a.txt" gives
    // "a" but ".txt" stays as it is.
    const size_t slash = file.find_last_of("/\\");
    std::string stem = slash == std::string::npos ? file : file.substr(slash + 1);
    if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".txt") == 0) {
        stem.resize(stem.size() - 4);
    }
    return stem;
}

bool compile_level(const MapText &text, CompiledLevel &level, Diagnostics &diagnostics)
{
    const int errors_before = diagnostics.errors;
    // The unique_ptr frees the Compilation on return.
    std::unique_ptr<Compilation> c(new Compilation{text, diagnostics, {}, {}, 0, {}});
    resolve_tiles(*c);
    number_doors(*c);
    place_pushwalls(*c);
    check_pushwall_textures_loaded(*c);
    check_switches(*c);
    ThingCounts counts;
    count_things(*c, counts);
    // Area codes need a layout with no errors; later passes read the codes.
    if (diagnostics.errors == errors_before) {
        assign_areas(*c);
    }
    if (diagnostics.errors == errors_before) {
        check_pushwalls_hide_their_secret(*c);
        check_pictures_and_keys(*c, counts);
    }
    // Without a clean layout no tree is built and level.map is left as it was.
    if (diagnostics.errors == errors_before) {
        std::vector<BspRecord> records;
        std::string error;
        if (!build_partition_tree(collect_wall_segments(c->layout), records, error)) {
            diagnostics.error(text.file, text.map_line, error);
        } else {
            level.map = write_map(*c, records);
            // The paint check needs the written bytes, so it runs after write_map.
            check_pushwall_paint(*c, level.map);
        }
    }

    // The level's details are filled in even when compilation fails.
    level.file = text.file;
    level.stem = stem_of(text.file);
    level.name = text.name;
    level.floor_digits[0] = text.floor_digits[0];
    level.floor_digits[1] = text.floor_digits[1];
    level.par_seconds = text.par_seconds;
    level.music = text.music;
    level.next = text.next;
    level.secret = text.secret;
    level.has_secret_exit = counts.secret_exit;
    return diagnostics.errors == errors_before;
}

bool compile_level_text(const std::string &file, const std::string &text, CompiledLevel &level,
                        Diagnostics &diagnostics)
{
    const int errors_before = diagnostics.errors;
    MapText map;
    parse_map_text(file, text, map, diagnostics);
    /* A mistake in the header lines leaves the rows to check, so that every
     * mistake of the file is reported in one run. */
    if (map.rows_readable) {
        // Rows that cannot be read skip compilation, but the header errors are still reported.
        compile_level(map, level, diagnostics);
    }
    if (diagnostics.errors != errors_before) {
        // Any error from parsing or compiling clears the map, so a failed level carries no partial
        // bytes.
        level.map.clear();
        return false;
    }
    return true;
}
