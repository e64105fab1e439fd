#include "dataset/levels/level_format.h"

static constexpr StaticKindInfo blocks(uint16_t shape) { return {STATIC_BLOCKS, shape}; }
static constexpr StaticKindInfo pickup(uint16_t shape) { return {STATIC_PICKUP, shape}; }
static constexpr StaticKindInfo decor(uint16_t shape) { return {0, shape}; }

const StaticKindInfo MAP_STATIC_INFO[STATIC_KIND_COUNT] = {
    decor(135),   blocks(136),  blocks(137),  blocks(138),  decor(139),   pickup(140),  blocks(141),  blocks(142),
    blocks(143),  blocks(144),  blocks(145),  decor(146),   decor(147),   decor(148),   blocks(149),  blocks(150),
    pickup(151),  pickup(152),  pickup(153),  pickup(154),  pickup(155),  pickup(156),  pickup(157),  pickup(158),
    pickup(159),  pickup(160),  pickup(161),  pickup(162),  pickup(163),  pickup(164),  blocks(165),  blocks(166),
    pickup(167),  pickup(168),  pickup(169),  pickup(170),  decor(40),
};

const ActorKindShapes ACTOR_KIND_SHAPES[ACTOR_KIND_COUNT] = {
    {{{30, 40}, {157, 157}}, 2},
    {{{94, 104}, {157, 157}}, 2},
    {{{114, 124}, {157, 158}}, 2},
    {{{20, 29}}, 1},
    {{{83, 93}, {157, 157}}, 2},
    {{{41, 50}, {151, 151}}, 2},
    {{{105, 113}, {151, 151}}, 2},
    {{{125, 134}, {151, 151}}, 2},
    {{{61, 71}, {151, 151}}, 2},
    {{{9, 19}, {151, 151}}, 2},
    {{{51, 60}, {72, 82}}, 2},
    {{{51, 60}, {72, 82}}, 2},
    {{{51, 60}, {72, 82}}, 2},
    {{{171, 171}}, 1},
    {{{172, 172}}, 1},
    {{{173, 173}}, 1},
    {{{174, 174}}, 1},
};

/* Unused slots are {0, 0}; picture 0 does not exist and is skipped. */
const ShapeRange ACTOR_KIND_STATE_SHAPES[ACTOR_KIND_COUNT][3] = {
    {{30, 40}},          {{94, 104}},          {{114, 124}},         {{20, 29}},   {{83, 93}},
    {{41, 50}},          {{105, 113}},         {{125, 134}},         {{61, 71}},   {{9, 19}},
    {{72, 82}, {51, 60}}, {{51, 60}, {82, 82}}, {{83, 93}},           {{171, 171}}, {{172, 172}},
    {{173, 173}},        {{174, 174}},
};

const uint16_t ACTOR_KIND_DROP[ACTOR_KIND_COUNT] = {157, 157, 158, 0, 157, 151, 151, 151, 151, 152, 0, 0, 0, 0, 0, 0, 0};
