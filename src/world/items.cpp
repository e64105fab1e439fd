/*
 * Applies what the player picks up from the floor to game_state and redraws the matching
 * status-bar figures and face. pick_up_items finds each pickup at the touched tile's centre,
 * take_item applies it or refuses it when it would be wasted, and the taken objects are removed
 * from world.statics. Bullet gains pass through knife_rule, which brings a gun back when the knife
 * is in hand, and treasures count toward extra lives. God mode makes every refusal check pass, so
 * nothing is left lying.
 */
#include "world/items.h"

#include "hud/status_bar.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/world.h"
#include "world/sound_ids.h"

static constexpr uint16_t WEAPON_FACE = 4;
static constexpr uint16_t WEAPON_FACE_TICKS = 120;
static constexpr uint16_t BACKPACK_LIMIT = 299;

// Summed in 32 bits so no gain wraps; a value already above cap comes back as cap.
static uint16_t add_capped(uint16_t value, uint32_t amount, uint16_t cap)
{
    const uint32_t sum = (uint32_t)value + amount;
    return (uint16_t)(sum < cap ? sum : cap);
}

void draw_ammo_in_hand()
{
    switch (game_state.weapon) {
    // The knife (0) and any other weapon show no figure.
    case 1: case 2: case 3: status_draw_ammo(game_state.ammo); break;
    case 4: status_draw_ammo(game_state.fuel); break;
    case 5: status_draw_ammo(game_state.rockets); break;
    default: break;
    }
}

void face_reset()
{
    // Only the frame changes; face_timer runs on, and face_animate picks the next frame when it
    // expires.
    play.face_frame = game_state.health < HURT_FACE_HEALTH ? HURT_FACE_BASE : 0;
    status_draw_face();
}

static void weapon_face()
{
    // Frame 4 shows for 120 ticks; when face_animate's timer then runs out, the face goes back to
    // the health-based base frame.
    play.face_frame = WEAPON_FACE;
    play.face_timer = WEAPON_FACE_TICKS;
    status_draw_face();
}

/* With the knife in hand and the pouch just refilled from empty, the best
 * gun comes back. */
static void knife_rule(uint16_t given)
{
    // Ammo equal to the amount just given, as after 0 + 20 = 20, is taken as a refill from empty;
    // the best gun owned is chain gun 3, machine gun 2, else pistol 1.
    if (game_state.weapon == 0 && game_state.ammo == given) {
        game_state.pending_weapon = game_state.has_chain_gun ? 3 : game_state.has_machine_gun ? 2 : 1;
    }
}

void give_ammo(uint16_t amount)
{
    game_state.ammo = add_capped(game_state.ammo, amount, game_state.max_ammo);
    // Fuel and rocket weapons show their own figure, which bullets do not change.
    if (game_state.weapon >= 1 && game_state.weapon <= 3) {
        status_draw_ammo(game_state.ammo);
    } else if (game_state.weapon == 0) {
        knife_rule(amount);
    }
}

static void heal(uint16_t amount)
{
    game_state.health = add_capped(game_state.health, amount, MAX_HEALTH);
    status_draw_health(game_state.health);
    face_reset();
}

static void gain_life()
{
    // Lives stop at MAX_LIVES; a gain beyond that is lost, though the caller still plays its
    // sound.
    if (game_state.lives < MAX_LIVES) {
        game_state.lives++;
        if (!status_bar.tally_running) {
            status_draw_lives();
        }
    }
}

static void raise_pending_weapon(uint32_t weapon)
{
    // Only raises the choice, so a new weapon never replaces a better one already pending.
    if (game_state.pending_weapon < weapon) {
        game_state.pending_weapon = weapon;
    }
}

static void take_treasure()
{
    game_state.treasure++;
    // If treasure already stands well above the threshold, e.g. 120 after the increment, the loop
    // pays two lives and leaves 20.
    while (game_state.treasure >= TREASURE_PER_LIFE) {
        game_state.treasure -= TREASURE_PER_LIFE;
        gain_life();
        play_sound(SOUND_EXTRA_LIFE);
    }
    status_draw_treasure(game_state.treasure);
    game_state.treasures_found++;
}

static bool is_pickup(uint16_t type)
{
    if (type < ITEM_FIRST_AID || type > ITEM_ROCKETS) {
        return false;
    }
    // Accepts 140, 151..164 and 167..170; types 141..150, 165 and 166 are decorations and are
    // skipped.
    return !(type > ITEM_FIRST_AID && type < ITEM_FIRST_KEY) && type != 165 && type != 166;
}

/* Applies a pickup; false when the player has no use for it and it stays
 * on the floor. */
