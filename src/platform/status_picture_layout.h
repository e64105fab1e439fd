/* Layout facts of a StatusPictureSet, shared by the game and the tools that
 * write such sets: pictures 12..35 are the weapon in hand, with x and y
 * offsets before the picture and a mask after its pixels. */
#pragma once

constexpr int STATUS_WEAPON_FIRST = 12;
constexpr int STATUS_WEAPON_LAST = 35;
