/*
 * Holds the world's steps that the level loop calls: the tick count for a pass, a new game's
 * defaults, controls decoded from a command word, one pass of the world in a fixed order, and
 * entering, totalling and leaving a level. world_pass expects play.controls and play.tics to be
 * set first, and view_follow_player then copies the player's position for drawing. level_enter
 * runs after the map loads and either restores a saved game or starts the level fresh.
 */
#include "world/play.h"

#include "assets/game_tables.h"
#include "assets/level_map.h"
#include "hud/status_bar.h"
#include "persist/savegame.h"
#include "platform/input.h"
#include "renderer/render.h"
#include "renderer/view.h"
#include "renderer/frame.h"
#include "state/game_state.h"
#include "state/play_state.h"
#include "state/random.h"
#include "state/world.h"
#include "world/actors.h"
#include "world/doors.h"
#include "world/player.h"
#include "world/projectiles.h"
#include "world/pushwall.h"
#include "world/score.h"
#include "world/weapons.h"

#include <cstring>

uint16_t pass_tics(uint16_t elapsed, bool governor)
{
    // E.g. with the governor on, elapsed 2 gives 2 and elapsed 9 gives 4.
    return !governor || elapsed > MAX_TICS ? MAX_TICS : elapsed;
}

void new_game_defaults()
{
    GameState &g = game_state;
    g.next_level = 0;
    // The fields below are set after the zeroing so it cannot undo them; the easiest difficulty
    // starts with 32 bullets, the others with 16.
    std::memset((uint8_t *)&g + GAME_STATE_SAVED_OFFSET, 0, GAME_STATE_SAVED_SIZE);
    g.weapon = 1;
    g.pending_weapon = 1;
    g.ammo = g.difficulty == 0 ? 32 : 16;
    g.max_ammo = 99;
    g.lives = 3;
    g.health = 100;
    g.next_extra_life = EXTRA_LIFE_POINTS;
}

void controls_from_command(uint16_t command)
{
    ControlState &c = play.controls;
    c.forward = (command & CMD_FORWARD) != 0;
    c.turn_right = (command & CMD_TURN_RIGHT) != 0;
    c.backward = (command & CMD_BACKWARD) != 0;
    c.turn_left = (command & CMD_TURN_LEFT) != 0;
    c.strafe_left = (command & CMD_STRAFE_LEFT) != 0;
    c.strafe_right = (command & CMD_STRAFE_RIGHT) != 0;
    c.attack = (command & CMD_ATTACK) != 0;
    c.use = (command & CMD_ACTION) != 0;
    // Either the run bit or the strafe bit sets run.
    c.run = (command & (CMD_RUN | CMD_STRAFE)) != 0;
    c.next_weapon = (command & CMD_NEXT_WEAPON) != 0;
}

void face_animate()
{
    // The frame holds until the timer runs out; a timer equal to tics counts as run out.
    if (play.face_timer > play.tics) {
        play.face_timer = (uint16_t)(play.face_timer - play.tics);
        return;
    }
    const uint16_t base = game_state.health < HURT_FACE_HEALTH ? HURT_FACE_BASE : 0;
    // Flips between base and base + 1; any other frame, such as the weapon face, goes back to
    // base.
    play.face_frame = play.face_frame == base ? (uint16_t)(base + 1) : base;
    // The next frame lasts 4..35 ticks: the low five bits of a random byte, plus 4.
    play.face_timer = (uint16_t)((take_random_byte() & 31) + 4);
    status_draw_face();
}

void world_pass()
{
    // Cleared before the player and actors run, so noise reflects only this pass.
    play.noise = 0;
    update_doors();
    update_pushwall();
    player_update();
    /* Actors added while stepping are stepped in the same pass. */
    for (uint16_t i = 1; i < world.actor_count && i < MAX_ACTORS; i++) {
        // Starts at 1 because index 0 is the player, which player_update has already moved.
        step_actor(world.actors[i]);
    }
    update_projectiles();
    face_animate();
}

void view_follow_player()
{
    view.view_x = world.actors[0].x;
    view.view_y = world.actors[0].y;
    view.view_heading = game_state.angle;
}

void world_pass_at_view_centre()
{
    weapons.aim_column = (uint16_t)(frame_buffer.view_width / 2);
    world_pass();
    view_follow_player();
}

uint16_t level_song(uint16_t level)
{
    // Computed in 32 bits so a level near 65535 cannot wrap back into the list; level 0 uses entry
    // 2.
    const uint32_t entry = (uint32_t)level + 2;
    return entry < game_tables.song_count ? game_tables.song_list[entry] : 0;
}

bool level_enter()
{
    frame_inputs.overlay_scale = 0;
    play.face_frame = 1;
    play.face_timer = 1;
    frame_inputs.palette_reset_pending = 1;
    frame_inputs.weapon_hidden = 0;
    /* The last level's sprites must not be aimed at before a frame of this
     * one is drawn. */
    sprites.count = 0;
    play.controls = {};
    if (game_state.outcome == OUTCOME_LOAD_GAME) {
        /* A damaged file does not end the program: the game is dropped. */
        if (!savegame_restore()) {
            release_level_caches();
            game_state.outcome = OUTCOME_NONE;
            return false;
        }
    } else {
        // A fresh level has no moving pushwall and a zero level time; a restored one keeps the
        // saved values.
        world.pushwall = {};
        game_state.level_time = 0;
    }
    status_bar_draw();
    input.forward_accum = 0;
    game_state.outcome = OUTCOME_PLAYING;
    return true;
}

uint16_t following_level()
{
    const LevelEntry *entry = level_entry(game_state.level);
    if (!entry) {
        return LEVEL_NONE;
    }
    switch (game_state.outcome) {
    case OUTCOME_SECRET_EXIT: return entry->secret_level;
    // The level-skip cheat stored its choice in next_level before the level ended.
    case OUTCOME_WARP: return game_state.next_level;
    default: return entry->next_level;
    }
}

void add_level_to_game_totals()
{
    GameState &g = game_state;
    const LevelEntry *entry = level_entry(g.level);
    g.total_time += g.level_time;
    // A level with no entry adds no par.
    g.total_par += entry ? entry->par : 0;
    g.game_secrets_found = (uint16_t)(g.game_secrets_found + g.secrets_found);
    g.game_treasures_found = (uint16_t)(g.game_treasures_found + g.treasures_found);
    g.game_kills = (uint16_t)(g.game_kills + g.kills);
    g.game_secrets_total = (uint16_t)(g.game_secrets_total + g.secrets_total);
    g.game_treasures_total = (uint16_t)(g.game_treasures_total + g.treasures_total);
    g.game_kills_total = (uint16_t)(g.game_kills_total + g.kills_total);
}

void release_level_caches()
{
    release_level_map();
    free_level_graphics();
}

void level_leave()
{
    release_level_caches();
    // Keys are cleared on leaving, so none carry into the next level.
    game_state.keys = 0;
}
