/* The bot's memory of the level and the order in which it weighs what
 * it could do each pass: burn or flee a hazard, arm for a boss, fetch
 * first aid or bullets, hold a corner, fight, or walk on to its goal. */
#include "bot/bot_shared.h"

#include <cstring>

#include "platform/input.h"

/* Passes it holds an unseen tile after being seen by several. */
constexpr uint32_t HOLD_PASSES = 240;
/* Hazards hurt by touch within 350 units. */
constexpr int HAZARD_DISTANCE = 512;
constexpr int HAZARD_ESCAPED = 1024;
constexpr int HAZARD_ABOUT = 1024;
constexpr uint32_t FLEE_PASSES = 40;

BotMemory bot;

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
    bot_search_from_player();
    Goal goal;
    const int enemy = bot_enemy_to_fight();
    const int watchers = bot_enemies_seeing_player();
    if (!bot_any_enemy_in_sight()) {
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
    const bool thrower = enemy >= 0 && is_thrower(world.actors[enemy]);
    /* Holding a corner with a hazard about is being cornered. */
    const bool holding = bot.pass < bot.hold_until && !thrower && !bot_hazard_near(HAZARD_ABOUT);
    uint32_t weapon = bot_weapon_for(enemy);
    /* Most retries burn the hazards, some keep the flames for the bosses. */
    const int hazard = bot.variant % 3 != 2 ? bot_hazard_to_burn() : -1;
    if (hazard >= 0) {
        weapon = bot_burn(cmd, hazard);
    } else if (!game_state.god_mode &&
               bot_hazard_near(bot.pass < bot.flee_until ? HAZARD_ESCAPED : HAZARD_DISTANCE) && bot_flee_goal(goal)) {
        /* Once running it runs on a while, rather than turn at the edge. */
        if (bot.pass >= bot.flee_until) {
            bot.flee_until = bot.pass + FLEE_PASSES;
        }
        bot.activity = "fleeing a hazard";
        bot_go_to(cmd, goal);
        bot_shoot_what_is_aimed_at(cmd);
    } else if (!game_state.god_mode && bot_boss_alive() && watchers == 0 && bot_weapon_goal(goal)) {
        /* No boss is beaten with a pistol: first the better weapons. */
        bot.activity = "arming for a boss";
        bot_go_to(cmd, goal);
    } else if (!bot_enemy_close() && bot_first_aid_goal(goal)) {
        bot.activity = "fetching first aid";
        bot_go_to(cmd, goal);
    } else if (bot_ammo_goal(goal)) {
        bot.activity = "fetching ammunition";
        bot_go_to(cmd, goal);
    } else if (holding && !at_safe_tile && bot.search.distance[bot.safe_row][bot.safe_column] > 0) {
        bot.activity = "falling back";
        bot_go_to(cmd, {bot.safe_column, bot.safe_row, -1});
        bot_shoot_what_is_aimed_at(cmd);
    } else if (enemy >= 0) {
        bot_fight(cmd, enemy, !holding);
    } else if (holding) {
        bot.activity = "lying in wait";
        cmd.turn = clamp_turn(turn_towards(heading_to(bot.enemy_x, bot.enemy_y)));
        bot.still_since = bot.pass;
    } else {
        bot.fight_target = -1;
        bool found = bot_choose_goal(goal);
        if (!found && !game_state.god_mode) {
            /* Hemmed in by a hazard: better to pass it than stay. */
            bot_search_past_hazards();
            found = bot_choose_goal(goal);
        }
        if (found) {
            bot_go_to(cmd, goal);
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
        bot_dodge_missiles(cmd);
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
