/* The game world's only random source: a fixed table read in order. Every
 * random choice of the world takes the next byte, so the order in which
 * they are drawn is part of the game's behaviour. */
#pragma once

#include <cstdint>

constexpr int RANDOM_TABLE_SIZE = 256;

/* The position starts at 0 with the program and is never reset. */
struct RandomState {
    uint8_t position;
};
extern RandomState random_state;

extern const uint8_t random_table[RANDOM_TABLE_SIZE];

/* Advances the position, then returns the entry there: the first call
 * returns entry 1. */
uint8_t take_random_byte();
