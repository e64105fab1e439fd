/* The typed cheat words and what each does to the running game. */
#pragma once

#include <cstdint>

constexpr int CHEAT_COUNT = 8;
/* Upper-case words; no two begin with the same letter. */
extern const char *const CHEAT_WORDS[CHEAT_COUNT];

/* Applies cheat word `index`. */
void cheat_apply(int index);
