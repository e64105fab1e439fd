/*
 * Turns a cheat index into changes to game_state and the automap: weapons, ammunition, keys, god
 * mode, a level skip and automap marking. CHEAT_WORDS holds CHEAT_COUNT words, one for each of the
 * eight Cheat values, and cheat_apply takes the same index. The combined cheats reuse the single
 * ones by calling cheat_apply again.
 */
#include "world/cheats.h"

#include "assets/game_tables.h"
#include "hud/status_bar.h"
#include "state/game_state.h"
#include "world/automap.h"
#include "world/items.h"

const char *const CHEAT_WORDS[CHEAT_COUNT] = {
    "KVELTRANOMY", "GLIMT", "PANTRY", "HOOPLAS", "DRUMVO", "TWINK", "ONWARD", "EVERGLOWS",
};

// Sums in 32 bits so the uint16_t total cannot wrap before the cap; e.g. 50 fuel plus 99 with cap
// 99 gives 99.
static uint16_t add_capped(uint16_t value, uint16_t amount, uint16_t cap)
{
    const uint32_t sum = (uint32_t)value + amount;
    return (uint16_t)(sum < cap ? sum : cap);
}

void cheat_apply(int index)
{
    GameState &g = game_state;
    switch (index) {
    case CHEAT_ALL:
    case CHEAT_ALL_TOO:
        // God mode is set here rather than toggled, so the combined cheat never switches it off.
        cheat_apply(CHEAT_KEYS);
        g.god_mode = 1;
        cheat_apply(CHEAT_ARMS);
        break;
    case CHEAT_GOD:
        g.god_mode = !g.god_mode;
        break;
    case CHEAT_ARMS:
        g.has_machine_gun = g.has_chain_gun = g.has_rocket_launcher = g.has_flamethrower = 1;
        give_ammo(g.max_ammo);
        g.fuel = add_capped(g.fuel, 99, MAX_FUEL);
        // give_ammo redraws the bullet figure for weapons 1 to 3, so fuel and rockets are drawn
        // here only when their own weapon is in hand.
        if (g.weapon == 4) {
            status_draw_ammo(g.fuel);
        }
        g.rockets = add_capped(g.rockets, 99, MAX_ROCKETS);
        if (g.weapon == 5) {
            status_draw_ammo(g.rockets);
        }
        break;
    case CHEAT_BIG_POUCH:
        g.max_ammo = 999;
        give_ammo(999);
        break;
    case CHEAT_KEYS:
        g.keys |= 1;
        status_draw_keys(g.keys);
        g.keys |= 2;
        status_draw_keys(g.keys);
        break;
    case CHEAT_WARP: {
        const uint32_t count = game_tables.level_table ? game_tables.level_table->level_count : 0;
        g.outcome = OUTCOME_WARP;
        // From the table's last level it wraps to level 0, and with no table every level goes to
        // 0; e.g. level 9 of 10 goes to 0.
        g.next_level = (uint16_t)((uint32_t)g.level + 1 < count ? g.level + 1 : 0);
        break;
    }
    case CHEAT_MARKS:
        automap.marking = !automap.marking;
        break;
    default:
        break;
    }
}
