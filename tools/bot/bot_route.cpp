/* Where the bot goes when it is not fighting, and how it walks there: the
 * items it needs, in the order they matter, then the exit, then the last
 * enemies and the unseen tiles; and the steps along the search, opening
 * doors and pushing secret walls on the way. */
#include "bot/bot_shared.h"

#include "platform/input.h"
#include "world/items.h"
#include "world/weapons.h"

/* How many steps away an item may lie for each kind of need. */
constexpr int NEED_STEPS = 40;
constexpr int HANDY_STEPS = 10;
constexpr int URGENT_STEPS = 60;
/* What it counts as short of while playing, and before it leaves. */
constexpr uint16_t LOW_HEALTH = 60;
constexpr uint16_t LOW_AMMO = 40;
constexpr uint16_t STOCK_HEALTH = 90;
constexpr uint16_t STOCK_AMMO = 60;
/* Against a missile thrower every bullet and flame counts. */
constexpr uint16_t THROWER_AMMO = 80;
/* Passes without moving before the step it tried is avoided for a while. */
constexpr uint32_t STUCK_PASSES = 90;
constexpr uint32_t AVOID_PASSES = 600;
/* Heading of each step direction: north, east, south, west. */
constexpr int STEP_HEADING[4] = {128, 0, 384, 256};

static bool is_bullets(uint16_t type)
{
    return type == ITEM_BACKPACK || type == ITEM_AMMO_BOX || type == ITEM_CLIP;
}

static bool is_health(uint16_t type)
{
    return type == ITEM_FIRST_AID || type == ITEM_MEAL || type == ITEM_MEDKIT;
}

static bool wanted_item(uint16_t type)
{
    const GameState &g = game_state;
    switch (type) {
    case ITEM_FIRST_KEY: return !(g.keys & 1);
    case ITEM_SECOND_KEY: return !(g.keys & 2);
    case ITEM_FIRST_AID: case ITEM_MEAL: case ITEM_MEDKIT: return !g.god_mode && g.health < LOW_HEALTH;
    case ITEM_EXTRA_LIFE: return true;
    case ITEM_BACKPACK: case ITEM_AMMO_BOX: case ITEM_CLIP: return !g.god_mode && g.ammo < LOW_AMMO;
    case ITEM_MACHINE_GUN: return !g.has_machine_gun;
    case ITEM_CHAIN_GUN: return !g.has_chain_gun;
    case ITEM_FLAMETHROWER: return !g.has_flamethrower;
    case ITEM_ROCKET_LAUNCHER: return !g.has_rocket_launcher;
    default: return false;
    }
}

/* The nearest item it needs within `limit` steps (keys and weapons at any
 * distance). */
static bool item_goal(Goal &goal, int limit)
{
    return bot_nearest_item(goal, [limit](const StaticObject &item, int steps) {
        /* Bullets lying close by are always worth the detour. */
        const bool handy = is_bullets(item.type) && !game_state.god_mode && game_state.ammo < game_state.max_ammo &&
                           steps >= 0 && steps <= HANDY_STEPS;
        if (!handy && !wanted_item(item.type)) {
            return false;
        }
        /* Keys and better weapons are worth any way round. */
        const uint16_t t = item.type;
        const bool precious = t == ITEM_FIRST_KEY || t == ITEM_SECOND_KEY || t == ITEM_MACHINE_GUN ||
                              t == ITEM_CHAIN_GUN || t == ITEM_FLAMETHROWER || t == ITEM_ROCKET_LAUNCHER;
        /* Health and bullets in a live boss's room are not worth that
         * fight. */
        return precious || (steps <= limit && !bot_boss_guards(item));
    });
}

/* Health and ammunition left anywhere on the level, while it is short of
 * them: the next level starts with what it leaves with. What a boss
 * guards is no stock: that fight is not worth a medkit. */
static bool stock_goal(Goal &goal)
{
    return bot_nearest_item(goal, [](const StaticObject &item, int) {
        const GameState &g = game_state;
        const bool health = is_health(item.type) && g.health < STOCK_HEALTH;
        const bool ammo = (is_bullets(item.type) || item.type == ITEM_MACHINE_GUN) && g.ammo < STOCK_AMMO;
        return (health || ammo) && !bot_boss_guards(item);
    });
}

bool bot_weapon_goal(Goal &goal)
{
    return bot_nearest_item(goal, [](const StaticObject &item, int) {
        const GameState &g = game_state;
        const bool stock = bot_thrower_alive() && ((is_bullets(item.type) && g.ammo < THROWER_AMMO) ||
                                                   (item.type == ITEM_FUEL && g.has_flamethrower && g.fuel < MAX_FUEL));
        return (item.type == ITEM_CHAIN_GUN && !g.has_chain_gun) ||
               (item.type == ITEM_FLAMETHROWER && !g.has_flamethrower) ||
               (item.type == ITEM_ROCKET_LAUNCHER && !g.has_rocket_launcher) || stock;
    });
}

