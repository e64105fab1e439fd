#include "bot/bot.h"

#include <cstring>

#include "platform/input.h"
#include "renderer/view.h"
#include "renderer/walls.h"
#include "world/actors.h"
#include "state/game_state.h"
#include "world/weapons.h"
#include "state/world.h"

/* Headings per pass the bot turns at most. */
constexpr int MAX_TURN = 24;
/* Passes without moving before the step it tried is avoided for a while. */
constexpr uint32_t STUCK_PASSES = 90;
constexpr uint32_t AVOID_PASSES = 600;
/* Passes spent on one target without hurting it before it is left alone. */
constexpr uint32_t FUTILE_FIGHT_PASSES = 300;
constexpr uint32_t IGNORE_PASSES = 900;
/* Passes it strafes one way while fighting. */
constexpr uint32_t STRAFE_PASSES = 40;
/* Passes it holds an unseen tile after being seen by several. */
constexpr uint32_t HOLD_PASSES = 240;
/* How far the bot looks for enemies to fight and for things it needs. */
constexpr int SLEEPER_RANGE = 768;
constexpr int FIGHT_RANGE = 4095;
constexpr int NEED_STEPS = 40;
constexpr int HANDY_STEPS = 10;
constexpr int URGENT_STEPS = 60;
constexpr uint16_t LOW_HEALTH = 60;
constexpr uint16_t CRITICAL_HEALTH = 40;
constexpr uint16_t LOW_AMMO = 40;
constexpr uint16_t STOCK_HEALTH = 90;
constexpr uint16_t STOCK_AMMO = 60;
/* Bullets hurt twice as much nearer than this. */
constexpr int PATIENT_RANGE = 512;
/* ... but not for longer than this with the same enemy unhurt. */
constexpr uint32_t PATIENT_PASSES = 90;
/* Ticks ahead it watches a missile, and how near its line is too near. */
constexpr int MISSILE_WATCH = 40;
constexpr int MISSILE_MARGIN = 200;
/* How far to the side there must be floor to dodge that way. */
constexpr int DODGE_ROOM = 200;
constexpr int BOSS_CLOSE_IN = 480;
constexpr uint16_t THROWER_AMMO = 80;
/* Missile throwers attack at will within 1024. */
constexpr int THROWER_DISTANCE = 1400;
/* Nearer than this an awake enemy is fought whatever else it is doing. */
constexpr int CLOSE_RANGE = 768;
/* Hazards hurt by touch within 350 units. */
constexpr int HAZARD_DISTANCE = 512;
constexpr int HAZARD_ESCAPED = 1024;
constexpr int HAZARD_ABOUT = 1024;
constexpr uint32_t FLEE_PASSES = 40;
constexpr int BURN_RANGE = 1280;

static const int STEP_X[4] = {0, 1, 0, -1}, STEP_Y[4] = {-1, 0, 1, 0};
/* Heading of each step direction: north, east, south, west. */
static const int STEP_HEADING[4] = {128, 0, 384, 256};

