/* The scenario's level list: how levels follow each other, their par times
 * and the floor number the status bar shows. Loaded with the scenario's
 * other tables and already in host order when read. */
#pragma once

#include <cstddef>
#include <cstdint>

/* A level number that ends the game as won. */
constexpr uint16_t LEVEL_NONE = 0xFFFF;

struct LevelEntry {
    uint16_t next_level;     /* after the normal exit */
    uint16_t secret_level;   /* after the secret exit */
    uint16_t par;            /* par time shown by the intermission */
    uint16_t floor_digit_a;  /* the two digits of the floor number */
    uint16_t floor_digit_b;
};
static_assert(sizeof(LevelEntry) == 10);

/* Followed in memory by level_count LevelEntry records. */
struct LevelTable {
    uint16_t level_count;
    uint16_t first_map_id;  /* level n's map is first_map_id + n */
};
static_assert(sizeof(LevelTable) == 4);
static_assert(offsetof(LevelTable, first_map_id) == 2);

inline const LevelEntry *level_table_entries(const LevelTable *table)
{
    return (const LevelEntry *)(table + 1);
}