/* With nothing left to shoot, it goes for the nearest bullets. */
bool bot_ammo_goal(Goal &goal)
{
    if (game_state.weapon != WEAPON_KNIFE || game_state.ammo > 0) {
        return false;
    }
    return bot_nearest_item(goal, [](const StaticObject &item, int steps) {
        const bool gives_bullets =
            is_bullets(item.type) || item.type == ITEM_MACHINE_GUN || item.type == ITEM_CHAIN_GUN;
        return gives_bullets && !bot_boss_guards(item) && steps <= URGENT_STEPS;
    });
}

/* Badly hurt, it runs for first aid before anything else, but not into
 * a boss's room. */
bool bot_first_aid_goal(Goal &goal)
{
    if (game_state.god_mode || game_state.health >= CRITICAL_HEALTH + 10 * (bot.variant % 3)) {
        return false;
    }
    return bot_nearest_item(goal, [](const StaticObject &item, int steps) {
        const bool heals = is_health(item.type) || item.type == ITEM_EXTRA_LIFE;
        return heals && !bot_boss_guards(item) && steps <= URGENT_STEPS;
    });
}

bool bot_choose_goal(Goal &goal)
{
    if (item_goal(goal, NEED_STEPS)) {
        bot.activity = "fetching";
        return true;
    }
    if (!game_state.god_mode && stock_goal(goal)) {
        bot.activity = "stocking up before leaving";
        return true;
    }
    if (bot_switch_goal(TILE_SECRET_EXIT, goal) || bot_switch_goal(TILE_EXIT, goal)) {
        bot.activity = "leaving";
        return true;
    }
    if (item_goal(goal, 1 << 30)) {
        bot.activity = "fetching a key";
        return true;
    }
    if (bot_enemy_goal(goal)) {
        bot.activity = "hunting";
        return true;
    }
    if (bot_explore_goal(goal)) {
        bot.activity = "exploring";
        return true;
    }
    bot.activity = "lost";
    return false;
}

/* Faces step direction d and uses what is in front once facing it, a
 * press at a time. */
static void use_towards(BotCommand &cmd, int d)
{
    const int turn = turn_towards(STEP_HEADING[d]);
    cmd.turn = clamp_turn(turn);
    if (absolute(turn) < 16 && !bot.used_last_pass) {
        cmd.command |= CMD_ACTION;
    }
}

static void walk_to(BotCommand &cmd, uint16_t x, uint16_t y)
{
    const int turn = turn_towards(heading_to(x, y));
    cmd.turn = clamp_turn(turn);
    if (absolute(turn) < 48) {
        const int dx = absolute(x - player().x), dy = absolute(y - player().y);
        cmd.command |= CMD_FORWARD;
        if (dx > 160 || dy > 160) {
            cmd.command |= CMD_RUN;
        }
    }
}

static uint16_t centre(int tile)
{
    return (uint16_t)(tile * 256 + 128);
}

static void step_towards(BotCommand &cmd, int column, int row, int next)
{
    const int nc = next % BOT_MAP_SIZE, nr = next / BOT_MAP_SIZE;
    int d = 0;
    while (d < 3 && (column + STEP_X[d] != nc || row + STEP_Y[d] != nr)) {
        d++;
    }
    const uint16_t tile = tile_at(nc, nr);
    if ((tile & TILE_DOOR) && (tile & TILE_SOLID)) {
        bot.activity = "opening a door";
        const uint16_t state = world.doors[tile & TILE_AREA_MASK].state;
        if (state == DOOR_CLOSED || state == DOOR_CLOSING) {
            use_towards(cmd, d);
        } else {
            cmd.turn = clamp_turn(turn_towards(STEP_HEADING[d]));
        }
        bot.still_since = bot.pass;
        return;
    }
    if (tile & TILE_PUSHWALL) {
        bot.activity = "pushing a secret wall";
        use_towards(cmd, d);
        bot.still_since = bot.pass;
        return;
    }
    if (tile & TILE_SOLID) {
        /* The pushed wall still sliding away. */
        bot.still_since = bot.pass;
        return;
    }
    /* Off the middle of its own tile across the way, it first gets back
     * there, so its box clears the corners. */
    const Actor &p = player();
    const int lateral = STEP_X[d] ? p.y - centre(row) : p.x - centre(column);
    if (absolute(lateral) > 48) {
        walk_to(cmd, STEP_X[d] ? p.x : centre(column), STEP_X[d] ? centre(row) : p.y);
    } else {
        walk_to(cmd, centre(nc), centre(nr));
    }
}

void bot_go_to(BotCommand &cmd, const Goal &goal)
{
    const Actor &p = player();
    const int column = p.x >> 8, row = p.y >> 8;
    if (goal.column == column && goal.row == row) {
        if (goal.face >= 0) {
            use_towards(cmd, goal.face);
        }
        bot.still_since = bot.pass;
        return;
    }
    const int next = bot_first_step(bot.search, goal.column, goal.row);
    if (next == BOT_NO_PATH) {
        return;
    }
    step_towards(cmd, column, row, next);
    if (bot.pass - bot.still_since > STUCK_PASSES) {
        bot.avoid_until[next / BOT_MAP_SIZE][next % BOT_MAP_SIZE] = bot.pass + AVOID_PASSES;
        bot.still_since = bot.pass;
    }
}
