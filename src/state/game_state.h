/* The running game's record. The 84 bytes from `score` to the padding byte
 * after `god_mode` are written to saved games as they lie in memory, so
 * their order, widths and padding are a file format. */
#pragma once

#include <cstddef>
#include <cstdint>

enum PlayOutcome : int32_t {
    OUTCOME_NONE = 0,
    OUTCOME_PLAYING = 1,
    OUTCOME_EXIT = 2,
    OUTCOME_SECRET_EXIT = 3,
    OUTCOME_WARP = 4,
    OUTCOME_DIED = 5,
    OUTCOME_NEW_GAME = 6,
    OUTCOME_LOAD_GAME = 7,
    OUTCOME_AUTOMAP = 8,
};

/* A short name for reports and logs: "exit", "secret exit", "warp",
 * "died", "new game", "saved game loaded"; "stopped" for the others. */
const char *outcome_name(int32_t outcome);

/* What the in-game menu returns when the new-game flow was abandoned while
 * no game was running. */
constexpr int32_t MENU_BACK_TO_TITLE = 9;

struct GameState {
    uint16_t difficulty;
    uint8_t padding0[2];
    uint32_t score;
    uint32_t next_extra_life;
    uint32_t total_time;
    uint32_t total_par;
    uint32_t level_time;
    uint16_t level;
    uint16_t treasure;
    uint16_t lives;
    uint16_t health;
    uint16_t ammo;
    uint16_t max_ammo;
    uint16_t fuel;
    uint16_t rockets;
    uint16_t keys;
    uint8_t has_machine_gun;
    uint8_t has_chain_gun;
    uint8_t has_rocket_launcher;
    uint8_t has_flamethrower;
    uint8_t padding1[2];
    uint32_t weapon;
    uint32_t pending_weapon;
    uint16_t attack_frame;
    uint16_t attack_timer;
    uint16_t secrets_found;
    uint16_t treasures_found;
    uint16_t kills;
    uint16_t secrets_total;
    uint16_t treasures_total;
    uint16_t kills_total;
    uint16_t game_secrets_found;
    uint16_t game_treasures_found;
    uint16_t game_kills;
    uint16_t game_secrets_total;
    uint16_t game_treasures_total;
    uint16_t game_kills_total;
    uint16_t angle;
    uint8_t god_mode;
    uint8_t padding2;
    int32_t outcome;
    uint16_t next_level;
};

constexpr size_t GAME_STATE_SAVED_OFFSET = offsetof(GameState, score);
constexpr size_t GAME_STATE_SAVED_SIZE = 84;
static_assert(offsetof(GameState, score) == 4);
static_assert(offsetof(GameState, has_machine_gun) == 42);
static_assert(offsetof(GameState, weapon) == 48);
static_assert(offsetof(GameState, angle) == 84);
static_assert(offsetof(GameState, padding2) + 1 - offsetof(GameState, score) == GAME_STATE_SAVED_SIZE);
static_assert(offsetof(GameState, outcome) == 88);

extern GameState game_state;
