/*
 * Fixed per-actor-kind tables: the picture ranges each kind needs loaded and the picture it drops.
 */
#include "dataset/levels/level_format.h"

/* Unused slots are {0, 0}; picture 0 does not exist and is skipped. */
const ShapeRange ACTOR_KIND_STATE_SHAPES[ACTOR_KIND_COUNT][3] = {
    {{30, 40}},          {{94, 104}},          {{114, 124}},         {{20, 29}},   {{83, 93}},
    {{41, 50}},          {{105, 113}},         {{125, 134}},         {{61, 71}},   {{9, 19}},
    {{72, 82}, {51, 60}}, {{51, 60}, {82, 82}}, {{83, 93}},           {{171, 171}}, {{172, 172}},
    {{173, 173}},        {{174, 174}},
};

// A drop of 0 is picture 0, which does not exist.
const uint16_t ACTOR_KIND_DROP[ACTOR_KIND_COUNT] = {157, 157, 158, 0, 157, 151, 151, 151, 151, 152, 0, 0, 0, 0, 0, 0, 0};
