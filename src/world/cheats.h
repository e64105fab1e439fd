/* The typed cheat words and what each does to the running game. */
#pragma once

#include <cstdint>

constexpr int CHEAT_COUNT = 8;
/* Upper-case words; no two begin with the same letter. */
extern const char *const CHEAT_WORDS[CHEAT_COUNT];

enum Cheat { CHEAT_ALL, CHEAT_GOD, CHEAT_ARMS, CHEAT_BIG_POUCH, CHEAT_ALL_TOO, CHEAT_KEYS, CHEAT_WARP, CHEAT_MARKS };

/* Applies cheat word `index`. */
void cheat_apply(int index);