struct BotMemory {
    BotSearch search;
    /* Which of its ways of playing it uses: a retry from a saved point
     * plays a little differently. */
    uint32_t variant;
    uint8_t avoid[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint32_t avoid_until[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint8_t visited[BOT_MAP_SIZE][BOT_MAP_SIZE];
    uint32_t ignore_until[MAX_ACTORS];
    uint32_t pass;
    uint16_t last_x, last_y;
    uint32_t still_since;
    bool used_last_pass, attacked_last_pass, switched_last_pass;
    int fight_target;
    uint16_t fight_hit_points;
    uint32_t fight_since;
    /* The last tile where no enemy could see it: where it falls back to
     * when several come at once, so they come round the corner singly. */
    int safe_column, safe_row;
    bool strafe_right;
    uint32_t strafe_since;
    bool moved;  /* since the last pass */
    uint32_t hold_until;
    uint32_t flee_until;
    uint16_t enemy_x, enemy_y;  /* where it last fought one */
    const char *activity;
};
static BotMemory bot;

void bot_level_start()
{
    bot = {};
    bot.fight_target = -1;
    bot.safe_column = world.actors[0].x >> 8;
    bot.safe_row = world.actors[0].y >> 8;
    bot.activity = "starting";
}

std::vector<uint8_t> bot_memory_save()
{
    const uint8_t *bytes = (const uint8_t *)&bot;
    return std::vector<uint8_t>(bytes, bytes + sizeof bot);
}

void bot_memory_restore(const std::vector<uint8_t> &memory, uint32_t variant)
{
    if (memory.size() == sizeof bot) {
        std::memcpy((void *)&bot, memory.data(), sizeof bot);
    }
    bot.variant = variant;
}

const char *bot_activity()
{
    return bot.activity;
}

static const Actor &player()
{
    return world.actors[0];
}

/* Heading from the player to a point, to the nearest unit. The view stands
 * where the player stood when the last frame was drawn, which is where it
 * stands now. */
static int heading_to(uint16_t x, uint16_t y)
{
    return ((point_to_angle(x, y) + 64) >> 7) & 511;
}

/* The turn from the player's heading to `heading`, −256..255, positive to
 * the left. */
static int turn_towards(int heading)
{
    int d = (heading - game_state.angle) & 511;
    return d >= 256 ? d - 512 : d;
}

static int clamp_turn(int d)
{
    return d > MAX_TURN ? MAX_TURN : d < -MAX_TURN ? -MAX_TURN : d;
}

static int absolute(int v)
{
    return v < 0 ? -v : v;
}

static uint16_t centre(int tile)
{
    return (uint16_t)(tile * 256 + 128);
}

static bool is_hazard(const Actor &actor)
{
    return actor.kind > LAST_ENEMY_KIND && actor.kind < ACTOR_KIND_COUNT;
}

/* Kinds 5 to 11; the double (12) only looks like a zealot. */
static bool is_boss(const Actor &actor)
{
    return actor.kind >= 5 && actor.kind <= 11;
}

static bool is_enemy(const Actor &actor)
{
    return actor.kind <= LAST_ENEMY_KIND && (actor.flags & (ACTOR_DEAD | ACTOR_SHOOTABLE)) == ACTOR_SHOOTABLE;
}

/* The nearest enemy in sight worth a shot: awake ones within reach of the
 * guns, sleepers only close by, where a shot hurts twice as much. */
static int enemy_to_fight()
{
    int best = -1, best_d = FIGHT_RANGE + 1;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (!is_enemy(actor) || bot.ignore_until[i] > bot.pass) {
            continue;
        }
        const int d = distance_to_player(actor);
        if (d >= best_d || (d > SLEEPER_RANGE && !(actor.flags & ACTOR_AWAKE)) || !can_see_player(actor)) {
            continue;
        }
        best = i;
        best_d = d;
    }
    return best;
}

static bool automatic_weapon()
{
    const uint32_t w = game_state.weapon;
    return w == WEAPON_MACHINE_GUN || w == WEAPON_CHAIN_GUN || w == WEAPON_FLAMETHROWER;
}

/* The weapon for the fight at hand: rockets and flames are kept for the
 * bosses, the guns do for the rest while they have bullets. */
static uint32_t weapon_for(int enemy)
{
    static const uint32_t FOR_BOSSES[] = {WEAPON_ROCKET_LAUNCHER, WEAPON_FLAMETHROWER, WEAPON_CHAIN_GUN,
                                          WEAPON_MACHINE_GUN, WEAPON_PISTOL};
    static const uint32_t FOR_OTHERS[] = {WEAPON_CHAIN_GUN, WEAPON_MACHINE_GUN, WEAPON_PISTOL,
                                          WEAPON_FLAMETHROWER, WEAPON_ROCKET_LAUNCHER};
    const bool boss = enemy >= 0 && world.actors[enemy].kind >= 5 && world.actors[enemy].kind <= 11;
    for (uint32_t w : boss || game_state.god_mode ? FOR_BOSSES : FOR_OTHERS) {
        if (weapon_available(w)) {
            return w;
        }
    }
    return WEAPON_KNIFE;
}

static void press_attack(BotCommand &cmd)
{
    if (automatic_weapon() || !bot.attacked_last_pass) {
        cmd.command |= CMD_ATTACK;
    }
}

static void press_use(BotCommand &cmd)
{
    if (!bot.used_last_pass) {
        cmd.command |= CMD_ACTION;
    }
}

static void fight(BotCommand &cmd, int index, bool mobile)
{
    const Actor &enemy = world.actors[index];
    if (bot.fight_target != index || bot.fight_hit_points != enemy.hit_points) {
        bot.fight_target = index;
        bot.fight_hit_points = enemy.hit_points;
        bot.fight_since = bot.pass;
    } else if (bot.pass - bot.fight_since > FUTILE_FIGHT_PASSES) {
        bot.ignore_until[index] = bot.pass + IGNORE_PASSES;
    }
    bot.activity = "fighting";
    /* A moving target is harder to hit: it strafes to and fro, turning
     * back when a wall stops it. */
    bot.enemy_x = enemy.x;
    bot.enemy_y = enemy.y;
    if (mobile && !game_state.god_mode) {
        if (bot.pass - bot.strafe_since > STRAFE_PASSES || (bot.pass > bot.strafe_since + 2 && !bot.moved)) {
            bot.strafe_right = !bot.strafe_right;
            bot.strafe_since = bot.pass;
        }
        cmd.command |= bot.strafe_right ? CMD_STRAFE_RIGHT : CMD_STRAFE_LEFT;
    }
    /* Standing to fight is not being stuck on the way. */
    bot.still_since = bot.pass;
    const int d = distance_to_player(enemy);
    const int turn = turn_towards(heading_to(enemy.x, enemy.y));
    cmd.turn = clamp_turn(turn);
    /* Bosses hit hardest from close by, and missiles cannot be side-stepped
     * there: it backs away from them. */
    const bool thrower = enemy.kind == KIND_SORCERER || enemy.kind == 9;
    const Actor &me = player();
    const bool in_doorway = (tile_at(me.x >> 8, me.y >> 8) & TILE_DOOR) != 0;
    const bool bullets = game_state.weapon >= WEAPON_PISTOL && game_state.weapon <= WEAPON_CHAIN_GUN;
    const bool sorcerer = enemy.kind == KIND_SORCERER;
    if (mobile && !game_state.god_mode && sorcerer && bullets) {
        /* The sorcerer only throws missiles, and bullets from afar cannot
         * bring it down before they run out: into its room, out of the
         * doorway where missiles cannot be side-stepped, and close. */
        if (in_doorway || d > BOSS_CLOSE_IN) {
            cmd.command |= CMD_FORWARD | (in_doorway ? CMD_RUN : 0);
        }
    } else if (mobile && !game_state.god_mode && thrower &&
               (in_doorway || d < THROWER_DISTANCE + 150 * (int)(bot.variant % 3))) {
        /* Back, out of reach and out of any doorway, where missiles cannot
         * be side-stepped. */
        cmd.command |= CMD_BACKWARD | CMD_RUN;
    } else if (mobile && !game_state.god_mode && is_boss(enemy) && bullets && d > BOSS_CLOSE_IN) {
        /* Bullets are too few to spend on a boss from afar: close in. */
        cmd.command |= CMD_FORWARD;
    }
    const int tolerance = d < 512 ? 8 : d < 1024 ? 4 : 2;
    if (game_state.weapon == WEAPON_KNIFE && d > 300) {
        if (absolute(turn) < 32) {
            cmd.command |= CMD_FORWARD;
        }
        if (d > KNIFE_REACH) {
            return;
        }
    }
    /* It fires only with an enemy under the middle of the view, as the
     * last frame showed it, and so wastes no bullets on the walls. */
    /* Without god mode a single-shot weapon waits until the enemy is near
     * enough for a full hit. */
    const bool patient = !game_state.god_mode && d >= PATIENT_RANGE && bot.variant % 5 != 4 &&
                         ((!automatic_weapon() && bot.pass - bot.fight_since < PATIENT_PASSES) ||
                          (bullets && is_boss(enemy) && (!thrower || sorcerer)));
    int under_distance = 0;
    if (absolute(turn) <= tolerance && !patient && find_target(under_distance)) {
        press_attack(cmd);
    }
}

/* A goal of the search: a tile to reach and, for a switch, the direction
 * to face there and use. */
struct Goal {
    int column, row;
    int face;  /* 0..3, or −1 */
};

static bool nearer(int steps, int &best_steps)
{
    if (steps == BOT_NO_PATH || steps >= best_steps) {
        return false;
    }
    best_steps = steps;
    return true;
}

/* The reachable floor tile next to a switch with `bit`, nearest first. */
static bool switch_goal(uint16_t bit, Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int row = 0; row < BOT_MAP_SIZE; row++) {
        for (int column = 0; column < BOT_MAP_SIZE; column++) {
            if (!(tile_at(column, row) & bit)) {
                continue;
            }
            for (int d = 0; d < 4; d++) {
                const int c = column - STEP_X[d], r = row - STEP_Y[d];
                if (c < 0 || c >= BOT_MAP_SIZE || r < 0 || r >= BOT_MAP_SIZE) {
                    continue;
                }
                if (nearer(bot.search.distance[r][c], best)) {
                    goal = {c, r, d};
                    found = true;
                }
            }
        }
    }
    return found;
}

