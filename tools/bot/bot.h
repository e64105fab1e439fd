/* The computer player of the headless runner. Each pass it looks at the
 * world as a player would know it (the tile map, the items, the actors it
 * can see, its own state) and answers with the controls of one pass: a
 * command word and the motion accumulators. It finds its way on the tile
 * grid to what it needs (the exit, keys, health and ammunition when low,
 * the enemies when the level ends with a death), opens doors, pushes
 * secret walls that lead somewhere, and shoots what it sees.
 *
 * Every decision is integer arithmetic on the world, so the same world
 * gives the same commands in every build. */
#pragma once

#include <cstdint>
#include <vector>

struct BotCommand {
    uint16_t command;  /* PlayerCommand bits */
    int32_t turn;      /* heading units, positive turns left */
    int32_t strafe;
    int32_t forward;
};

/* Forgets what it learned of the last level. */
void bot_level_start();

/* The controls for this pass. */
BotCommand bot_think();

/* The bot's memory, to go back with the world to a saved point; it then
 * plays as variant `variant`, a little differently, so that the retry
 * does not end as the try did. */
std::vector<uint8_t> bot_memory_save();
void bot_memory_restore(const std::vector<uint8_t> &memory, uint32_t variant);

/* What the bot is doing, for a report when a level is not finished. */
const char *bot_activity();
