#include "platform/rumble.h"

#include "state/feedback.h"
#include "state/settings.h"

RumbleState rumble = {SDL_RumbleGamepad};

/* The lightest blow is felt clearly; from HURT_FULL_DAMAGE on (a rocket,
 * a close burst) the heavy motor runs at full strength. The light motor
 * runs at half, so a blow feels like a thud rather than a buzz. */
constexpr uint32_t HURT_BASE = 0x2000;
constexpr uint32_t HURT_PER_POINT = 0x0700;
constexpr uint32_t HURT_BASE_MS = 80;
constexpr uint32_t HURT_MS_PER_POINT = 6;
constexpr uint32_t HURT_LONGEST_MS = 400;
constexpr uint32_t FULL_STRENGTH = 0xFFFF;

RumbleEffect rumble_for_hurt(uint16_t damage)
{
    if (damage == 0) {
        return {};
    }
    const uint32_t low = SDL_min(FULL_STRENGTH, HURT_BASE + damage * HURT_PER_POINT);
    const uint32_t ms = SDL_min(HURT_LONGEST_MS, HURT_BASE_MS + damage * HURT_MS_PER_POINT);
    return {(uint16_t)low, (uint16_t)(low / 2), ms};
}

/* By weapon number: knife, pistol, machine gun, chain gun, flamethrower,
 * rocket launcher. The guns tick, the rocket kicks; every shot stays
 * lighter on the heavy motor than the lightest blow. */
static const RumbleEffect SHOT_RUMBLE[] = {
    {0, 0, 0},
    {0x1800, 0x2800, 60},
    {0x1400, 0x2400, 50},
    {0x1400, 0x2400, 40},
    {0x0C00, 0x1C00, 40},
    {0x2400, 0x3000, 100},
};

RumbleEffect rumble_for_shot(uint32_t weapon)
{
    return weapon < SDL_arraysize(SHOT_RUMBLE) ? SHOT_RUMBLE[weapon] : RumbleEffect{};
}

static bool can_rumble(SDL_Gamepad *pad)
{
    return SDL_GetBooleanProperty(SDL_GetGamepadProperties(pad), SDL_PROP_GAMEPAD_CAP_RUMBLE_BOOLEAN, false);
}

void rumble_gamepads(RumbleEffect effect)
{
    if (!settings.rumble || effect.ms == 0) {
        return;
    }
    int count = 0;
    SDL_JoystickID *ids = SDL_GetGamepads(&count);
    for (int i = 0; ids && i < count; i++) {
        SDL_Gamepad *pad = SDL_GetGamepadFromID(ids[i]);
        if (pad && can_rumble(pad)) {
            rumble.rumble_gamepad(pad, effect.low, effect.high, effect.ms);
        }
    }
    SDL_free(ids);
}

void rumble_player_hurt(uint16_t damage)
{
    rumble_gamepads(rumble_for_hurt(damage));
}

void rumble_weapon_fired(uint32_t weapon)
{
    rumble_gamepads(rumble_for_shot(weapon));
}

void rumble_connect()
{
    feedback.player_hurt = rumble_player_hurt;
    feedback.weapon_fired = rumble_weapon_fired;
}
