/* The sound and music calls the game world makes. Until audio lands these
 * are empty; when it does they become the audio module's own declarations
 * and this header only forwards to them. */
#pragma once

#include <cstdint>

/* A sound code with this bit first silences every channel already playing
 * the same sound. */
constexpr uint16_t EXCLUSIVE_SOUND = 0x8000;
/* Sound codes count from this sound id: code 3 plays sound 130. */
constexpr uint16_t SOUND_CODE_BASE = 127;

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

/* Until audio lands. */
inline void play_sound(uint16_t id) { (void)id; }
inline void request_sound(uint16_t code) { (void)code; }
/* Every effect channel playing sound `id` falls silent. */
inline void stop_sound_id(uint16_t id) { (void)id; }
inline void music_request(uint16_t id) { (void)id; }
inline void music_stop() {}
