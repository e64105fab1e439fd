/* Items lying on the floor and what picking each one up does to the game:
 * health, keys, ammunition, weapons, treasures and extra lives. */
#pragma once

#include <cstdint>

/* The pickup types; others of 140..170 are decorations and the rest are
 * not items. */
enum ItemType : uint16_t {
    ITEM_FIRST_AID = 140,
    ITEM_FIRST_KEY = 151,
    ITEM_SECOND_KEY = 152,
    ITEM_BACKPACK = 153,
    ITEM_AMMO_BOX = 154,
    ITEM_MEAL = 155,
    ITEM_MEDKIT = 156,
    ITEM_CLIP = 157,
    ITEM_MACHINE_GUN = 158,
    ITEM_CHAIN_GUN = 159,
    ITEM_TREASURE_FIRST = 160,
    ITEM_TREASURE_LAST = 163,
    ITEM_EXTRA_LIFE = 164,
    ITEM_FLAMETHROWER = 167,
    ITEM_FUEL = 168,
    ITEM_ROCKET_LAUNCHER = 169,
    ITEM_ROCKETS = 170,
};

constexpr uint16_t MAX_HEALTH = 100;
constexpr uint16_t MAX_FUEL = 99;
constexpr uint16_t MAX_ROCKETS = 99;
constexpr uint16_t MAX_LIVES = 10;
/* Treasures that make an extra life. */
constexpr uint16_t TREASURE_PER_LIFE = 50;

/* The player touches tile (column, row), which has TILE_ITEMS: takes every
 * pickup there that is of use and clears TILE_ITEMS when none is left. */
void pick_up_items(int column, int row);

/* Bullets up to max_ammo, with the display and the knife rule. */
void give_ammo(uint16_t amount);

/* The ammunition figure of the weapon in hand on the status bar. */
void draw_ammo_in_hand();

/* Shows the healthy or the hurt face at once; the face timer is kept. */
void face_reset();
