/* How the bot fights: which enemy it takes on and with which weapon, how
 * it moves and when it fires, burning the hazards, side-stepping
 * missiles, and the looks at the actors that tell it how the fight
 * stands. */
#include "bot/bot_shared.h"

#include "platform/input.h"
#include "renderer/view.h"
#include "world/projectiles.h"
#include "world/weapons.h"

/* Passes spent on one target without hurting it before it is left alone. */
constexpr uint32_t FUTILE_FIGHT_PASSES = 300;
constexpr uint32_t IGNORE_PASSES = 900;
/* Passes it strafes one way while fighting. */
constexpr uint32_t STRAFE_PASSES = 40;
/* How far the bot looks for enemies to fight: sleepers only close by,
 * where a shot hurts twice as much. */
constexpr int SLEEPER_RANGE = 768;
constexpr int FIGHT_RANGE = 4095;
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
/* Missile throwers attack at will within 1024. */
constexpr int THROWER_DISTANCE = 1400;
/* Nearer than this an awake enemy is fought whatever else it is doing. */
constexpr int CLOSE_RANGE = 768;
constexpr int BURN_RANGE = 1280;

/* --- how the fight stands --- */

/* Whether `test` holds for any actor but the player. */
template <typename Test> static bool any_actor(Test test)
{
    for (int i = 1; i < world.actor_count; i++) {
        if (test(world.actors[i])) {
            return true;
        }
    }
    return false;
}

/* The nearest actor within `range` that fits and could see the player,
 * or −1. */
template <typename Fits> static int nearest_actor_in_sight(int range, Fits fits)
{
    int best = -1, best_d = range + 1;
    for (int i = 1; i < world.actor_count; i++) {
        const Actor &actor = world.actors[i];
        const int d = distance_to_player(actor);
        if (d < best_d && fits(i, d) && can_see_player(actor)) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

int bot_enemy_to_fight()
{
    return nearest_actor_in_sight(FIGHT_RANGE, [](int i, int d) {
        const Actor &actor = world.actors[i];
        return is_enemy(actor) && bot.ignore_until[i] <= bot.pass && (d <= SLEEPER_RANGE || (actor.flags & ACTOR_AWAKE));
    });
}

int bot_hazard_to_burn()
{
    if (game_state.god_mode ||
        !(weapon_available(WEAPON_FLAMETHROWER) || weapon_available(WEAPON_ROCKET_LAUNCHER))) {
        return -1;
    }
    return nearest_actor_in_sight(BURN_RANGE, [](int i, int) {
        return is_active_hazard(world.actors[i]) && !(world.actors[i].flags & ACTOR_DEAD);
    });
}

int bot_enemies_seeing_player()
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

bool bot_enemy_close()
{
    return any_actor([](const Actor &actor) {
        return is_enemy(actor) && (actor.flags & ACTOR_AWAKE) && distance_to_player(actor) < CLOSE_RANGE &&
               can_see_player(actor);
    });
}

/* Awake or not. */
bool bot_any_enemy_in_sight()
{
    return any_actor([](const Actor &actor) { return is_enemy(actor) && can_see_player(actor); });
}

bool bot_boss_alive()
{
    return any_actor([](const Actor &actor) { return is_enemy(actor) && is_boss(actor); });
}

bool bot_thrower_alive()
{
    return any_actor([](const Actor &actor) { return is_enemy(actor) && is_thrower(actor); });
}

bool bot_hazard_near(int distance)
{
    return any_actor(
        [distance](const Actor &actor) { return is_active_hazard(actor) && distance_to_player(actor) <= distance; });
}

/* --- weapons and shots --- */

static bool automatic_weapon()
{
    const uint32_t w = game_state.weapon;
    return w == WEAPON_MACHINE_GUN || w == WEAPON_CHAIN_GUN || w == WEAPON_FLAMETHROWER;
}

/* Rockets and flames are kept for the bosses, the guns do for the rest
 * while they have bullets. */
uint32_t bot_weapon_for(int enemy)
{
    static const uint32_t FOR_BOSSES[] = {WEAPON_ROCKET_LAUNCHER, WEAPON_FLAMETHROWER, WEAPON_CHAIN_GUN,
                                          WEAPON_MACHINE_GUN, WEAPON_PISTOL};
    static const uint32_t FOR_OTHERS[] = {WEAPON_CHAIN_GUN, WEAPON_MACHINE_GUN, WEAPON_PISTOL,
                                          WEAPON_FLAMETHROWER, WEAPON_ROCKET_LAUNCHER};
    const bool boss = enemy >= 0 && is_boss(world.actors[enemy]);
    for (uint32_t w : boss || game_state.god_mode ? FOR_BOSSES : FOR_OTHERS) {
        if (weapon_available(w)) {
            return w;
        }
    }
    return WEAPON_KNIFE;
}

/* A single-shot weapon needs the control let go between shots. */
static void press_attack(BotCommand &cmd)
{
    if (automatic_weapon() || !bot.attacked_last_pass) {
        cmd.command |= CMD_ATTACK;
    }
}

/* It fires only with an enemy under the middle of the view, as the last
 * frame showed it, and so wastes no bullets on the walls. */
void bot_shoot_what_is_aimed_at(BotCommand &cmd)
{
    int under_distance = 0;
    if (find_target(under_distance)) {
        press_attack(cmd);
    }
}

/* --- the fight --- */

void bot_fight(BotCommand &cmd, int index, bool mobile)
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
    const bool thrower = is_thrower(enemy);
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
    /* Without god mode a single-shot weapon waits until the enemy is near
     * enough for a full hit. */
    const bool patient = !game_state.god_mode && d >= PATIENT_RANGE && bot.variant % 5 != 4 &&
                         ((!automatic_weapon() && bot.pass - bot.fight_since < PATIENT_PASSES) ||
                          (bullets && is_boss(enemy) && (!thrower || sorcerer)));
    if (absolute(turn) <= tolerance && !patient) {
        bot_shoot_what_is_aimed_at(cmd);
    }
}

/* Flames and rockets are what hurts a hazard: it turns on it with one of
 * them in hand and backs off from its touch. */
uint32_t bot_burn(BotCommand &cmd, int hazard)
{
    bot.activity = "burning a hazard";
    const Actor &target = world.actors[hazard];
    const int turn = turn_towards(heading_to(target.x, target.y));
    cmd.turn = clamp_turn(turn);
    const uint32_t weapon = weapon_available(WEAPON_FLAMETHROWER) ? WEAPON_FLAMETHROWER : WEAPON_ROCKET_LAUNCHER;
    if (absolute(turn) <= 3 && game_state.weapon == weapon) {
        cmd.command |= CMD_ATTACK;
    }
    if (distance_to_player(target) < ACTOR_CLOSE_RANGE) {
        cmd.command |= CMD_BACKWARD | CMD_RUN;
    }
    return weapon;
}

/* Steps aside, running, from an enemy missile coming its way: one whose
 * line passes near the player, on its way there and not yet past. */
void bot_dodge_missiles(BotCommand &cmd)
{
    const Actor &p = player();
    for (int i = 0; i < world.projectile_count; i++) {
        const Projectile &missile = world.projectiles[i];
        if (!(missile.flags & PROJECTILE_HURTS_PLAYER) || (missile.dx == 0 && missile.dy == 0)) {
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
         * moves along (sin a, cos a). That side, unless a wall stands
         * there within reach: then across the line to the other. */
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
