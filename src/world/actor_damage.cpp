/*
 * Applies damage between the player and actors. damage_actor wakes a sleeping actor, lowers its
 * hit points and either hands off to kill_actor or starts a pain reaction. kill_actor scores the
 * kill, appends the kind's drop to the statics list, marks the body on the map and enters the
 * death state. damage_player lowers health or ends play, redraws the status bar and turns the face
 * picture towards the blow. The pain sound throttle in actors_state is shared by every actor.
 */
#include "world/actors.h"

#include "hud/status_bar.h"
#include "renderer/walls.h"
#include "state/feedback.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/score.h"
#include "world/sound_ids.h"

/* Object types an actor leaves behind. */
constexpr uint16_t DROP_NONE = 0;
constexpr uint16_t DROP_CLIP = 157;
constexpr uint16_t DROP_MACHINE_GUN = 158;
constexpr uint16_t DROP_GOLD_KEY = 151;
constexpr uint16_t DROP_SILVER_KEY = 152;
// One entry per actor kind, indexed by Actor::kind; damage_actor checks the kind is in range
// before it reaches kill_actor.
static const uint16_t DROPS[ACTOR_KIND_COUNT] = {
    DROP_CLIP,     DROP_CLIP,     DROP_MACHINE_GUN, DROP_NONE,       DROP_CLIP, DROP_GOLD_KEY,
    DROP_GOLD_KEY, DROP_GOLD_KEY, DROP_GOLD_KEY,    DROP_SILVER_KEY, DROP_NONE, DROP_NONE,
    DROP_NONE,     DROP_NONE,     DROP_NONE,        DROP_NONE,       DROP_NONE,
};
constexpr uint16_t FACE_SHOWN_TICKS = 120;
constexpr int FACE_TURN = 8192;

static uint16_t tile_centre(int tile)
{
    // A tile index placed in the high byte with half a tile added, giving its centre: tile 3 gives
    // 3 * 256 + 128 = 896.
    return (uint16_t)(tile * 256 + 128);
}

/* The tile under a position, or none off the map. */
static uint16_t *tile_under(uint16_t x, uint16_t y)
{
    const int column = x >> 8, row = y >> 8;
    // Only the upper bound needs testing, since a shifted 16-bit position is never negative.
    return column < MAP_SIZE && row < MAP_SIZE ? &tile_at(column, row) : nullptr;
}

static void drop_item(const Actor &actor, uint16_t type)
{
    if (type == DROP_NONE || world.static_count >= MAX_STATICS) {
        return;
    }
    int column = actor.x >> 8, row = actor.y >> 8;
    const uint16_t *under = tile_under(actor.x, actor.y);
    // An exact position off the map or over a solid tile not marked as holding an actor falls back
    // to the tile try_step last moved the actor into.
    if (!under || (*under & (TILE_SOLID | TILE_ACTOR)) == TILE_SOLID) {
        column = actor.tile_x;
        row = actor.tile_y;
    }
    // The fallback tile can itself lie off the map.
    if (column >= MAP_SIZE || row >= MAP_SIZE) {
        return;
    }
    // When the list is full, checked on entry, the drop is lost.
    world.statics[world.static_count++] = {tile_centre(column), tile_centre(row), type, actor.area};
    tile_at(column, row) |= TILE_ITEMS;
}

// drop_item runs before TILE_ACTOR is cleared below, because its fallback test reads that bit.
void kill_actor(Actor &actor)
{
    const ActorKind &kind = actor_kinds[actor.kind];
    add_points(kind.points);
    drop_item(actor, DROPS[actor.kind]);
    game_state.kills++;
    // Assignment replaces every flag, so ACTOR_AWAKE and the rest are cleared too.
    actor.flags = ACTOR_DEAD;
    if (actor.tile_x < MAP_SIZE && actor.tile_y < MAP_SIZE) {
        tile_at(actor.tile_x, actor.tile_y) &= ~TILE_ACTOR;
    }
    // The body goes under the exact position, which can differ from tile_x/tile_y while the actor
    // is mid-step.
    if (uint16_t *under = tile_under(actor.x, actor.y)) {
        *under |= TILE_BODY;
    }
    enter_state(actor, kind.death_state);
}