/* Whether a live boss stands in the area of an item's tile. */
static bool boss_guards(const StaticObject &item)
{
    const uint8_t area = area_number(item.area);
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && is_boss(actor) && area_number(actor.area) == area) {
            return true;
        }
    }
    return false;
}

static bool wanted_item(uint16_t type)
{
    const GameState &g = game_state;
    switch (type) {
    case 151: return !(g.keys & 1);
    case 152: return !(g.keys & 2);
    case 140: case 155: case 156: return !g.god_mode && g.health < LOW_HEALTH;
    case 164: return true;
    case 153: case 154: case 157: return !g.god_mode && g.ammo < LOW_AMMO;
    case 158: return !g.has_machine_gun;
    case 159: return !g.has_chain_gun;
    case 167: return !g.has_flamethrower;
    case 169: return !g.has_rocket_launcher;
    default: return false;
    }
}

/* The nearest item it needs within `limit` steps (keys and weapons at any
 * distance). */
static bool item_goal(Goal &goal, int limit)
{
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &item = world.statics[i];
        const int c = item.x >> 8, r = item.y >> 8;
        const int steps = bot.search.distance[r & 63][c & 63];
        /* Bullets lying close by are always worth the detour. */
        const bool handy = (item.type == 153 || item.type == 154 || item.type == 157) && !game_state.god_mode &&
                           game_state.ammo < game_state.max_ammo && steps >= 0 && steps <= HANDY_STEPS;
        if (!handy && !wanted_item(item.type)) {
            continue;
        }
        /* Keys and better weapons are worth any way round. */
        const bool precious = item.type == 151 || item.type == 152 || item.type == 158 || item.type == 159 ||
                              item.type == 167 || item.type == 169;
        /* Health and bullets in a live boss's room are not worth that
         * fight. */
        if ((precious || (steps <= limit && !boss_guards(item))) && nearer(steps, best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

static bool enemy_goal(Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (!is_enemy(actor)) {
            continue;
        }
        const int c = actor.tile_x & 63, r = actor.tile_y & 63;
        if (nearer(bot.search.distance[r][c], best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

static bool explore_goal(Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int row = 0; row < BOT_MAP_SIZE; row++) {
        for (int column = 0; column < BOT_MAP_SIZE; column++) {
            if (!bot.visited[row][column] && nearer(bot.search.distance[row][column], best)) {
                goal = {column, row, -1};
                found = true;
            }
        }
    }
    return found;
}


/* Health and ammunition left anywhere on the level, while it is short of
 * them: the next level starts with what it leaves with. What a boss
 * guards is no stock: that fight is not worth a medkit. */
static bool stock_goal(Goal &goal)
{
    const GameState &g = game_state;
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const uint16_t type = world.statics[i].type;
        const bool health = (type == 140 || type == 155 || type == 156) && g.health < STOCK_HEALTH;
        const bool ammo = (type == 153 || type == 154 || type == 157 || type == 158) && g.ammo < STOCK_AMMO;
        const int c = world.statics[i].x >> 8, r = world.statics[i].y >> 8;
        if ((health || ammo) && !boss_guards(world.statics[i]) && nearer(bot.search.distance[r & 63][c & 63], best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

static bool choose_goal(Goal &goal)
{
    if (item_goal(goal, NEED_STEPS)) {
        bot.activity = "fetching";
        return true;
    }
    if (!game_state.god_mode && stock_goal(goal)) {
        bot.activity = "stocking up before leaving";
        return true;
    }
    if (switch_goal(TILE_SECRET_EXIT, goal) || switch_goal(TILE_EXIT, goal)) {
        bot.activity = "leaving";
        return true;
    }
    if (item_goal(goal, 1 << 30)) {
        bot.activity = "fetching a key";
        return true;
    }
    if (enemy_goal(goal)) {
        bot.activity = "hunting";
        return true;
    }
    if (explore_goal(goal)) {
        bot.activity = "exploring";
        return true;
    }
    bot.activity = "lost";
    return false;
}

/* Faces step direction d and uses what is in front once facing it. */
static void use_towards(BotCommand &cmd, int d)
{
    const int turn = turn_towards(STEP_HEADING[d]);
    cmd.turn = clamp_turn(turn);
    if (absolute(turn) < 16) {
        press_use(cmd);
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


/* The tiles it keeps out of: those it got stuck on, and without god mode
 * the tiles around the wandering hazards, which cannot be shot. */
static void mark_avoided(bool hazards)
{
    for (int r = 0; r < BOT_MAP_SIZE; r++) {
        for (int c = 0; c < BOT_MAP_SIZE; c++) {
            bot.avoid[r][c] = bot.avoid_until[r][c] > bot.pass;
        }
    }
    if (!hazards) {
        return;
    }
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (!is_hazard(actor)) {
            continue;
        }
        for (int r = (actor.y >> 8) - 1; r <= (actor.y >> 8) + 1; r++) {
            for (int c = (actor.x >> 8) - 1; c <= (actor.x >> 8) + 1; c++) {
                if (r >= 0 && r < BOT_MAP_SIZE && c >= 0 && c < BOT_MAP_SIZE) {
                    bot.avoid[r][c] = 1;
                }
            }
        }
    }
}

/* Searches from the player's tile, around the hazards when it can. */
static void search_from_player()
{
    const Actor &p = player();
    const int column = p.x >> 8, row = p.y >> 8;
    mark_avoided(!game_state.god_mode);
    bot_search(bot.search, column, row, bot.avoid);
    bool moves = false;
    for (int d = 0; d < 4 && !moves; d++) {
        const int c = column + STEP_X[d], r = row + STEP_Y[d];
        moves = c >= 0 && c < BOT_MAP_SIZE && r >= 0 && r < BOT_MAP_SIZE && bot.search.distance[r][c] == 1;
    }
    if (!moves) {
        mark_avoided(false);
        bot_search(bot.search, column, row, bot.avoid);
    }
}

static void go_to(BotCommand &cmd, const Goal &goal)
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

/* Awake enemies that can see the player. */
static int enemies_seeing_player()
{
    int count = 0;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && (actor.flags & ACTOR_AWAKE) && distance_to_player(actor) <= FIGHT_RANGE &&
            can_see_player(actor)) {
            count++;
        }
    }
    return count;
}

/* Steps aside, running, from an enemy missile coming its way: one whose
 * line passes near the player, on its way there and not yet past. */
static void dodge_missiles(BotCommand &cmd)
{
    const Actor &p = player();
    for (int i = 0; i < world.projectile_count; i++) {
        const Projectile &missile = world.projectiles[i];
        if (!(missile.flags & 1) || (missile.dx == 0 && missile.dy == 0)) {
            continue;
        }
        const int rx = p.x - missile.x, ry = p.y - missile.y;
        const int along = rx * missile.dx + ry * missile.dy;
        const int speed2 = missile.dx * missile.dx + missile.dy * missile.dy;
        /* |cross| / speed is the distance of the player from its line. */
        const int cross = rx * missile.dy - ry * missile.dx;
        if (along <= 0 || along > MISSILE_WATCH * speed2 || absolute(cross) > MISSILE_MARGIN * 51) {
            continue;
        }
        /* Away from the line is sign(cross) × (dy, −dx); strafing right
         * moves along (sin a, cos a). */
        /* That side, unless a wall stands there within reach: then across
         * the line to the other. */
        int side = cross < 0 ? -1 : 1;
        const int speed = absolute(missile.dx) + absolute(missile.dy);
        const int reach_x = p.x + side * DODGE_ROOM * missile.dy / speed;
        const int reach_y = p.y - side * DODGE_ROOM * missile.dx / speed;
        if (reach_x < 0 || reach_y < 0 || !bot_tile_open(reach_x >> 8, reach_y >> 8)) {
            side = -side;
        }
        const int a = game_state.angle & 511;
        const int away = (sin_table[a] * missile.dy - cos_table[a] * missile.dx) * side;
        cmd.command &= ~(CMD_STRAFE_LEFT | CMD_STRAFE_RIGHT);
        cmd.command |= (away >= 0 ? CMD_STRAFE_RIGHT : CMD_STRAFE_LEFT) | CMD_RUN;
        bot.activity = "dodging";
        return;
    }
}

/* A wandering hazard within touching distance, or nearly. */
static bool hazard_near(int distance)
{
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &hazard = world.actors[i];
        /* One in a sleeping area stands frozen and touches nobody. */
        const bool active = (hazard.flags & ACTOR_AWAKE) || area_is_awake(hazard.area);
        if (is_hazard(hazard) && active && distance_to_player(hazard) <= distance) {
            return true;
        }
    }
    return false;
}

/* The nearest active hazard in sight within reach of a flame, when there
 * are flames or rockets to burn it with. */
static int hazard_to_burn()
{
    if (game_state.god_mode ||
        !(weapon_available(WEAPON_FLAMETHROWER) || weapon_available(WEAPON_ROCKET_LAUNCHER))) {
        return -1;
    }
    int best = -1, best_d = BURN_RANGE + 1;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &hazard = world.actors[i];
        const bool active = (hazard.flags & ACTOR_AWAKE) || area_is_awake(hazard.area);
        if (!is_hazard(hazard) || !active || (hazard.flags & ACTOR_DEAD)) {
            continue;
        }
        const int d = distance_to_player(hazard);
        if (d < best_d && can_see_player(hazard)) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

/* The nearest tile at least four tiles from every hazard, never past
 * one: first among those reached without waiting at a door, else through
 * doors too. The search it made becomes the one the step is taken from. */
static bool flee_search(Goal &goal, bool through_doors)
{
    mark_avoided(false);
    for (int r = 0; r < BOT_MAP_SIZE; r++) {
        for (int c = 0; c < BOT_MAP_SIZE; c++) {
            if (!through_doors && (tile_at(c, r) & (TILE_DOOR | TILE_SOLID)) == (TILE_DOOR | TILE_SOLID)) {
                bot.avoid[r][c] = 1;
            }
        }
    }
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &hazard = world.actors[i];
        if (is_hazard(hazard)) {
            bot.avoid[(hazard.y >> 8) & 63][(hazard.x >> 8) & 63] = 1;
            bot.avoid[hazard.tile_y & 63][hazard.tile_x & 63] = 1;
        }
    }
    const Actor &p = player();
    bot_search(bot.search, p.x >> 8, p.y >> 8, bot.avoid);
    int best = 1 << 30;
    bool found = false;
    for (int r = 0; r < BOT_MAP_SIZE; r++) {
        for (int c = 0; c < BOT_MAP_SIZE; c++) {
            const int steps = bot.search.distance[r][c];
            if (steps <= 0 || steps >= best) {
                continue;
            }
            bool clear = true;
            for (int i = 1; i < world.actor_count && clear; i++) {
                const Actor &hazard = world.actors[i];
                clear = !is_hazard(hazard) || absolute((hazard.x >> 8) - c) >= 4 || absolute((hazard.y >> 8) - r) >= 4;
            }
            if (clear && nearer(steps, best)) {
                goal = {c, r, -1};
                found = true;
            }
        }
    }
    return found;
}

static bool flee_goal(Goal &goal)
{
    if (flee_search(goal, false) || flee_search(goal, true)) {
        return true;
    }
    search_from_player();
    return false;
}

static bool thrower_alive()
{
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && (actor.kind == KIND_SORCERER || actor.kind == 9)) {
            return true;
        }
    }
    return false;
}

/* A chain gun, flamethrower or rocket launcher it lacks, anywhere it can
 * reach; before a missile thrower, its ammunition too. */
static bool weapon_goal(Goal &goal)
{
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &item = world.statics[i];
        const GameState &g = game_state;
        /* Against a missile thrower every bullet and flame counts. */
        const bool stock = thrower_alive() &&
                           (((item.type == 154 || item.type == 157 || item.type == 153) && g.ammo < THROWER_AMMO) ||
                            (item.type == 168 && g.has_flamethrower && g.fuel < 99));
        const bool better = (item.type == 159 && !g.has_chain_gun) || (item.type == 167 && !g.has_flamethrower) ||
                            (item.type == 169 && !g.has_rocket_launcher) || stock;
        const int c = item.x >> 8, r = item.y >> 8;
        if (better && nearer(bot.search.distance[r & 63][c & 63], best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

static bool boss_alive()
{
    for (int i = 1; i < world.actor_count; i++) {
        if (is_enemy(world.actors[i]) && is_boss(world.actors[i])) {
            return true;
        }
    }
    return false;
}

/* An awake enemy near enough, and seeing it, that it must be fought. */
static bool enemy_close()
{
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && (actor.flags & ACTOR_AWAKE) && distance_to_player(actor) < CLOSE_RANGE &&
            can_see_player(actor)) {
            return true;
        }
    }
    return false;
}

/* Whether any live enemy, awake or not, could see the player. */
static bool any_enemy_in_sight()
{
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        if (is_enemy(actor) && can_see_player(actor)) {
            return true;
        }
    }
    return false;
}

/* With nothing left to shoot, it goes for the nearest bullets. */
static bool ammo_goal(Goal &goal)
{
    if (game_state.weapon != WEAPON_KNIFE || game_state.ammo > 0) {
        return false;
    }
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &item = world.statics[i];
        if ((item.type != 153 && item.type != 154 && item.type != 157 && item.type != 158 && item.type != 159) ||
            boss_guards(item)) {
            continue;
        }
        const int c = item.x >> 8, r = item.y >> 8;
        const int steps = bot.search.distance[r & 63][c & 63];
        if (steps <= URGENT_STEPS && nearer(steps, best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

/* Badly hurt, it runs for first aid before anything else, but not into
 * a boss's room. */
static bool first_aid_goal(Goal &goal)
{
    if (game_state.god_mode || game_state.health >= CRITICAL_HEALTH + 10 * (bot.variant % 3)) {
        return false;
    }
    int best = 1 << 30;
    bool found = false;
    for (int i = 0; i < world.static_count; i++) {
        const StaticObject &item = world.statics[i];
        if ((item.type != 140 && item.type != 155 && item.type != 156 && item.type != 164) || boss_guards(item)) {
            continue;
        }
        const int c = item.x >> 8, r = item.y >> 8;
        const int steps = bot.search.distance[r & 63][c & 63];
        if (steps <= URGENT_STEPS && nearer(steps, best)) {
            goal = {c, r, -1};
            found = true;
        }
    }
    return found;
}

BotCommand bot_think()
{
    BotCommand cmd = {};
    bot.pass++;
    const Actor &p = player();
    bot.moved = p.x != bot.last_x || p.y != bot.last_y;
    if (bot.moved) {
        bot.last_x = p.x;
        bot.last_y = p.y;
        bot.still_since = bot.pass;
    }
    bot.visited[(p.y >> 8) & 63][(p.x >> 8) & 63] = 1;
    search_from_player();
    Goal goal;
    const int enemy = enemy_to_fight();
    const int watchers = enemies_seeing_player();
    if (!any_enemy_in_sight()) {
        bot.safe_column = p.x >> 8;
        bot.safe_row = p.y >> 8;
    }
    const bool at_safe_tile = (p.x >> 8) == bot.safe_column && (p.y >> 8) == bot.safe_row;
    /* Seen by several, or hurt, it holds the last unseen tile for a while
     * and lets them come round the corner one by one. */
    if (!game_state.god_mode && (watchers >= 2 || (watchers >= 1 && game_state.health < CRITICAL_HEALTH))) {
        bot.hold_until = bot.pass + HOLD_PASSES + 60 * (bot.variant % 4);
    }
    /* Missiles are dodged in the open, not in a doorway. */
    const bool thrower = enemy >= 0 && (world.actors[enemy].kind == KIND_SORCERER || world.actors[enemy].kind == 9);
    /* Holding a corner with a hazard about is being cornered. */
    const bool holding = bot.pass < bot.hold_until && !thrower && !hazard_near(HAZARD_ABOUT);
    uint32_t weapon = weapon_for(enemy);
    /* Most retries burn the hazards, some keep the flames for the bosses. */
    const int hazard = bot.variant % 3 != 2 ? hazard_to_burn() : -1;
    if (hazard >= 0) {
        /* Flames and rockets are what hurts a hazard. */
        bot.activity = "burning a hazard";
        const Actor &target = world.actors[hazard];
        const int turn = turn_towards(heading_to(target.x, target.y));
        cmd.turn = clamp_turn(turn);
        weapon = weapon_available(WEAPON_FLAMETHROWER) ? WEAPON_FLAMETHROWER : WEAPON_ROCKET_LAUNCHER;
        if (absolute(turn) <= 3 && game_state.weapon == weapon) {
            cmd.command |= CMD_ATTACK;
        }
        if (distance_to_player(target) < ACTOR_CLOSE_RANGE) {
            cmd.command |= CMD_BACKWARD | CMD_RUN;
        }
    } else if (!game_state.god_mode && hazard_near(bot.pass < bot.flee_until ? HAZARD_ESCAPED : HAZARD_DISTANCE) &&
               flee_goal(goal)) {
        /* Once running it runs on a while, rather than turn at the edge. */
        if (bot.pass >= bot.flee_until) {
            bot.flee_until = bot.pass + FLEE_PASSES;
        }
        bot.activity = "fleeing a hazard";
        go_to(cmd, goal);
        int under_distance = 0;
        if (find_target(under_distance)) {
            press_attack(cmd);
        }
    } else if (!game_state.god_mode && boss_alive() && watchers == 0 && weapon_goal(goal)) {
        /* No boss is beaten with a pistol: first the better weapons. */
        bot.activity = "arming for a boss";
        go_to(cmd, goal);
    } else if (!enemy_close() && first_aid_goal(goal)) {
        bot.activity = "fetching first aid";
        go_to(cmd, goal);
    } else if (ammo_goal(goal)) {
        bot.activity = "fetching ammunition";
        go_to(cmd, goal);
    } else if (holding && !at_safe_tile && bot.search.distance[bot.safe_row][bot.safe_column] > 0) {
        bot.activity = "falling back";
        go_to(cmd, {bot.safe_column, bot.safe_row, -1});
        int under_distance = 0;
        if (find_target(under_distance)) {
            press_attack(cmd);
        }
    } else if (enemy >= 0) {
        fight(cmd, enemy, !holding);
    } else if (holding) {
        bot.activity = "lying in wait";
        cmd.turn = clamp_turn(turn_towards(heading_to(bot.enemy_x, bot.enemy_y)));
        bot.still_since = bot.pass;
    } else {
        bot.fight_target = -1;
        bool found = choose_goal(goal);
        if (!found && !game_state.god_mode) {
            /* Hemmed in by a hazard: better to pass it than stay. */
            const Actor &me = player();
            mark_avoided(false);
            bot_search(bot.search, me.x >> 8, me.y >> 8, bot.avoid);
            found = choose_goal(goal);
        }
        if (found) {
            go_to(cmd, goal);
        } else {
            bot.still_since = bot.pass;
        }
    }
    /* Enemies aim worse at a player who moves: seen, it never stands
     * still, stepping from side to side. */
    if (!game_state.god_mode && watchers > 0 && !(cmd.command & (CMD_STRAFE_LEFT | CMD_STRAFE_RIGHT))) {
        cmd.command |= ((bot.pass + bot.variant) & 1) ? CMD_STRAFE_LEFT : CMD_STRAFE_RIGHT;
    }
    if (!game_state.god_mode) {
        dodge_missiles(cmd);
    }
    /* The right loaded weapon in hand: the next-weapon control walks the
     * choice round to it. */
    if (game_state.pending_weapon != weapon && !bot.switched_last_pass) {
        cmd.command |= CMD_NEXT_WEAPON;
    }
    bot.switched_last_pass = (cmd.command & CMD_NEXT_WEAPON) != 0;
    bot.used_last_pass = (cmd.command & CMD_ACTION) != 0;
    bot.attacked_last_pass = (cmd.command & CMD_ATTACK) != 0;
    return cmd;
}
