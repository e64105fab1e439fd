/*
 * Action routines run for actors, each taking the acting Actor. check_attack decides whether an
 * actor that sees the player switches to its kind's attack state. shoot, bite and touch damage the
 * player, and launch spawns missiles. The rest play sounds, change an actor's kind or end the
 * level. Chances come from take_random_byte, so each roll advances the shared random sequence.
 */
#include "world/actors.h"

#include "renderer/view.h"
#include "renderer/walls.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/sound_ids.h"
#include "world/projectiles.h"

/* Chance out of 256 (compared with a random byte) of attacking from afar,
 * by distance >> 8. */
static const uint16_t ATTACK_CHANCE[8] = {256, 64, 32, 24, 20, 16, 12, 8};
constexpr int ATTACK_RANGE = 2047;
constexpr int SORCERER_RANGE = 1024;
constexpr int SHOT_RANGE = 4095;
constexpr int MOVING_TARGET_RANGE = 3583;
/* Alert calls the random death scream silences first. */
static const uint16_t ALERT_CODES[4] = {7, 8, 34, 35};

void check_attack(Actor &actor)
{
    if (!area_is_awake(actor.area) || !can_see_player(actor)) {
        actor.flags &= ~ACTOR_SEES_PLAYER;
        return;
    }
    actor.flags |= ACTOR_SEES_PLAYER;
    // Hounds attack only at close range. A sorcerer attacks anywhere within 1024. Others roll: at
    // d 600, index 2 gives 32, doubled to 64 from difficulty 2, so a random byte below 64 attacks,
    // about 1 in 4. A d of at most 2047 keeps the index within 0 to 7.
    const int d = distance_to_player(actor);
    bool attack = d < ACTOR_CLOSE_RANGE;
    if (!attack && actor.kind != KIND_HOUND) {
        if (actor.kind == KIND_SORCERER && d <= SORCERER_RANGE) {
            attack = true;
        } else if (d <= ATTACK_RANGE) {
            const uint16_t chance = (uint16_t)(ATTACK_CHANCE[d >> 8] << (game_state.difficulty >= 2 ? 1 : 0));
            attack = chance > take_random_byte();
        }
    }
    if (attack) {
        enter_state(actor, actor_kinds[actor.kind].attack_state);
    }
}

void shoot(Actor &actor)
{
    if (!area_is_awake(actor.area)) {
        return;
    }
    play.noise = 1;
    // The shot is heard and counts as noise even when the actor cannot see the player.
    request_sound((actor.kind <= 4 ? SOUND_CODE_ENEMY_GUN : SOUND_CODE_BOSS_GUN) | EXCLUSIVE_SOUND);
    if (!can_see_player(actor)) {
        return;
    }
    int d = distance_to_player(actor);
    if (d > SHOT_RANGE) {
        return;
    }
    /* The officer and the bosses aim better. */
    if (actor.kind == 1 || actor.kind >= 5) {
        d = d > 256 ? d - 256 : 0;
    }
    if (play.moved) {
        if (d > MOVING_TARGET_RANGE) {
            return;
        }
        // A moving player counts as 512 further away, and beyond 3583 cannot be hit at all.
        d += 512;
    }
    // A hit needs a random byte times 16 above the adjusted distance. At 1600 the byte must exceed
    // 100; from 4080 up no byte can hit.
    if (take_random_byte() * 16 <= d) {
        return;
    }
    int base = 3, mask = 7;
    if (game_state.difficulty == 0) {
        base = 1, mask = 3;
    } else if (game_state.difficulty == 1) {
        base = 1;
    }
    // Damage is quadrupled under 512 and doubled under 1024. At difficulty 2 and d 300 it is (3 +
    // 0..7) << 2, which gives 12 to 40.
    const int shift = d < 512 ? 2 : d < 1024 ? 1 : 0;
    const int damage = (base + (take_random_byte() & mask)) << shift;
    damage_player((uint16_t)damage, actor.x, actor.y);
}

void bite(Actor &actor)
{
    play_sound(SOUND_BITE);
    if (distance_to_player(actor) > ACTOR_CLOSE_RANGE) {
        return;
    }
    int damage;
    if (game_state.difficulty == 0) {
        // Bites deal 3 to 6, 3 to 10 or 4 to 19 depending on difficulty.
        damage = 3 + (take_random_byte() & 3);
    } else if (game_state.difficulty == 1) {
        damage = 3 + (take_random_byte() & 7);
    } else {
        damage = 4 + (take_random_byte() & 15);
    }
    damage_player((uint16_t)damage, actor.x, actor.y);
}

void touch(Actor &actor)
{
    if (distance_to_player(actor) <= ACTOR_CLOSE_RANGE) {
        damage_player(15, actor.x, actor.y);
    }
}

/* A missile from the actor towards the player, about 51 units a tick. */
static void launch(const Actor &actor, uint16_t shape, uint16_t kind)
{
    request_sound(SOUND_CODE_MISSILE | EXCLUSIVE_SOUND);
    Projectile &missile = add_projectile();
    missile.x = actor.x;
    missile.y = actor.y;
    missile.area = actor.area;
    /* The angle from the player to the actor: the missile flies back
     * along it. */
    const int a = point_to_angle(actor.x, actor.y) >> 7;
    missile.dx = (int16_t)(-cos_table[a] / 5);
    missile.dy = (int16_t)(sin_table[a] / 5);
    missile.shape = shape;
    missile.kind = kind;
    missile.flags = PROJECTILE_HURTS_PLAYER | PROJECTILE_FLYING;
}

void launch_missile(Actor &actor)
{
    launch(actor, 7, PROJECTILE_MISSILE);
}

void launch_and_shoot(Actor &actor)
{
    launch(actor, 4, PROJECTILE_FIREBALL);
    shoot(actor);
}

void shed_armour(Actor &actor)
{
    Projectile &armour = add_projectile();
    armour.x = actor.x;
    armour.y = actor.y;
    armour.area = actor.area;
    armour.shape = 78;
    armour.flags = 0;
    /* Not flying: the kind counts down the ticks it stays, here for good. */
    armour.kind = 65535;
    armour.dx = armour.dy = 0;
    // After dropping its armour, the actor carries on as KIND_LORD at speed 10.
    actor.kind = KIND_LORD;
    actor.speed = 10;
}

void footstep(Actor &actor)
{
    request_sound(SOUND_CODE_FOOTSTEP | EXCLUSIVE_SOUND);
    check_attack(actor);
}

void end_level(Actor &)
{
    game_state.outcome = OUTCOME_EXIT;
}

void death_scream(Actor &actor)
{
    uint16_t code = actor_kinds[actor.kind].death_sound;
    if (code == SOUND_CODE_DEATH_RANDOM) {
        // The four alert calls, offset by SOUND_CODE_BASE, are stopped before one of the two codes
        // starting at SOUND_CODE_DEATH_RANDOM is chosen at random.
        for (uint16_t alert : ALERT_CODES) {
            stop_sound((uint16_t)(alert + SOUND_CODE_BASE));
        }
        code = (uint16_t)(SOUND_CODE_DEATH_RANDOM + (take_random_byte() & 1));
    }
    request_sound(code);
}

void body_fall(Actor &)
{
    play_sound(SOUND_BODY_FALL);
}