/* Pain sounds closer together than this are not started. */
static bool pain_sound_due()
{
    // The 16-bit subtraction keeps the gap right across a wrap of play_clock: clock 5 after 65530
    // gives 11.
    return !actors_state.pain_sound_played || (uint16_t)(play.play_clock - actors_state.pain_sound_clock) >= PAIN_SOUND_GAP;
}

void damage_actor(uint16_t amount, Actor &actor)
{
    // Set before the kind check, so even a rejected hit counts as noise for think_stand.
    play.noise = 1;
    /* A restored game could hold any kind number. */
    if (actor.kind < 0 || actor.kind >= ACTOR_KIND_COUNT) {
        return;
    }
    if (!(actor.flags & ACTOR_AWAKE)) {
        // Difficulty 3 skips the doubling; elsewhere 30 becomes 60 before the kill test.
        if (game_state.difficulty != 3) {
            amount = (uint16_t)(amount * 2);
        }
        wake_actor(actor);
    }
    // Equal hit points also kill, so a survivor always keeps at least one.
    if (actor.hit_points <= amount) {
        kill_actor(actor);
        return;
    }
    const uint16_t before = actor.hit_points;
    actor.hit_points -= amount;
    // Fires only on the hit that crosses ARMOUR_HIT_POINTS: 300 minus 60 leaves 240 and breaks,
    // while a later hit from 240 does not. It skips the pain sound and pain state.
    if (actor.kind == KIND_ARMOURED_LORD && before > ARMOUR_HIT_POINTS && actor.hit_points <= ARMOUR_HIT_POINTS) {
        play_sound(SOUND_ARMOUR_BREAKS);
        enter_state(actor, STATE_ARMOUR_BREAKS);
        return;
    }
    if (pain_sound_due()) {
        play_sound(SOUND_PAIN);
        actors_state.pain_sound_played = true;
        actors_state.pain_sound_clock = play.play_clock;
    }
    const int32_t pain = actor_kinds[actor.kind].pain_state;
    // Pain state 0 means the kind has none; an actor already in it is not restarted.
    if (pain != 0 && actor.state != pain) {
        enter_state(actor, pain);
    }
}

void damage_player(uint16_t amount, uint16_t source_x, uint16_t source_y)
{
    if (game_state.god_mode) {
        return;
    }
    feedback_player_hurt(amount);
    // Health equal to the damage kills: 10 health and 10 damage ends play.
    if (game_state.health > amount) {
        // The random byte is taken only when the player survives.
        request_sound((uint16_t)(SOUND_CODE_PLAYER_HURT + (take_random_byte() & 1)));
        game_state.health -= amount;
    } else {
        game_state.health = 0;
        game_state.outcome = OUTCOME_DIED;
        actors_state.killer_x = source_x;
        actors_state.killer_y = source_y;
    }
    status_draw_health(game_state.health);
    /* The face looks towards the blow. */
    const int t = point_to_angle(source_x, source_y);
    // Scaled so it compares with the angle point_to_angle returns.
    const int c = 128 * game_state.angle;
    const int d = t - c;
    uint16_t face;
    // d = 10000 gives face 3, d = 100 gives 1, d = -10000 gives 2, and d = 0 gives 0.
    if (t > c) {
        face = d > FACE_TURN ? 3 : 1;
    } else {
        face = d < -FACE_TURN ? 2 : 0;
    }
    if (game_state.health < HURT_FACE_HEALTH) {
        face += HURT_FACE_BASE;
    }
    play.face_frame = face;
    status_draw_face();
    play.face_timer = FACE_SHOWN_TICKS;
}