static bool take_item(uint16_t type)
{
    GameState &g = game_state;
    // God mode counts as never full, so every item is taken.
    const bool full_health = g.health == MAX_HEALTH && !g.god_mode;
    const bool full_ammo = g.ammo == g.max_ammo && !g.god_mode;
    switch (type) {
    case ITEM_FIRST_AID:
        if (full_health) return false;
        heal(4);
        play_sound(SOUND_FIRST_AID);
        return true;
    case ITEM_FIRST_KEY:
    case ITEM_SECOND_KEY:
        g.keys |= type == ITEM_FIRST_KEY ? 1 : 2;
        status_draw_keys(g.keys);
        play_sound(SOUND_KEY);
        return true;
    case ITEM_BACKPACK:
        // From the starting 99 a backpack raises the limit to 199, then 299; at 299 or more it
        // only adds ammunition.
        if (g.max_ammo < BACKPACK_LIMIT) {
            g.max_ammo = (uint16_t)(g.max_ammo + 100);
        }
        // The gain goes against the new limit, so 99 bullets of 99 become 119 of 199.
        g.ammo = add_capped(g.ammo, 20, g.max_ammo);
        g.fuel = add_capped(g.fuel, 2, MAX_FUEL);
        g.rockets = add_capped(g.rockets, 5, MAX_ROCKETS);
        knife_rule(20);
        draw_ammo_in_hand();
        request_sound(exclusive_sound(SOUND_AMMO));
        return true;
    case ITEM_AMMO_BOX:
    case ITEM_CLIP: {
        if (full_ammo) return false;
        const uint16_t amount = type == ITEM_AMMO_BOX ? 25 : 5;
        g.ammo = add_capped(g.ammo, amount, g.max_ammo);
        knife_rule(amount);
        draw_ammo_in_hand();
        request_sound(exclusive_sound(SOUND_AMMO));
        return true;
    }
    case ITEM_MEAL:
    case ITEM_MEDKIT:
        if (full_health) return false;
        heal(type == ITEM_MEAL ? 10 : 25);
        request_sound(exclusive_sound(SOUND_HEALTH));
        return true;
    case ITEM_MACHINE_GUN:
        // A machine gun already owned is refused only when bullets are full; a new one is always
        // taken.
        if (g.has_machine_gun && full_ammo) return false;
        g.ammo = add_capped(g.ammo, 6, g.max_ammo);
        knife_rule(6);
        if (!g.has_machine_gun) {
            g.has_machine_gun = 1;
            raise_pending_weapon(2);
        }
        draw_ammo_in_hand();
        request_sound(exclusive_sound(SOUND_AMMO));
        return true;
    // Never refused: the chain gun is taken even with full bullets.
    case ITEM_CHAIN_GUN:
        g.ammo = add_capped(g.ammo, 20, g.max_ammo);
        knife_rule(20);
        if (!g.has_chain_gun) {
            g.has_chain_gun = 1;
            raise_pending_weapon(3);
        }
        draw_ammo_in_hand();
        weapon_face();
        play_sound(SOUND_WEAPON);
        return true;
    case ITEM_EXTRA_LIFE:
        // Heals 99, which fills health from any level above 0, and counts toward the treasure
        // ratio.
        heal(99);
        gain_life();
        g.treasures_found++;
        play_sound(SOUND_EXTRA_LIFE);
        return true;
    case ITEM_FLAMETHROWER:
        if (!g.has_flamethrower) {
            g.has_flamethrower = 1;
            raise_pending_weapon(4);
        }
        g.fuel = add_capped(g.fuel, 20, MAX_FUEL);
        draw_ammo_in_hand();
        weapon_face();
        play_sound(SOUND_WEAPON);
        return true;
    case ITEM_FUEL:
        if (g.fuel == MAX_FUEL && !g.god_mode) return false;
        g.fuel = add_capped(g.fuel, 14, MAX_FUEL);
        draw_ammo_in_hand();
        request_sound(exclusive_sound(SOUND_AMMO));
        return true;
    case ITEM_ROCKET_LAUNCHER:
        if (!g.has_rocket_launcher) {
            g.has_rocket_launcher = 1;
            raise_pending_weapon(5);
        }
        g.rockets = add_capped(g.rockets, 5, MAX_ROCKETS);
        draw_ammo_in_hand();
        weapon_face();
        play_sound(SOUND_WEAPON);
        return true;
    case ITEM_ROCKETS:
        if (g.rockets == MAX_ROCKETS && !g.god_mode) return false;
        g.rockets = add_capped(g.rockets, 5, MAX_ROCKETS);
        draw_ammo_in_hand();
        request_sound(exclusive_sound(SOUND_AMMO));
        return true;
    // Given is_pickup, only types 160..163 fall through to here.
    default:
        /* The treasures. */
        take_treasure();
        play_sound(SOUND_TREASURE);
        return true;
    }
}

void pick_up_items(int column, int row)
{
    // Statics sit at a tile's centre, column * 256 + 128, so only exact matches are taken.
    const uint16_t x = (uint16_t)(column * 256 + 128);
    const uint16_t y = (uint16_t)(row * 256 + 128);
    bool left_lying = false;
    if (world.static_count > MAX_STATICS) {
        world.static_count = MAX_STATICS;  /* a damaged saved game */
    }
    uint16_t i = 0;
    while (i < world.static_count) {
        StaticObject &object = world.statics[i];
        // Decorations never set left_lying, so they alone do not keep TILE_ITEMS on the tile.
        if (object.x != x || object.y != y || !is_pickup(object.type)) {
            i++;
            continue;
        }
        if (!take_item(object.type)) {
            left_lying = true;
            i++;
            continue;
        }
        /* The last object fills the slot, which is looked at again. */
        world.static_count--;
        // i is not advanced, so the moved object is checked too; when the removed one was the
        // last, it copies onto itself and the loop ends.
        object = world.statics[world.static_count];
    }
    if (!left_lying) {
        // Left set while any refused pickup remains, so a later touch of the tile tries it again.
        tile_at(column, row) &= (uint16_t)~TILE_ITEMS;
    }
}
