/* The sounds the game world plays by number, with the audio calls it
 * plays them through. */
#pragma once

#include "audio/audio.h"
#include "audio/music.h"

#include <cstdint>

/* Sound ids the world plays by number. */
constexpr uint16_t SOUND_EXIT_SWITCH_CODE = 0x8001;   /* sound 128, exclusive */
constexpr uint16_t SOUND_WALL_CODE = 0x801E;          /* sound 157, exclusive */
constexpr uint16_t SOUND_CHEAT_CODE = 3;              /* sound 130 */
constexpr uint16_t SOUND_KEY = 129;
constexpr uint16_t SOUND_TREASURE = 130;
constexpr uint16_t SOUND_DOOR = 131;
constexpr uint16_t SOUND_FIRST_AID = 132;
constexpr uint16_t SOUND_AMMO = 140;
constexpr uint16_t SOUND_PUSHWALL = 147;
constexpr uint16_t SOUND_PUSHWALL_STOP = 148;
constexpr uint16_t SOUND_HEALTH = 151;
constexpr uint16_t SOUND_WEAPON = 152;
constexpr uint16_t SOUND_EXTRA_LIFE = 153;
constexpr uint16_t SOUND_LOCKED = 168;

/* The exclusive form of sound id `id`, for request_sound. */
constexpr uint16_t exclusive_sound(uint16_t id) { return (uint16_t)((id - SOUND_CODE_BASE) | EXCLUSIVE_SOUND); }
